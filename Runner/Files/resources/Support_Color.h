#pragma once

#include <QColor>
#include <cstdint>

// Exchanges the lowest and the third byte, keeps the second, clears the highest.
uint32_t SwapRedBlue(uint32_t value);

struct BlendedPixel {
  uint8_t Blue, Green, Red;
};
// Each channel round((1 - c) * b + c * a), halves to even.
BlendedPixel BlendColor(double c, uint32_t colorA, uint32_t colorB);

// A game colour (red in the low byte, 0xBBGGRR) as an opaque Qt colour; the highest byte
// is ignored.
QColor ColorToQColor(int32_t color);
// The reverse: the colour's red, green and blue as 0xBBGGRR.
int32_t QColorToColor(const QColor &color);
