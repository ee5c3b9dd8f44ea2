/*
 * Turns rows of letters into pictures and surfaces and reads a surface back as letters, so a test
 * can state its expected pixels as text. LetterColor and ColorLetter are the two directions of one
 * table, so a new letter must go into both. LetterSurface draws what LetterImage builds, and
 * Letters samples a surface pixel by pixel.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "graphics/Graphics_DDraw.h"
#include "resources/Support_Bitmap24.h"
#include "resources/Support_Color.h"
#include "resources/Support_Image.h"

// Pictures written as rows of letters, one letter a colour value.
inline uint32_t LetterColor(char letter) {
  switch (letter) {
    case 'A':
      return 0x0000FF;
    case 'B':
      return 0x00FF00;
    case 'C':
      return 0xFF0000;
    case 'D':
      return 0x00FFFF;
    case 'K':
      return 0xFF00FF;
    case 'W':
      return 0xFFFFFF;
    default:
      return 0x000000;  // '.'
  }
}

inline char ColorLetter(uint32_t color) {
  for (char letter : std::string("ABCDKW."))
    if (LetterColor(letter) == color) return letter;
  // A colour outside the table reads '?', so blends and shades still show in a picture.
  return '?';
}

using Rows = std::vector<std::string>;

// The first row sets the width: rows must not be empty, and no later row may be shorter.
inline std::unique_ptr<Bitmap24> LetterImage(const Rows &rows) {
  auto image = Bitmap24_Create(int(rows[0].size()), int(rows.size()));
  for (int y = 0; y < image->Height; ++y)
    for (int x = 0; x < image->Width; ++x) {
      uint32_t c = LetterColor(rows[size_t(y)][size_t(x)]);
      uint8_t *p = image->Row(y) + x * 3;
      // Blue goes first: 'C', 0xFF0000, is stored as FF 00 00.
      p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c);
    }
  return image;
}

inline std::unique_ptr<DDSurface> LetterSurface(const Rows &rows, bool transparent = false) {
  auto surface = std::make_unique<DDSurface>(int(rows[0].size()), int(rows.size()), transparent,
                                             LetterColor('K'));
  surface->OpenCanvas()->drawImage(0, 0, ImageToQImage(*LetterImage(rows)));
  surface->CloseCanvas();
  return surface;
}

// The colour value (red in the low byte) of one pixel.
inline uint32_t ColorAt(DDSurface &surface, int x, int y) {
  return SwapRedBlue(surface.Image().pixel(x, y));
}

inline Rows Letters(DDSurface &surface) {
  Rows rows;
  for (int y = 0; y < surface.Height(); ++y) {
    rows.emplace_back();
    for (int x = 0; x < surface.Width(); ++x) rows.back() += ColorLetter(ColorAt(surface, x, y));
  }
  return rows;
}
