/*
 * Copies pictures between the blue, green, red order of Bitmap24 and the red, green, blue order of
 * RGB888, swapping the outer bytes of each pixel.
 */
#include "resources/Support_Image.h"

QImage ImageToQImage(const Bitmap24 &image) {
  QImage out(image.Width, image.Height, QImage::Format_RGB888);
  for (int y = 0; y < image.PixelRows(); ++y) {
    const uint8_t *from = image.Row(y);
    // QImage pads its rows to four bytes: three pixels take 9 bytes in Pixels but 12 here, so each
    // row is addressed separately.
    uint8_t *to = out.scanLine(y);
    for (int x = 0; x < image.Width; ++x) {
      to[3 * x] = from[3 * x + 2];
      to[3 * x + 1] = from[3 * x + 1];
      to[3 * x + 2] = from[3 * x];
    }
  }
  return out;
}

std::unique_ptr<Bitmap24> QImageToImage(const QImage &source) {
  // Gives any source format three bytes a pixel; alpha is lost.
  QImage rgb = source.convertToFormat(QImage::Format_RGB888);
  auto image = std::make_unique<Bitmap24>();
  image->Width = rgb.width();
  image->Height = rgb.height();
  image->Pixels.resize(size_t(image->Width) * size_t(image->Height) * 3);
  for (int y = 0; y < image->Height; ++y) {
    const uchar *from = rgb.constScanLine(y);
    uint8_t *to = image->Row(y);
    for (int x = 0; x < image->Width; ++x) {
      to[3 * x] = from[3 * x + 2];
      to[3 * x + 1] = from[3 * x + 1];
      to[3 * x + 2] = from[3 * x];
    }
  }
  return image;
}
