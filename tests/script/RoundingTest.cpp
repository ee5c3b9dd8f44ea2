// Every real that becomes an integer is rounded by one rule; it must agree with the
// processor's own nearest-even rounding for every kind of real, zeros keeping their sign.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "Support_Math.h"

namespace {

uint64_t Bits(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// RealToInt as well: a whole real in range is taken as it is, anything else rounded first.
TEST(Rounding, HalvesGoToEvenAndAgreeWithTheProcessor) {
  ASSERT_EQ(std::fegetround(), FE_TONEAREST);
  const double cases[] = {0.5,
                          1.5,
                          2.5,
                          -0.5,
                          -1.5,
                          -2.5,
                          0.49999999999999994,
                          -0.4,
                          0.0,
                          -0.0,
                          4503599627370495.5,
                          4503599627370496.0,
                          9007199254740993.0,
                          -4503599627370495.5,
                          1e300,
                          -1e300,
                          2147483647.5,
                          -2147483648.5,
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::denorm_min()};
  for (double value : cases)
    EXPECT_EQ(Bits(RoundHalfEven(value)), Bits(std::nearbyint(value))) << value;
  EXPECT_TRUE(std::isnan(RoundHalfEven(std::numeric_limits<double>::quiet_NaN())));

  // Halves and near-halves of every size, and reals of every exponent.
  std::mt19937_64 random(7);
  std::uniform_int_distribution<int64_t> whole(-(int64_t(1) << 53), int64_t(1) << 53);
  std::uniform_int_distribution<int> exponent(-60, 60);
  for (int i = 0; i < 200000; ++i) {
    double half = double(whole(random) >> (i % 53)) + 0.5;
    double near = std::nextafter(half, i % 2 ? 1e308 : -1e308);
    double any =
        std::ldexp(std::uniform_real_distribution<double>(-1, 1)(random), exponent(random));
    for (double value : {half, near, any, double(whole(random) >> 20)}) {
      ASSERT_EQ(Bits(RoundHalfEven(value)), Bits(std::nearbyint(value))) << value;
      ASSERT_EQ(RealToInt(value), WholeToInt(std::nearbyint(value))) << value;
    }
  }
  const double ends[] = {2.5,           -3.5,          1e20,         -1e20,
                         2147483647.0,  2147483647.5,  2147483646.5, -2147483648.0,
                         -2147483648.5, -2147483647.5, -0.0,         0.5};
  for (double value : ends) EXPECT_EQ(RealToInt(value), WholeToInt(std::nearbyint(value))) << value;
  EXPECT_EQ(RealToInt(2147483647.5), INT32_MAX);
  EXPECT_EQ(RealToInt(-2147483648.5), INT32_MIN);
  EXPECT_EQ(RealToInt(std::numeric_limits<double>::quiet_NaN()), 0);
}

}  // namespace
