// Angles of the Sun, Moon and planet models: reduction into one circle and the conversion of an
// ecliptic longitude to whole minutes of arc.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/engine_math.h"

namespace velmo::engine {

inline constexpr long double kRadiansPerDegreeL = kPiL / 180.0L;
inline constexpr long double kMinutesPerRadianL = 10800.0L / kPiL;

// x - floor(x): the fraction of revolutions that the mean motions leave.
inline long double frac(long double x) {
  return x - std::floor(x);
}

// The remainder of x after division by y > 0 (fmod's exact value). Within two turns it is found
// without the library call: x itself, or x less one turn, which is exact there.
// (A remainder of zero keeps the sign of x, as fmod's does.)
inline long double exact_remainder(long double x, long double y) {
  const long double a = std::fabs(x);
  if (a < y) return x;
  if (a < 2 * y) return std::copysign(a - y, x);
  return std::fmod(x, y);
}

// The remainder after division by 2 pi, made non-negative.
inline long double reduce_radians(long double x) {
  long double r = exact_remainder(x, kTwoPiL);
  if (r < 0) {
    r += kTwoPiL;
    // A remainder a hair below zero would round up to 2 pi itself.
    if (r >= kTwoPiL) r = 0;
  }
  return r;
}

// The remainder after division by 360, made non-negative.
inline long double reduce_degrees(long double x) {
  long double r = exact_remainder(x, 360.0L);
  if (r < 0) {
    r += 360.0L;
    if (r >= 360.0L) r = 0;
  }
  return r;
}

// A longitude in [0, 2 pi) kept as a 64-bit real: one that rounds up to 2 pi becomes 0.
inline double below_two_pi(long double radians) {
  const double r = static_cast<double>(radians);
  return r < kTwoPi ? r : 0.0;
}

// The whole part of 0 <= m < 21600, as a cast gives it, without the cast's switch of the FPU's
// rounding mode (which costs more than the rest of a planet's conversion): m taken to 64 bits
// can only round up, and only to the next whole number, so its whole part is at most one high.
inline std::int16_t whole_minutes(long double m) {
  int whole = static_cast<int>(static_cast<double>(m));
  if (static_cast<long double>(whole) > m) --whole;
  return static_cast<std::int16_t>(whole);
}

// A longitude in [0, 2 pi) as minutes of arc, truncated toward zero (no rounding term).
inline std::int16_t longitude_minutes(long double radians) {
  long double m = radians * kMinutesPerRadianL;
  // A longitude within rounding of 2 pi gives 21600, which is brought back into the circle;
  // anything else outside it (non-finite input from bad data) gives 0.
  if (m >= 21600) m -= 21600;
  if (!(m >= 0 && m < 21600)) return 0;
  return whole_minutes(m);
}

}  // namespace velmo::engine
