#include "resources/Support_Jpeg.h"

#include <csetjmp>
#include <cstdio>

// The library's header wants FILE declared before it.
#include <jpeglib.h>
// Its message codes.
#include <jerror.h>

namespace {

// Pictures beyond this many pixels a side are refused rather than half-allocated.
constexpr JDIMENSION MaxSide = 16384;

// The library's own reaction to an error is to end the process: it jumps back instead.
struct JpegErrorRecord {
  jpeg_error_mgr Manager;
  std::jmp_buf Escape;
};

[[noreturn]] void LeaveOnError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegErrorRecord *>(info->err)->Escape, 1);
}

// Warnings stay quiet, except that data ending early is a damaged file, not a picture with
// a grey bottom.
void OnMessage(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) LeaveOnError(info);
}

// Between setjmp and a jump only trivially destructible objects may live here, so the
// image is the caller's.
bool DecodeInto(const uint8_t *data, size_t size, QImage *image) {
  jpeg_decompress_struct info;
  JpegErrorRecord error;
  info.err = jpeg_std_error(&error.Manager);
  error.Manager.error_exit = LeaveOnError;
  error.Manager.emit_message = OnMessage;
  if (setjmp(error.Escape)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Four bytes a pixel in the order of a little-endian RGB32 QImage, the fourth opaque.
  info.out_color_space = JCS_EXT_BGRX;
  jpeg_start_decompress(&info);
  if (info.output_width > MaxSide || info.output_height > MaxSide) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  *image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
  if (image->isNull()) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = image->scanLine(int(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

bool IsJpeg(const uint8_t *data, size_t size) {
  return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

QImage DecodeJpeg(const uint8_t *data, size_t size) {
  QImage image;
  if (!IsJpeg(data, size) || !DecodeInto(data, size, &image)) return QImage();
  return image;
}
