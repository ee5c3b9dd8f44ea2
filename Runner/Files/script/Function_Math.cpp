/*
 * Supplies the numeric functions of the script language as plain functions on doubles. Wrapper
 * templates, one per argument count, turn them into registry routines that read the number part of
 * each argument and store the answer with SetReal, so a string argument counts as 0. The argument
 * count is not checked here; CallFunction compares it with the registered list before a routine
 * runs. Registration order fixes the function numbers, so it is part of the interface.
 */
#include "script/Function_Math.h"

#include <cmath>
#include <cstdint>

#include "Support_Math.h"
#include "Support_Random.h"
#include "script/Function_Registry.h"
#include "script/Function_String.h"

namespace {

// The double nearest to pi.
constexpr double Pi = 3.141592653589793;

// Wraps a function of the arguments' number parts into a registry routine.
template <double (*F)(double)>
FUNCTION(Unary) {
  result.SetReal(F(args[0].Real));
}
// The wrapper chosen must fit the argument list given at registration: this one reads args[1]
// unconditionally and relies on a list of two.
template <double (*F)(double, double)>
FUNCTION(Binary) {
  result.SetReal(F(args[0].Real, args[1].Real));
}
template <double (*F)(double, double, double)>
FUNCTION(Ternary) {
  result.SetReal(F(args[0].Real, args[1].Real, args[2].Real));
}
template <double (*F)(double, double, double, double)>
FUNCTION(Quaternary) {
  result.SetReal(F(args[0].Real, args[1].Real, args[2].Real, args[3].Real));
}

double Random(double x) {
  return x * RandomUnit();
}
double Abs(double x) {
  return std::fabs(x);
}
double Round(double x) {
  return RoundHalfEven(x);
}
double Floor(double x) {
  return WholeToInt(std::floor(x));
}
double Ceil(double x) {
  return WholeToInt(std::ceil(x));
}
double Sign(double x) {
  return x > 0 ? 1 : -1;
}
// Truncation goes towards zero, so the sign is kept: -2.75 gives -0.75, not 0.25.
double Frac(double x) {
  return x - std::trunc(x);
}
double Sqrt(double x) {
  return std::sqrt(x);
}
double Sqr(double x) {
  return x * x;
}
double Exp(double x) {
  return std::exp(x);
}
double Ln(double x) {
  return std::log(x);
}
double Log2(double x) {
  return std::log2(x);
}
double Log10(double x) {
  return std::log10(x);
}
double Sin(double x) {
  return std::sin(x);
}
double Cos(double x) {
  return std::cos(x);
}
double Tan(double x) {
  return std::tan(x);
}
// The angle whose sine is x and whose cosine is the root. Beyond -1..1 the root is of a negative
// number, and the result is NaN.
double ArcSin(double x) {
  return std::atan2(x, std::sqrt(1 - x * x));
}
// With the root as first operand the angle stays in 0..pi: x = -1 gives atan2(0, -1), which is pi.
double ArcCos(double x) {
  return std::atan2(std::sqrt(1 - x * x), x);
}
double ArcTan(double x) {
  return std::atan(x);
}
double ArcTan2(double y, double x) {
  return std::atan2(y, x);
}
double DegToRad(double x) {
  return x * Pi / 180;
}
double RadToDeg(double x) {
  return x * 180 / Pi;
}

// Whole exponents multiply (by repeated squaring), so negative bases work; the others go
// through the logarithm.
double Power(double x, double n) {
  // Tested before the zero base, so 0 to the power 0 is 1.
  if (n == 0) return 1;
  if (x == 0 && n > 0) return 0;
  // The bound keeps the conversion to an integer in range and the loop at no more than 31 rounds.
  if (n == std::trunc(n) && std::fabs(n) <= 2147483647.0) {
    uint64_t e = uint64_t(std::fabs(n));
    double product = 1, square = x;
    // For 3 to the power 5, binary 101, product becomes 3, square goes 9 then 81, and the last bit
    // gives 3 * 81 = 243.
    while (e) {
      if (e & 1) product *= square;
      square *= square;
      e >>= 1;
    }
    // The loop used the exponent without its sign: 2 to the power -3 becomes 1 / 8.
    return n < 0 ? 1 / product : product;
  }
  // A negative base with a fractional exponent ends here as NaN, since its logarithm is NaN.
  return std::exp(n * std::log(x));
}

// The base comes first: n = 2 and x = 8 give 3.
double LogN(double n, double x) {
  return std::log(x) / std::log(n);
}
// A comparison with NaN is false, so b is returned whenever either operand is NaN.
double Min(double a, double b) {
  return a < b ? a : b;
}
double Max(double a, double b) {
  return a > b ? a : b;
}
double Min3(double a, double b, double c) {
  return Min(Min(a, b), c);
}
double Max3(double a, double b, double c) {
  return Max(Max(a, b), c);
}
double Mean(double a, double b) {
  return (a + b) / 2;
}

double PointDistance(double x1, double y1, double x2, double y2) {
  return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

// Degrees counter-clockwise from the right, on a screen whose y grows downwards.
double PointDirection(double x1, double y1, double x2, double y2) {
  double dx = x2 - x1, dy = y2 - y1;
  if (dx != 0) {
    double d = std::atan2(dy, dx) * 180 / Pi;
    // With y growing downwards atan2 counts clockwise, so the angle is turned round: from (0,0) to
    // (1,1) d is 45 and the result 315; to (1,-1) d is -45 and the result 45.
    return d > 0 ? 360 - d : -d;
  }
  // Straight down is 270, straight up 90, and two equal points give 0.
  return dy > 0 ? 270 : dy < 0 ? 90 : 0;
}

}  // namespace

void RegisterMathFunctions() {
  RegisterFunction("random", Unary<Random>, "x:real", "real");
  RegisterFunction("abs", Unary<Abs>, "x:real", "real");
  RegisterFunction("round", Unary<Round>, "x:real", "integer");
  RegisterFunction("floor", Unary<Floor>, "x:real", "integer");
  RegisterFunction("ceil", Unary<Ceil>, "x:real", "integer");
  RegisterFunction("sign", Unary<Sign>, "x:real", "real");
  RegisterFunction("frac", Unary<Frac>, "x:real", "real");
  RegisterFunction("sqrt", Unary<Sqrt>, "x:real", "real");
  RegisterFunction("sqr", Unary<Sqr>, "x:real", "real");
  RegisterFunction("exp", Unary<Exp>, "x:real", "real");
  RegisterFunction("ln", Unary<Ln>, "x:real", "real");
  RegisterFunction("log2", Unary<Log2>, "x:real", "real");
  RegisterFunction("log10", Unary<Log10>, "x:real", "real");
  RegisterFunction("sin", Unary<Sin>, "x:real", "real");
  RegisterFunction("cos", Unary<Cos>, "x:real", "real");
  RegisterFunction("tan", Unary<Tan>, "x:real", "real");
  RegisterFunction("arcsin", Unary<ArcSin>, "x:real", "real");
  RegisterFunction("arccos", Unary<ArcCos>, "x:real", "real");
  RegisterFunction("arctan", Unary<ArcTan>, "x:real", "real");
  RegisterFunction("arctan2", Binary<ArcTan2>, "y:real x:real", "real");
  RegisterFunction("degtorad", Unary<DegToRad>, "x:real", "real");
  RegisterFunction("radtodeg", Unary<RadToDeg>, "x:real", "real");
  RegisterFunction("power", Binary<Power>, "x:real n:real", "real");
  RegisterFunction("logn", Binary<LogN>, "n:real x:real", "real");
  RegisterFunction("min", Binary<Min>, "a:real b:real", "real");
  RegisterFunction("max", Binary<Max>, "a:real b:real", "real");
  RegisterFunction("min3", Ternary<Min3>, "a:real b:real c:real", "real");
  RegisterFunction("max3", Ternary<Max3>, "a:real b:real c:real", "real");
  RegisterFunction("mean", Binary<Mean>, "a:real b:real", "real");
  // The string functions take the numbers between mean and point_distance; moving this call would
  // renumber both them and the two point functions.
  RegisterStringFunctions();
  RegisterFunction("point_distance", Quaternary<PointDistance>, "x1:real y1:real x2:real y2:real",
                   "real");
  RegisterFunction("point_direction", Quaternary<PointDirection>, "x1:real y1:real x2:real y2:real",
                   "real");
}
