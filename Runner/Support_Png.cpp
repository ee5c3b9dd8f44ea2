/*
 * Encodes the picture in memory before any file is opened, so a failed encode leaves what is at
 * the path untouched.
 */
#include "Support_Png.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "Support_Stream.h"

bool WritePngFile(const QImage &image, const std::string &path, std::string &error) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The format is named because a buffer has no file suffix to tell it by.
  if (!image.save(&buffer, "PNG")) {
    error = "cannot encode " + path + " as PNG";
    return false;
  }
  return WriteFileAtomically(path, bytes.constData(), size_t(bytes.size()), &error);
}

bool WriteFramePngFile(const QImage &frame, const std::string &path, std::string &error) {
  // Converts a copy; the caller's frame keeps its format.
  return WritePngFile(frame.convertToFormat(QImage::Format_RGB888), path, error);
}
