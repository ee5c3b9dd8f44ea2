#pragma once

#include <cmath>
#include <cstdint>

// The one rounding rule of the whole program: to the nearest integer, halves to even.
inline double RoundHalfEven(double value) {
  double r = std::round(value);  // halves away from zero
  if (std::fabs(value - std::trunc(value)) == 0.5) r = 2.0 * std::round(value / 2.0);
  return r;
}

// Every real that becomes an integer goes through here. Values outside the 32-bit range
// (and NaN) saturate instead of being undefined.
inline int32_t RealToInt(double value) {
  double r = RoundHalfEven(value);
  if (!(r >= -2147483648.0)) return r != r ? 0 : INT32_MIN;
  if (r > 2147483647.0) return INT32_MAX;
  return int32_t(r);
}
