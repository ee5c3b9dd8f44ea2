#pragma once

#include <cstdint>

// Exchanges the lowest and the third byte, keeps the second, clears the highest.
uint32_t SwapRedBlue(uint32_t value);

struct BlendedPixel {
  uint8_t Blue, Green, Red;
};
// Each channel round((1 - c) * b + c * a), halves to even.
BlendedPixel BlendColor(double c, uint32_t colorA, uint32_t colorB);
