#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Support_Stream.h"

// A decoded picture: rows from the top, three bytes per pixel in the order blue, green,
// red, no padding. Pictures stored as bitmaps of another depth keep that depth in
// `BitDepth`; only 24 makes them 24-bit images for the operations below.
struct Bitmap24 {
  int Width = 0;
  int Height = 0;
  int BitDepth = 24;
  std::vector<uint8_t> Pixels;

  const uint8_t *Row(int y) const { return Pixels.data() + size_t(y) * size_t(Width) * 3; }
  uint8_t *Row(int y) { return Pixels.data() + size_t(y) * size_t(Width) * 3; }
  // The colour value (red in the low byte) of one pixel.
  uint32_t ColorAt(int x, int y) const {
    const uint8_t *p = Row(y) + size_t(x) * 3;
    return uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;
  }
};

// Reads one encoded image. True with `image` set, or true with `image` empty for scheme
// -1 (no image stored); false when the data is not a readable image, in which case the
// stream cannot be read on and the enclosing record fails. An unknown scheme shows
// "Internal error: Unknown image compression scheme.". Stream errors propagate.
bool Bitmap24_LoadImage(CStream &stream, std::unique_ptr<Bitmap24> &image);

std::unique_ptr<Bitmap24> Bitmap24_Create(int width, int height);
std::unique_ptr<Bitmap24> Bitmap24_CreateCopy(const Bitmap24 *image);
uint32_t Bitmap24_TransparentColor(const Bitmap24 *image);
std::unique_ptr<Bitmap24> Bitmap24_Blend(const Bitmap24 *base, const Bitmap24 *overlay, int alpha,
                                         bool transparent);

// Writes `image` in the encoding that Bitmap24_LoadImage reads back pixel for pixel: runs
// over a palette when it has at most 256 colours, else runs with inline colours, and a
// plain 24-bit bitmap when a row needs more runs than a row may hold. The same image
// always gives the same bytes. The pixels are written, not a source depth other than 24;
// a null image is written as "no image".
void Bitmap24_SaveImage(CStream &stream, const Bitmap24 *image);
