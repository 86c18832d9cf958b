// Integer sine, points on circles, drawing angles and printer scaling of the chart wheel.
#include "app/graphics/wheel_trig.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace velmo::graphics {

// Turns chart positions into whole-degree angles and those angles into surface points, using
// integers throughout. drawing_angle measures a position from the reference, and point_on_circle
// takes two sines of the result, one for each coordinate. integer_sine covers the full circle by
// mirroring this quarter-circle table. A SurfaceScaling, chosen from the two resolutions, then
// stretches x and y separately. No state is kept between calls.
const std::array<std::uint16_t, 90> kSineTable = {
    0,     1140,  2282,  3430,  4572,  5712,  6851,  7987,  9121,  10252,  // 0-9
    11420, 12549, 13674, 14806, 15923, 17035, 18155, 19257, 20363, 21454,  // 10-19
    22538, 23639, 24710, 25825, 26883, 27932, 28993, 30026, 31066, 32081,  // 20-29
    33106, 34101, 35086, 36072, 37036, 37988, 38929, 39859, 40792, 41697,  // 30-39
    42589, 43468, 44334, 45187, 46026, 46850, 47661, 48457, 49238, 50004,  // 40-49
    50755, 51471, 52190, 52894, 53566, 54237, 54858, 55496, 56116, 56692,  // 50-59
    57278, 57846, 58356, 58889, 59286, 59781, 60199, 60658, 61098, 61489,  // 60-69
    61891, 62275, 62640, 62985, 63312, 63619, 63862, 64130, 64328, 64557,  // 70-79
    64766, 64729, 64898, 65047, 65176, 65286, 65376, 65442, 65492, 65523,  // 80-89
};

namespace {

// Logical coordinates are 16-bit; products are taken wide and clamped so that a large page or
// zoom cannot wrap a coordinate to the other side of the wheel.
int clamp16(long long v) {
  return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<std::int16_t>::min(),
                                                std::numeric_limits<std::int16_t>::max()));
}

// Multiplies before dividing, so 100 by 3/5 gives 60, and drops the fraction. The inverse
// functions swap the pair, which makes a zero multiplier arrive here as the divisor.
int scale(int v, int num, int den) {
  if (den == 0) return v;
  return clamp16(static_cast<long long>(v) * num / den);
}

struct ResolutionPair {
  int x, y;
  std::int16_t x_num, x_den, y_num, y_den;
};

// Each row holds the x and y resolutions, then the fraction for x and the fraction for y. The
// fractions are fixed data rather than quotients: 90 by 72 has 11/9, not 5/4.
constexpr ResolutionPair kResolutionPairs[] = {
    {72, 120, 3, 5, 1, 1},  {72, 240, 3, 10, 1, 1}, {90, 120, 3, 4, 1, 1},  {90, 72, 11, 9, 1, 1},
    {120, 72, 5, 3, 1, 1},  {120, 144, 5, 6, 1, 1}, {120, 180, 1, 1, 3, 2}, {120, 360, 1, 3, 1, 1},
    {144, 120, 6, 5, 1, 1}, {144, 240, 3, 5, 1, 1}, {150, 100, 2, 3, 1, 1}, {150, 300, 1, 2, 1, 1},
    {180, 120, 3, 2, 1, 1}, {180, 360, 1, 2, 1, 1}, {240, 72, 10, 3, 1, 1}, {240, 120, 2, 1, 1, 1},
    {240, 144, 5, 3, 1, 1}, {300, 150, 2, 1, 1, 1}, {300, 600, 1, 2, 1, 1}, {360, 120, 3, 1, 1, 1},
    {360, 180, 2, 1, 1, 1}, {400, 300, 2, 1, 1, 1}, {400, 600, 1, 2, 1, 1}, {600, 300, 1, 2, 1, 1},
};

}  // namespace

int SurfaceScaling::scale_x(int v) const {
  return on ? scale(v, x_num, x_den) : v;
}
int SurfaceScaling::scale_y(int v) const {
  return on ? scale(v, y_num, y_den) : v;
}
// Undoes scale_x only up to truncation: at 3/5, 101 becomes 60 and comes back as 100.
int SurfaceScaling::inverse_x(int v) const {
  return on ? scale(v, x_den, x_num) : v;
}
int SurfaceScaling::inverse_y(int v) const {
  return on ? scale(v, y_den, y_num) : v;
}

SurfaceScaling scaling_for_resolution(int x_dpi, int y_dpi) {
  SurfaceScaling s;
  if (x_dpi == y_dpi) return s;
  bool x_listed = false;
  for (const ResolutionPair& p : kResolutionPairs) {
    if (p.x != x_dpi) continue;
    x_listed = true;
    if (p.y == y_dpi) {
      s.on = true;
      s.x_num = p.x_num;
      s.x_den = p.x_den;
      s.y_num = p.y_num;
      s.y_den = p.y_den;
      return s;
    }
  }
  // A listed X with another Y keeps 1/1: scaling stays off.
  if (x_listed) return s;
  // Only x is stretched here: 200 by 100 gives 20/10, doubling x, while y keeps 1/1.
  const int num = x_dpi / 10;
  const int den = y_dpi / 10;
  // A resolution below 10 dpi (or an absurd one) would give a zero multiplier or divisor.
  if (num <= 0 || den <= 0 || num > 32767 || den > 32767) return s;
  s.on = true;
  s.x_num = static_cast<std::int16_t>(num);
  s.x_den = static_cast<std::int16_t>(den);
  return s;
}

int integer_sine(int angle, int radius, const SurfaceScaling& scaling, bool scale_y) {
  int a = angle;
  // point_on_circle passes angle - 90, so small angles arrive negative.
  if (a < 0) a += 360;
  long long e;
  // 90 and 270 must be caught before the table lookup, since the mirrored index 90 - x would be 90
  // for them, one past the last entry.
  if (a == 90) {
    e = 65535;
  } else if (a == 270) {
    e = -65535;
  } else if (a == 0 || a == 180) {
    e = 0;
  } else {
    if (a < 0 || a >= 360) {
      a %= 360;
      if (a < 0) a += 360;
      return integer_sine(a, radius, scaling, scale_y);
    }
    const int q = a / 90;
    const int x = a % 90;
    switch (q) {
      case 0:
        e = kSineTable[x];
        break;
      case 1:
        // The second quadrant runs backwards through the table: 100 degrees has x = 10 and reads
        // entry 80.
        e = kSineTable[90 - x];
        break;
      case 2:
        e = -static_cast<long long>(kSineTable[x]);
        break;
      default:
        e = -static_cast<long long>(kSineTable[90 - x]);
        break;
    }
  }
  int result;
  // A full sine skips the division, which would lose a unit on the negative side: radius 100 at
  // 270 degrees would come out as -99.
  if (e == 65535 || e == -65535) {
    result = e > 0 ? radius : -radius;
  } else {
    // Truncation toward zero, as the 32-bit division always did.
    result = clamp16((static_cast<long long>(radius) * e + 32767) / 65535);
  }
  return scale_y ? scaling.scale_y(result) : result;
}

WheelPoint point_on_circle(int angle, int radius, const SurfaceScaling& scaling) {
  WheelPoint p;
  // The sine of A - 90 is minus the cosine of A, so angle 0 with radius 100 gives x = -100, the
  // left of the centre. Both sines are taken unscaled because each axis has its own fraction,
  // applied here once.
  p.x = scaling.scale_x(integer_sine(angle - 90, radius, scaling, false));
  p.y = clamp16(
      -static_cast<long long>(scaling.scale_y(integer_sine(angle, radius, scaling, false))));
  return p;
}

int position_magnitude(int position) {
  int m = position < 0 ? -position : position;
  return m % 21600;
}

int normalize_minutes(int minutes) {
  // The remainder keeps the sign of its operand, so -60 needs the added turn to become 21540.
  int m = minutes % 21600;
  if (m < 0) m += 21600;
  return m;
}

int drawing_angle(int position, int reference) {
  int d = normalize_minutes(reference) - position_magnitude(position);
  if (d < 0) d += 21600;
  // Half a degree is added to round to the nearest one. A difference of 21570 or more therefore
  // gives 360, not 0.
  d += 30;
  return d / 60;
}

int angle_1_to_360(int angle) {
  // Zero maps to 360 and -90 to 270.
  int a = angle % 360;
  if (a <= 0) a += 360;
  return a;
}

}  // namespace velmo::graphics
