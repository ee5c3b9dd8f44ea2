#include "resources/Support_Bmp.h"

#include <bit>

namespace {

constexpr uint32_t CompressionNone = 0;
constexpr uint32_t CompressionBitFields = 3;
constexpr uint32_t CoreHeaderSize = 12;
constexpr uint32_t InfoHeaderSize = 40;

uint16_t ReadU16(CStream &stream) {
  uint8_t b[2];
  stream.ReadBytes(b, 2);
  return uint16_t(b[0] | b[1] << 8);
}

uint32_t ReadU32(CStream &stream) {
  return uint32_t(stream.ReadInt());
}

void WriteU16(CStream &stream, uint16_t value) {
  uint8_t b[2] = {uint8_t(value), uint8_t(value >> 8)};
  stream.WriteBytes(b, 2);
}

// One colour channel of a 16- or 32-bit pixel, given by its bit mask.
class Channel {
 public:
  // False for a mask that is not one run of adjacent bits.
  bool SetMask(uint32_t mask) {
    if (mask == 0) return true;  // an absent channel reads as 0
    shift_ = std::countr_zero(mask);
    uint32_t bits = mask >> shift_;
    if ((bits & (bits + 1)) != 0) return false;
    width_ = std::popcount(bits);
    return true;
  }

  // Narrow channels repeat their bits downwards so that full scale stays full scale:
  // 5 bits give (v << 3) | (v >> 2), 6 bits (v << 2) | (v >> 4).
  uint8_t Expand(uint32_t pixel) const {
    if (width_ == 0) return 0;
    uint32_t v = uint32_t((uint64_t(pixel) >> shift_) & ((uint64_t(1) << width_) - 1));
    if (width_ >= 8) return uint8_t(v >> (width_ - 8));
    uint32_t out = 0;
    for (int at = 8 - width_; at > -width_; at -= width_) out |= at >= 0 ? v << at : v >> -at;
    return uint8_t(out);
  }

 private:
  int shift_ = 0;
  int width_ = 0;
};

struct BmpHeader {
  bool Core = false;
  int64_t Width = 0, Height = 0;
  int Bits = 0;
  uint32_t Compression = CompressionNone;
  uint32_t ImageSize = 0;
  uint32_t ColorsUsed = 0;
};

bool ReadHeader(CStream &stream, BmpHeader &header) {
  uint8_t fileHeader[14];  // only the signature matters: sizes and offsets are not used
  stream.ReadBytes(fileHeader, sizeof fileHeader);
  if (fileHeader[0] != 'B' || fileHeader[1] != 'M') return false;
  uint32_t size = ReadU32(stream);
  if (size == CoreHeaderSize) {
    header.Core = true;
    header.Width = ReadU16(stream);
    header.Height = ReadU16(stream);
    ReadU16(stream);  // planes
    header.Bits = ReadU16(stream);
    return header.Bits == 1 || header.Bits == 4 || header.Bits == 8 || header.Bits == 24;
  }
  if (size != InfoHeaderSize) return false;
  header.Width = stream.ReadInt();
  header.Height = stream.ReadInt();
  ReadU16(stream);  // planes
  header.Bits = ReadU16(stream);
  header.Compression = ReadU32(stream);
  header.ImageSize = ReadU32(stream);
  stream.ReadInt();  // horizontal resolution
  stream.ReadInt();  // vertical resolution
  header.ColorsUsed = ReadU32(stream);
  ReadU32(stream);  // important colours
  switch (header.Bits) {
    case 1:
    case 4:
    case 8:
    case 24:
      return header.Compression == CompressionNone;
    case 16:
    case 32:
      return header.Compression == CompressionNone || header.Compression == CompressionBitFields;
    default:
      return false;
  }
}

}  // namespace

std::unique_ptr<Bitmap24> Bmp_Read(CStream &stream) {
  BmpHeader header;
  if (!ReadHeader(stream, header)) return nullptr;
  if (header.Width < 0 || header.Height == INT32_MIN) return nullptr;

  // Masks red, green, blue; 24-bit pixels are read the same way as a 3-byte value.
  uint32_t masks[3] = {0xFF0000, 0x00FF00, 0x0000FF};
  if (header.Bits == 16) {
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  }
  if (header.Compression == CompressionBitFields)
    for (uint32_t &mask : masks) mask = ReadU32(stream);
  Channel red, green, blue;
  if (!red.SetMask(masks[0]) || !green.SetMask(masks[1]) || !blue.SetMask(masks[2])) return nullptr;

  // Deeper bitmaps may carry a table too; it is skipped.
  uint32_t colorCount = header.ColorsUsed;
  if (colorCount == 0 && header.Bits <= 8) colorCount = 1u << header.Bits;
  if (colorCount > 256) return nullptr;
  size_t entrySize = header.Core ? 3 : 4;
  std::vector<uint8_t> table = stream.ReadByteVector(colorCount * entrySize);

  int64_t height = header.Height < 0 ? -header.Height : header.Height;
  uint64_t stride = (uint64_t(header.Width) * uint64_t(header.Bits) + 31) / 32 * 4;
  uint64_t dataSize = stride * uint64_t(height);
  if (header.ImageSize != 0) {
    if (header.ImageSize < dataSize) return nullptr;
    dataSize = header.ImageSize;
  }
  // Checked before reading, so the pixels are never allocated for bytes that do not exist.
  std::vector<uint8_t> data = stream.ReadByteVector(size_t(dataSize));

  if (!TakeImageBudget(header.Width, height)) return nullptr;
  auto image = Bitmap24_Create(int(header.Width), int(height));
  image->BitDepth = header.Bits;
  // A picture without pixels has no rows to walk, however many it claims.
  if (header.Width == 0 || height == 0) return image;
  int bytesPerPixel = header.Bits / 8;
  for (int64_t fileRow = 0; fileRow < height; ++fileRow) {
    const uint8_t *source = data.data() + fileRow * stride;
    int y = int(header.Height < 0 ? fileRow : height - 1 - fileRow);
    uint8_t *target = image->Row(y);
    for (int64_t x = 0; x < header.Width; ++x, target += 3) {
      if (header.Bits <= 8) {
        uint64_t bit = uint64_t(x) * uint64_t(header.Bits);
        uint32_t index =
            (source[bit / 8] >> (8 - header.Bits - bit % 8)) & ((1u << header.Bits) - 1);
        if (index >= colorCount) return nullptr;
        const uint8_t *entry = table.data() + index * entrySize;
        target[0] = entry[0], target[1] = entry[1], target[2] = entry[2];
      } else {
        uint32_t pixel = 0;
        for (int k = 0; k < bytesPerPixel; ++k)
          pixel |= uint32_t(source[x * bytesPerPixel + k]) << (8 * k);
        target[0] = blue.Expand(pixel), target[1] = green.Expand(pixel),
        target[2] = red.Expand(pixel);
      }
    }
  }
  return image;
}

void Bmp_Write24(CStream &stream, const Bitmap24 &image) {
  uint32_t stride = (uint32_t(image.Width) * 3 + 3) / 4 * 4;
  uint32_t dataSize = stride * uint32_t(image.Height);
  stream.WriteBytes("BM", 2);
  stream.WriteInt(int32_t(14 + InfoHeaderSize + dataSize));
  stream.WriteInt(0);  // reserved
  stream.WriteInt(int32_t(14 + InfoHeaderSize));
  stream.WriteInt(int32_t(InfoHeaderSize));
  stream.WriteInt(image.Width);
  stream.WriteInt(image.Height);
  WriteU16(stream, 1);   // planes
  WriteU16(stream, 24);  // bits
  stream.WriteInt(int32_t(CompressionNone));
  stream.WriteInt(int32_t(dataSize));
  for (int i = 0; i < 4; ++i) stream.WriteInt(0);  // resolutions, colour counts
  std::vector<uint8_t> row(stride, 0);
  for (int y = image.PixelRows() - 1; y >= 0; --y) {
    std::copy(image.Row(y), image.Row(y) + size_t(image.Width) * 3, row.begin());
    stream.WriteBytes(row.data(), row.size());
  }
}
