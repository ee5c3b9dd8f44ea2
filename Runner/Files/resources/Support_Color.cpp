/*
 * Translates between game colours, with red in the low byte, and Qt's, with blue there, and mixes
 * two colours channel by channel.
 */
#include "resources/Support_Color.h"

#include <algorithm>

#include "Support_Math.h"

uint32_t SwapRedBlue(uint32_t value) {
  return (value & 0xFF) << 16 | (value & 0xFF00) | (value >> 16 & 0xFF);
}

QColor ColorToQColor(int32_t color) {
  return QColor::fromRgb(SwapRedBlue(uint32_t(color)) & 0xFFFFFF);
}

int32_t QColorToColor(const QColor &color) {
  return int32_t(SwapRedBlue(color.rgb() & 0xFFFFFF));
}

namespace {

// Alphas outside 0..256 would leave the byte range; the channel saturates instead.
uint8_t MixChannel(double c, uint32_t a, uint32_t b) {
  // With c = 0.5, a = 255 and b = 0 this is 127.5, which rounds to the even 128.
  double mixed = RoundHalfEven((1.0 - c) * double(b) + c * double(a));
  return uint8_t(std::clamp(mixed, 0.0, 255.0));
}

}  // namespace

BlendedPixel BlendColor(double c, uint32_t colorA, uint32_t colorB) {
  // Blue comes first in BlendedPixel, so the third byte leads.
  return {MixChannel(c, colorA >> 16 & 0xFF, colorB >> 16 & 0xFF),
          MixChannel(c, colorA >> 8 & 0xFF, colorB >> 8 & 0xFF),
          MixChannel(c, colorA & 0xFF, colorB & 0xFF)};
}
