#pragma once

#include <cstdint>
#include <memory>

#include "Support_Stream.h"
#include "resources/Support_Picture.h"

// Reads one encoded image. True with `image` set, or true with `image` empty for scheme
// -1 (no image stored); false when the data is not a readable image, in which case the
// stream cannot be read on and the enclosing record fails. An unknown scheme shows
// "Internal error: Unknown image compression scheme.". Stream errors propagate.
bool Bitmap24_LoadImage(CStream &stream, std::unique_ptr<Bitmap24> &image);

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
