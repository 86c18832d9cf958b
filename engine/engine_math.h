// The engine's arithmetic: trigonometry with the engine's argument reduction, and the library
// functions whose math errors go to the engine's math-error handler.
#pragma once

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
long double eng_sinl(long double x);
long double eng_cosl(long double x);
long double eng_tanl(long double x);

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
