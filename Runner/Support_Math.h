#pragma once

#include <cmath>
#include <cstdint>

// The one rounding rule of the whole program: to the nearest integer, halves to even, the
// sign of a zero kept. Adding and taking away 2^52 leaves no fraction, and the addition
// rounds as the processor does by default, halves to even; larger reals are whole already.
// Inline arithmetic rather than a library call: scripts round every index and count.
inline double RoundHalfEven(double value) {
  constexpr double noFraction = 4503599627370496.0;    // 2^52
  if (!(std::fabs(value) < noFraction)) return value;  // whole, infinite or NaN
  double shift = std::copysign(noFraction, value);
  return std::copysign((value + shift) - shift, value);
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

// The difference of two integers, stopping at the ends of the 32-bit range as
// SaturatingSum does.
inline int32_t SaturatingDifference(int32_t a, int32_t b) {
  int64_t difference = int64_t(a) - b;
  return difference > INT32_MAX   ? INT32_MAX
         : difference < INT32_MIN ? INT32_MIN
                                  : int32_t(difference);
}

// Every real that becomes an integer goes through here. A whole real in range, the common
// case (indices, counts), is taken as it is.
inline int32_t RealToInt(double value) {
  if (value >= -2147483648.0 && value <= 2147483647.0) {
    auto whole = int32_t(value);
    if (double(whole) == value) return whole;
  }
  return WholeToInt(RoundHalfEven(value));
}

// Truth of a number, in the three forms the program uses: conditions of statements hold
// from 0.5 on; the logical operators and yes/no choices want more than 0.5; flags (and
// `not`) round first, so 0.5 is false and 0.51 true.
inline bool ConditionTrue(double value) { return value >= 0.5; }
inline bool LogicalTrue(double value) { return value > 0.5; }
inline bool FlagTrue(double value) { return RoundHalfEven(value) > 0.5; }
