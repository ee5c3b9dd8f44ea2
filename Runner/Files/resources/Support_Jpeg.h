#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>

// True when the bytes start like a JPEG file (the start-of-image marker).
bool IsJpeg(const uint8_t *data, size_t size);

// Decodes a JPEG picture (baseline or progressive, colour or grey) into an RGB32 image. A
// null image when the data is not a JPEG we can read, is cut short, or is too large to hold.
QImage DecodeJpeg(const uint8_t *data, size_t size);
