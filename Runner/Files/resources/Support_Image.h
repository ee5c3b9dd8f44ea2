#pragma once

#include <QImage>
#include <memory>

#include "resources/Support_Bitmap24.h"

// Lossless conversions between the game's 24-bit images and 8-bit RGB QImages.
QImage ImageToQImage(const Bitmap24 &image);
std::unique_ptr<Bitmap24> QImageToImage(const QImage &image);
