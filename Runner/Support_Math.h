#pragma once

#include <cmath>
#include <cstdint>

// The one rounding rule of the whole program: to the nearest integer, halves to even.
inline double RoundHalfEven(double value) {
  double r = std::round(value);  // halves away from zero
  if (std::fabs(value - std::trunc(value)) == 0.5) r = 2.0 * std::round(value / 2.0);
  return r;
}

// A whole number as a 32-bit integer. Values outside the 32-bit range (and NaN) saturate
// instead of being undefined.
inline int32_t WholeToInt(double whole) {
  if (!(whole >= -2147483648.0)) return whole != whole ? 0 : INT32_MIN;
  if (whole > 2147483647.0) return INT32_MAX;
  return int32_t(whole);
}

// The sum of two integers, stopping at the ends of the 32-bit range instead of wrapping
// (far edges of views and regions from extreme positions and sizes).
inline int32_t SaturatingSum(int32_t a, int32_t b) {
  int64_t sum = int64_t(a) + b;
  return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : int32_t(sum);
}

// Every real that becomes an integer goes through here.
inline int32_t RealToInt(double value) {
  return WholeToInt(RoundHalfEven(value));
}

// Truth of a number, in the three forms the program uses: conditions of statements hold
// from 0.5 on; the logical operators and yes/no choices want more than 0.5; flags (and
// `not`) round first, so 0.5 is false and 0.51 true.
inline bool ConditionTrue(double value) { return value >= 0.5; }
inline bool LogicalTrue(double value) { return value > 0.5; }
inline bool FlagTrue(double value) { return RoundHalfEven(value) > 0.5; }
