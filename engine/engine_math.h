// The engine's arithmetic: trigonometry with the engine's argument reduction, and the library
// functions whose math errors go to the engine's math-error handler.
#pragma once

#include <cmath>

namespace velmo::engine {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2 * kPi;
inline constexpr long double kPiL = 3.141592653589793238462643383279502884L;
inline constexpr long double kTwoPiL = 2 * kPiL;

// Error types of the math-error handler.
enum MathErrorType { kDomain = 1, kSingularity, kOverflow, kUnderflow, kTotalLoss, kPartialLoss };

// Reports a math error of a library function and unwinds to the caller's recovery point (throws
// MathAbort). Types outside 1..6 are not errors: the proposed result is returned and the
// computation goes on.
double math_error(int type, const char* function, double arg1, double arg2, double retval);

// Sine, cosine and tangent after reducing the argument into [-pi/2, pi/2] by steps of pi.
double eng_sin(double x);
double eng_cos(double x);
double eng_tan(double x);
long double eng_tanl(long double x);

// The extended sine and cosine run some 150 times a chart, so they are inline; the rare argument
// beyond the reduction's limit (bad data) goes through the out-of-line whole-turn step first.
long double wrap_huge_argument(long double x);

// x brought into [-pi/2, pi/2] by steps of pi, one rounding a step as the engine has always done
// it; `flip` is set when the number of steps is odd (the sine and cosine change sign).
inline long double reduce_by_pi(long double x, bool& flip) {
  flip = false;
  if (!(std::fabs(x) <= 1.0e6L)) x = wrap_huge_argument(x);
  constexpr long double kHalf = kPiL / 2;
  while (x > kHalf) {
    x -= kPiL;
    flip = !flip;
  }
  while (x < -kHalf) {
    x += kPiL;
    flip = !flip;
  }
  return x;
}

// glibc's extended-precision sine and cosine take a slow path above pi/4; for a reduced argument
// the complementary angle keeps every argument below it, with the same result.
inline long double sin_of_reduced(long double x) {
  constexpr long double kQuarter = kPiL / 4;
  if (x > kQuarter) return std::cos(kPiL / 2 - x);
  if (x < -kQuarter) return -std::cos(kPiL / 2 + x);
  return std::sin(x);
}

inline long double cos_of_reduced(long double x) {
  constexpr long double kQuarter = kPiL / 4;
  if (x > kQuarter) return std::sin(kPiL / 2 - x);
  if (x < -kQuarter) return std::sin(kPiL / 2 + x);
  return std::cos(x);
}

inline long double eng_sinl(long double x) {
  bool flip;
  const long double r = sin_of_reduced(reduce_by_pi(x, flip));
  return flip ? -r : r;
}

inline long double eng_cosl(long double x) {
  bool flip;
  const long double r = cos_of_reduced(reduce_by_pi(x, flip));
  return flip ? -r : r;
}

// The sine and cosine of one angle with one reduction (the same values as eng_sinl and eng_cosl).
struct SinCos {
  long double sin, cos;
};
inline SinCos eng_sincosl(long double x) {
  bool flip;
  const long double r = reduce_by_pi(x, flip);
  const long double s = sin_of_reduced(r), c = cos_of_reduced(r);
  return flip ? SinCos{-s, -c} : SinCos{s, c};
}

// Inverse functions and roots, with their math errors reported.
double eng_asin(double x);
double eng_acos(double x);
double eng_atan(double x);
double eng_atan2(double y, double x);
double eng_sqrt(double x);
double eng_pow(double x, double y);
long double eng_asinl(long double x);
long double eng_acosl(long double x);
long double eng_atanl(long double x);
long double eng_sqrtl(long double x);
long double eng_powl(long double x, long double y);

// Minutes of arc brought into one circle by adding or subtracting 21600 once.
inline int reduce_minutes(int m) {
  if (m < 0) return m + 21600;
  if (m >= 21600) return m - 21600;
  return m;
}

}  // namespace velmo::engine
