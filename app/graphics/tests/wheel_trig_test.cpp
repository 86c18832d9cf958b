// Integer sine, points on the circle, drawing angles and printer scaling.
#include "app/graphics/wheel_trig.h"

#include <gtest/gtest.h>

namespace velmo::graphics {
namespace {

TEST(IntegerSine, SpecialAnglesAndReduction) {
  struct Case {
    int angle, radius, expected;
  } cases[] = {
      {90, 1000, 1000},    // the radius itself
      {-90, 1000, -1000},  // treated as 270
      {270, 1000, -1000},
      {450, 1000, 1000},  // reduced to 90
      {0, 1000, 0},
      {180, 1000, 0},
      {360, 1000, 0},
      // 91 degrees uses the table value of 89: (1000 * 65523 + 32767) / 65535 = 1000 (truncated)
      {91, 1000, (1000 * 65523 + 32767) / 65535},
      // 30 degrees: 33106 is the table's value (above 65535 * sin 30 = 32767.5)
      {30, 10000, (10000 * 33106 + 32767) / 65535},
      {210, 10000, (10000 * -33106 + 32767) / 65535},
      {-30, 10000, (10000 * -kSineTable[30] + 32767) / 65535},
      {81, 30000, (30000 * 64729 + 32767) / 65535},
  };
  for (const Case& c : cases)
    EXPECT_EQ(integer_sine(c.angle, c.radius), c.expected) << "angle " << c.angle;
  // The table is used as listed: 81 degrees is below 80.
  EXPECT_LT(integer_sine(81, 30000), integer_sine(80, 30000));
  EXPECT_EQ(integer_sine(91, 30000), integer_sine(89, 30000));
}

TEST(IntegerSine, ScaledAsYWhenAsked) {
  const SurfaceScaling s = scaling_for_resolution(120, 180);
  EXPECT_EQ(integer_sine(90, 100, s, true), 150);
  EXPECT_EQ(integer_sine(90, 100, s, false), 100);
}

TEST(DrawingAngle, ReferenceAtTheLeftAndNinetyBeforeItAtTheTop) {
  const int reference = 7758;  // 9 Leo 18
  EXPECT_EQ(drawing_angle(reference, reference), 0);
  const WheelPoint left = point_on_circle(drawing_angle(reference, reference), 500, {});
  EXPECT_EQ(left.x, -500);
  EXPECT_EQ(left.y, 0);

  const int before = reference - 5400;
  EXPECT_EQ(drawing_angle(before, reference), 90);
  const WheelPoint top = point_on_circle(90, 500, {});
  EXPECT_EQ(top.x, 0);
  EXPECT_EQ(top.y, -500);

  // Longitude runs counter-clockwise: 90 degrees after the reference is below the centre.
  EXPECT_EQ(drawing_angle(reference + 5400, reference), 270);
  EXPECT_EQ(point_on_circle(270, 500, {}).y, 500);
  // A retrograde body is drawn where its magnitude lies.
  EXPECT_EQ(drawing_angle(-before, reference), 90);
  // Half a degree rounds up.
  EXPECT_EQ(drawing_angle(reference - 30, reference), 1);
  EXPECT_EQ(drawing_angle(reference - 29, reference), 0);
  // Crossing 0 Aries.
  EXPECT_EQ(drawing_angle(21000, 600), 20);
}

TEST(SurfaceScaling, PrinterResolutions) {
  struct Case {
    int x, y;
    bool on;
    int xn, xd, yn, yd;
  } cases[] = {
      {300, 300, false, 1, 1, 1, 1},  // equal: unscaled
      {120, 180, true, 1, 1, 3, 2},   // y stretched by 3/2
      {72, 120, true, 3, 5, 1, 1},    {600, 300, true, 1, 2, 1, 1},
      {120, 240, false, 1, 1, 1, 1},   // a listed X with another Y keeps 1/1
      {200, 100, true, 20, 10, 1, 1},  // unlisted X: (X div 10)/(Y div 10)
      {200, 5, false, 1, 1, 1, 1},     // a zero divisor would follow: off
      {0, 300, false, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    const SurfaceScaling s = scaling_for_resolution(c.x, c.y);
    EXPECT_EQ(s.on, c.on) << c.x << "x" << c.y;
    if (!s.on) continue;
    EXPECT_EQ(s.x_num, c.xn) << c.x << "x" << c.y;
    EXPECT_EQ(s.x_den, c.xd) << c.x << "x" << c.y;
    EXPECT_EQ(s.y_num, c.yn) << c.x << "x" << c.y;
    EXPECT_EQ(s.y_den, c.yd) << c.x << "x" << c.y;
  }
  const SurfaceScaling s = scaling_for_resolution(120, 180);
  EXPECT_EQ(s.scale_y(200), 300);
  EXPECT_EQ(s.inverse_y(300), 200);
  EXPECT_EQ(s.scale_x(200), 200);
  const SurfaceScaling off = scaling_for_resolution(300, 300);
  EXPECT_EQ(off.scale_y(200), 200);
  // Large values do not wrap around.
  const SurfaceScaling wide = scaling_for_resolution(240, 72);
  EXPECT_EQ(wide.scale_x(20000), 32767);
}

}  // namespace
}  // namespace velmo::graphics
