// The wheel's integer trigonometry: the sine table, points on a circle, drawing angles, and the
// correction for surfaces whose horizontal and vertical resolutions differ.
//
// A drawing angle is a whole number of degrees: 0 at the left of the centre, 90 above it, growing
// clockwise on the screen. Positions are arc minutes 0..21599; a negative one is retrograde.
#pragma once

#include <array>
#include <cstdint>

namespace velmo::graphics {

// 65535 x sin for whole degrees 0..89. The wheel's geometry is defined by these values (they are
// not an exact sine: 10..80 degrees run a little high and 81 is below 80).
extern const std::array<std::uint16_t, 90> kSineTable;

// Multipliers that stretch x or y on a printer whose two resolutions differ. Off means every
// scaling leaves the value unchanged.
struct SurfaceScaling {
  bool on = false;
  std::int16_t x_num = 1, x_den = 1;
  std::int16_t y_num = 1, y_den = 1;

  int scale_x(int v) const;
  int scale_y(int v) const;
  int inverse_x(int v) const;
  int inverse_y(int v) const;
};

// Scaling for a printer with X by Y dots per inch (the known pairs have fixed multipliers; other
// X values use (X div 10)/(Y div 10) across). Equal resolutions, or values too small to give a
// usable multiplier, switch scaling off.
SurfaceScaling scaling_for_resolution(int x_dpi, int y_dpi);

// r x sin(angle degrees) through the table, rounded as the wheel always did; scaled as a y value
// when scale_y is set.
int integer_sine(int angle, int radius, const SurfaceScaling& scaling, bool scale_y = false);
inline int integer_sine(int angle, int radius) {
  return integer_sine(angle, radius, SurfaceScaling{}, false);
}

struct WheelPoint {
  int x = 0;
  int y = 0;
};

// The point at drawing angle `angle` on a circle of `radius` around the origin:
// x = -r cos A, y = -r sin A (y grows downwards).
WheelPoint point_on_circle(int angle, int radius, const SurfaceScaling& scaling);

// Drawing angle (0..360, 360 behaving as 0) of a position against the reference (the
// Ascendant, plus any shift), both in arc minutes.
int drawing_angle(int position, int reference);

// A position brought into 0..21599 (its magnitude for a retrograde one).
int position_magnitude(int position);
// Brings an arc-minute value into 0..21599.
int normalize_minutes(int minutes);
// Brings an angle into 1..360 (the range the label placement tests neighbours in).
int angle_1_to_360(int angle);

}  // namespace velmo::graphics
