// Unit conversions between radians, minutes of arc and degrees.
#include <cmath>

#include "engine/engine_math.h"
#include "engine/velmengn.h"

using velmo::engine::kPi;

extern "C" int16_t RADS_2_MINS(double radians) {
  double m = radians * 21600.0 / (2.0 * kPi) + 0.01;
  if (!std::isfinite(m)) return 0;
  // Out-of-range counts only come from bad data; keep the conversion defined.
  if (m > 1.0e9) m = 1.0e9;
  if (m < -1.0e9) m = -1.0e9;
  return static_cast<int16_t>(static_cast<long>(m));
}

extern "C" int16_t DIV_2_MINUTES(double y, double x) {
  if (x == 0) {
    if (y > 0) return 5400;
    if (y < 0) return 16200;
    return 0;
  }
  double r = velmo::engine::eng_atan(y / x);
  if (x < 0)
    r += kPi;
  else if (y < 0)
    r += 2 * kPi;
  return RADS_2_MINS(r);
}

extern "C" double DEGREES_2_RADS(int16_t degrees, int16_t minutes) {
  int d = std::abs(static_cast<int>(degrees));
  int m = std::abs(static_cast<int>(minutes));
  if (d > 360) d %= 360;
  return (d + m / 60.0) * kPi / 180.0;
}
