#include "Runner_Splash.h"

#include <algorithm>

#include "Support_Math.h"
#include "Support_Stream.h"
#include "resources/Support_Jpeg.h"
#include "script/Code_Value.h"

QRect FitSplashPicture(QSize picture, QSize window) {
  if (picture.isEmpty()) return QRect();
  double factor = std::min(double(window.height()) / double(picture.height()),
                           double(window.width()) / double(picture.width()));
  QSize size(RealToInt(double(picture.width()) * factor),
             RealToInt(double(picture.height()) * factor));
  return QRect(CentreIn(QRect(QPoint(0, 0), window), size), size);
}

QPoint CentreIn(const QRect &area, QSize size) {
  return QPoint(area.x() + (area.width() - size.width()) / 2,
                area.y() + (area.height() - size.height()) / 2);
}

std::optional<QByteArray> ReadSplashFile(const std::string &path) {
  // The game names the file: a device or a kernel file that never ends must not be read
  // until memory runs out, so only a regular file, as large as a text may be.
  std::vector<uint8_t> bytes;
  std::string why;
  if (!ReadRegularFile(path, MaxTextLength, bytes, why)) return std::nullopt;
  return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

QImage LoadSplashPicture(const std::string &path) {
  std::optional<QByteArray> read = ReadSplashFile(path);
  if (!read) return QImage();
  const QByteArray &bytes = *read;
  const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
  if (IsJpeg(data, size_t(bytes.size()))) return DecodeJpeg(data, size_t(bytes.size()));
  // Qt's own JPEG reader, if it has one, is not asked: JPEG is the decoder's above.
  QImage image;
  for (const char *format : {"BMP", "PNG", "GIF", "PPM", "PGM", "PBM", "XPM", "XBM"})
    if (image.loadFromData(bytes, format)) return image;
  return QImage();
}
