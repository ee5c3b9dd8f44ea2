#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <optional>
#include <string>

// The arithmetic and the file reading behind splash screens; the window is TSplashForm's.

// Where a picture (or a video) of size `picture` lies in a full-screen window of size
// `window`: scaled by one factor, the largest that fits both ways, to the rounded size, and
// centred. An empty picture gets an empty rectangle.
QRect FitSplashPicture(QSize picture, QSize window);

// The top-left corner that centres something of `size` in `area`.
QPoint CentreIn(const QRect &area, QSize size);

// A splash file's bytes as its size was when opened; none when it is not a regular file,
// is larger than a text may be, or cannot be read.
std::optional<QByteArray> ReadSplashFile(const std::string &path);

// The picture in a file: JPEG through the project's decoder, other formats through the
// image readers Qt has. A null image when the file is missing, unreadable or damaged.
QImage LoadSplashPicture(const std::string &path);
