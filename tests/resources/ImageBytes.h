#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "resources/Support_Bitmap24.h"

// Little-endian byte fixtures for the image tests.
struct Bytes {
  std::vector<uint8_t> Data;

  Bytes &Int(int64_t value) {
    for (int i = 0; i < 4; ++i) Data.push_back(uint8_t(uint64_t(value) >> (8 * i)));
    return *this;
  }
  Bytes &U16(unsigned value) { return U8({uint8_t(value), uint8_t(value >> 8)}); }
  Bytes &U8(std::initializer_list<uint8_t> values) {
    Data.insert(Data.end(), values);
    return *this;
  }
  Bytes &Repeat(uint8_t value, size_t count) {
    Data.insert(Data.end(), count, value);
    return *this;
  }
  Bytes &Append(const Bytes &other) {
    Data.insert(Data.end(), other.Data.begin(), other.Data.end());
    return *this;
  }
  size_t Size() const { return Data.size(); }
};

// Scheme 0 and a BMP file header (sizes and offset filled with junk: they are not used),
// followed by a 40-byte info header.
inline Bytes BmpInfo(int64_t width, int64_t height, int bits, uint32_t compression = 0,
                     uint32_t imageSize = 0, uint32_t colorsUsed = 0) {
  Bytes b;
  b.Int(0).U8({'B', 'M'}).Int(0x12345).Int(0).Int(0x999);
  b.Int(40).Int(width).Int(height).U16(1).U16(unsigned(bits)).Int(compression).Int(imageSize);
  b.Int(2835).Int(2835).Int(colorsUsed).Int(0);
  return b;
}

// Scheme 0 with a 12-byte core header.
inline Bytes BmpCore(unsigned width, unsigned height, int bits) {
  Bytes b;
  b.Int(0).U8({'B', 'M'}).Int(0).Int(0).Int(0);
  b.Int(12).U16(width).U16(height).U16(1).U16(unsigned(bits));
  return b;
}

// Colour values (red in the low byte) of every pixel, top row first.
inline std::vector<uint32_t> Colors(const Bitmap24 &image) {
  std::vector<uint32_t> out;
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x) out.push_back(image.ColorAt(x, y));
  return out;
}

// A 24-bit image from colour values, top row first.
inline std::unique_ptr<Bitmap24> MakeImage(int width, int height,
                                           const std::vector<uint32_t> &colors) {
  auto image = Bitmap24_Create(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t c = colors[size_t(y * width + x)];
      uint8_t *p = image->Row(y) + x * 3;
      p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c);
    }
  return image;
}

// Scheme 1 encoding of a width x 1 image of a single colour value.
inline Bytes SolidRow(int width, uint32_t color) {
  Bytes b;
  b.Int(1).Int(width).Int(1).Int(1).U8({uint8_t(width)});
  b.U8({uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color)});
  return b;
}
