#pragma once

#include <memory>

#include "Support_Stream.h"
#include "resources/Support_Picture.h"

// Reads one uncompressed Windows bitmap that starts at the stream's position (file
// header first) and consumes exactly its headers, colour table and pixel data. The
// picture keeps the bitmap's own depth in `BitDepth`. None when the bitmap is not one we
// read (signature, header, compression, depth, colour table or pixels out of range).
std::unique_ptr<Bitmap24> Bmp_Read(CStream &stream);

// Writes `image` as an uncompressed bottom-up 24-bit bitmap that Bmp_Read reads back.
void Bmp_Write24(CStream &stream, const Bitmap24 &image);
