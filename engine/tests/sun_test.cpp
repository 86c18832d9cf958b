// The Sun: its longitude in minutes and the state it leaves for the planets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/engine_state.h"
#include "engine/tests/test_julian.h"
#include "engine/velmengn.h"

namespace {

using velmo::engine::engine_state;
using velmo::testing::julian_of;

constexpr double kPi = 3.14159265358979323846;

TEST(SunMinutes, AtTheEpochOf1900) {
  JULIAN j = julian_of(2415020.0L);  // 1900 January 0.5, T = 0
  const int16_t minutes = SUN_MINUTES(&j);
  // Swiss Ephemeris 2.10 (geometric, of date, no nutation): 279.644412 deg = 16778.66'; the
  // engine truncates to whole minutes and its series is good to about a minute.
  EXPECT_NEAR(minutes, 16778, 1);
  // M = 358.47583 deg at T = 0, exactly as the series starts.
  EXPECT_NEAR(engine_state().sun_mean_anomaly, 358.47583 * kPi / 180, 1e-12);
  // Swiss Ephemeris 2.10: 0.9832690 AU; tolerance 3e-5 AU.
  EXPECT_NEAR(engine_state().sun_distance, 0.9832690, 3e-5);
}

TEST(SunMinutes, ResultIsTheStoredLongitudeTruncated) {
  for (long double jd = 2378496.5L; jd < 2488069.5L; jd += 365.2422L / 7 + 0.37L) {
    JULIAN j = julian_of(jd);
    const int16_t minutes = SUN_MINUTES(&j);
    const double lambda = engine_state().sun_longitude;
    ASSERT_GE(lambda, 0) << "JD " << static_cast<double>(jd);
    ASSERT_LT(lambda, 2 * kPi) << "JD " << static_cast<double>(jd);
    ASSERT_EQ(minutes, static_cast<int>(lambda * 10800 / kPi)) << "JD " << static_cast<double>(jd);
    // The distance stays between perihelion and aphelion.
    ASSERT_GT(engine_state().sun_distance, 0.9830);
    ASSERT_LT(engine_state().sun_distance, 1.0170);
  }
}

TEST(SunMinutes, SameInstantLeavesTheSameState) {
  JULIAN first = julian_of(2447892.5L);
  JULIAN other = julian_of(2451545.0L);
  const int16_t a = SUN_MINUTES(&first);
  const double longitude = engine_state().sun_longitude;
  const double distance = engine_state().sun_distance;
  const double anomaly = engine_state().sun_mean_anomaly;
  SUN_MINUTES(&other);
  EXPECT_NE(engine_state().sun_longitude, longitude);
  EXPECT_EQ(SUN_MINUTES(&first), a);
  EXPECT_EQ(engine_state().sun_longitude, longitude);
  EXPECT_EQ(engine_state().sun_distance, distance);
  EXPECT_EQ(engine_state().sun_mean_anomaly, anomaly);
  EXPECT_EQ(SUN_MINUTES(&first), a);
  EXPECT_EQ(engine_state().sun_longitude, longitude);
  EXPECT_EQ(engine_state().sun_distance, distance);
}

TEST(SunMinutes, MovesAboutADegreeADay) {
  JULIAN j = julian_of(2451545.0L);
  const int16_t today = SUN_MINUTES(&j);
  j = julian_of(2451546.0L);
  const int16_t tomorrow = SUN_MINUTES(&j);
  // Early January the Sun moves 61.2' a day.
  EXPECT_NEAR(tomorrow - today, 61, 1);
}

}  // namespace
