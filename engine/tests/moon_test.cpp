// The Moon and its mean ascending node.
#include <gtest/gtest.h>

#include "engine/tests/test_julian.h"
#include "engine/velmengn.h"

namespace {

using velmo::testing::julian_of;

int wrap(int m) {
  return ((m % 21600) + 21600) % 21600;
}

TEST(MoonMinutes, NodeAtTheEpochOf1900) {
  JULIAN j = julian_of(2415020.0L);
  int16_t node = -1;
  MOON_MINUTES(&j, &node);
  EXPECT_EQ(node, 15550);  // trunc(259.183275 x 60)
}

TEST(MoonMinutes, NodeIsTheMeanNodeMovingBackward) {
  // Swiss Ephemeris 2.10 mean node at JD 2451545.0: 125.044516 deg = 7502.67'; the node is the
  // mean node in whole minutes (tolerance 1').
  JULIAN j = julian_of(2451545.0L);
  int16_t node = 0;
  MOON_MINUTES(&j, &node);
  EXPECT_NEAR(node, 7502, 1);
  // 360 degrees in 6798.363307 days backward: 3.177' a day, so 100 days move it 317.7'.
  JULIAN later = julian_of(2451645.0L);
  int16_t later_node = 0;
  MOON_MINUTES(&later, &later_node);
  EXPECT_NEAR(wrap(node - later_node), 318, 1);
}

TEST(MoonMinutes, LongitudeStaysInOneCircleAndMovesAboutThirteenDegreesADay) {
  int16_t node = 0;
  JULIAN j = julian_of(2415020.5L);
  int previous = MOON_MINUTES(&j, &node);
  for (long double jd = 2415021.5L; jd < 2488069.5L; jd += 1.0L) {
    j = julian_of(jd);
    const int minutes = MOON_MINUTES(&j, &node);
    ASSERT_GE(minutes, 0);
    ASSERT_LT(minutes, 21600);
    ASSERT_GE(node, 0);
    ASSERT_LT(node, 21600);
    // The Moon's daily motion lies between 11.8 and 15.4 degrees.
    const int step = wrap(minutes - previous);
    ASSERT_GT(step, 11 * 60) << "JD " << static_cast<double>(jd);
    ASSERT_LT(step, 16 * 60) << "JD " << static_cast<double>(jd);
    previous = minutes;
  }
}

TEST(MoonMinutes, ANullNodePointerIsAllowed) {
  JULIAN j = julian_of(2451545.0L);
  int16_t node = 0;
  EXPECT_EQ(MOON_MINUTES(&j, nullptr), MOON_MINUTES(&j, &node));
}

}  // namespace
