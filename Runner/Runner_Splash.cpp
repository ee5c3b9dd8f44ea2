#include "Runner_Splash.h"

#include <QFile>
#include <algorithm>

#include "Support_Math.h"
#include "resources/Support_Jpeg.h"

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
  // File names are bytes: the file system's own encoding maps them back unchanged.
  QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return bytes;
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
