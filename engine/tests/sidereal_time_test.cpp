// Obliquity, sidereal time and the chart angles (RAMC, Medium Coeli, Ascendant).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine_math.h"
#include "engine/engine_state.h"
#include "engine/sidereal.h"
#include "engine/velmengn.h"

namespace {

using velmo::engine::engine_state;
using velmo::engine::kPi;

constexpr double kDegree = kPi / 180;

DATES date(int year, int month, int day) {
  return DATES{static_cast<int16_t>(month), static_cast<int16_t>(day), static_cast<int16_t>(year)};
}
TIM tim(int h, int m, int s) {
  return TIM{static_cast<int16_t>(h), static_cast<int16_t>(m), static_cast<int16_t>(s)};
}
DEG_MIN coord(int d, int m, char dir) {
  return DEG_MIN{static_cast<int16_t>(d), static_cast<int16_t>(m), dir};
}
int seconds_of(const TIM& t) {
  return (t.hour * 60 + t.minute) * 60 + t.second;
}

void set_obliquity_for(double centuries) {
  JULIAN j{};
  j.item[2] = centuries;
  SETUP_OBLIQUITY(&j);
}

TEST(SetupObliquity, CubicInCenturiesSince1900) {
  set_obliquity_for(0);
  EXPECT_DOUBLE_EQ(engine_state().obliquity_deg, 23.45229444);
  set_obliquity_for(1);
  EXPECT_DOUBLE_EQ(engine_state().obliquity_deg, 23.45229444 - 46.84909 / 3600);
  const auto& s = engine_state();
  double e = s.obliquity_deg * kDegree;
  EXPECT_DOUBLE_EQ(s.sin_obliquity, std::sin(e));
  EXPECT_DOUBLE_EQ(s.cos_obliquity, std::cos(e));
  EXPECT_DOUBLE_EQ(s.tan_obliquity, std::tan(e));
}

// Astronomical Almanac: GMST at 2000 January 1, 0h UT = 6h 39m 52.2707s. The pocket-calculator
// method agrees to about 0.1 s; allowed 1 s.
TEST(GreenwichSidereal, ZeroHourValueAgreesWithTheAlmanac) {
  double expected = 6 + 39 / 60.0 + 52.2707 / 3600;
  double ours =
      velmo::engine::hours_into_day(velmo::engine::greenwich_sidereal_0h(date(2000, 1, 1)));
  EXPECT_NEAR(ours, expected, 1.0 / 3600) << "difference " << (ours - expected) * 3600 << " s";
}

// The engine's clock runs at 1.0027777 sidereal hours an hour: 23 hours later the sidereal time
// is 23h 03m 50.0s further on (a true sidereal rate would give 23h 03m 46.7s).
TEST(SiderealTime, ClockRateIs1Point0027777) {
  DATES noon = date(1990, 6, 15);
  DEG_MIN greenwich = coord(0, 0, 'E');
  TIM a, b;
  SIDEREAL_TIME(&noon, 0, 0, &greenwich, &a, 'N');
  SIDEREAL_TIME(&noon, 23, 0, &greenwich, &b, 'N');
  int diff = (seconds_of(b) - seconds_of(a) + 86400) % 86400;
  EXPECT_NEAR(diff, (23 * 3600 + 3 * 60 + 50) % 86400, 1);
}

// Astronomical Almanac: GMST at 2000 January 1, 12h UT = 18h 41m 50.55s. The fast clock adds
// 1.7 s over the 12 hours from 0h; allowed 3 s.
TEST(SiderealTime, NoonValueAgreesWithTheAlmanacWithinTheFastClock) {
  DATES noon = date(2000, 1, 1);
  DEG_MIN greenwich = coord(0, 0, 'W');
  TIM st;
  SIDEREAL_TIME(&noon, 0, 0, &greenwich, &st, 'N');
  int expected = 18 * 3600 + 41 * 60 + 50;
  EXPECT_NEAR(seconds_of(st), expected, 3) << st.hour << ":" << st.minute << ":" << st.second;
}

TEST(SiderealTime, LongitudeAndHemisphereShiftTheTime) {
  DATES noon = date(1985, 3, 10);
  DEG_MIN zero = coord(0, 0, 'E');
  TIM base;
  SIDEREAL_TIME(&noon, 5, 17, &zero, &base, 'N');
  struct Case {
    DEG_MIN longitude;
    char hemisphere;
    int shift_seconds;
  } const cases[] = {
      {coord(75, 0, 'W'), 'N', -5 * 3600},
      {coord(75, 0, 'w'), 'n', -5 * 3600},
      {coord(7, 30, 'E'), 'N', 30 * 60},
      {coord(7, 30, 'e'), 'N', 30 * 60},
      {coord(0, 0, 'E'), 'S', 12 * 3600},
      {coord(0, 0, 'E'), 's', 12 * 3600},
      {coord(120, 15, 'E'), 'S', 8 * 3600 + 60 + 12 * 3600},
      // The longitude is turned into time in 32-bit reals: 1°03' gives 4m 11s, not 4m 12s.
      {coord(1, 3, 'E'), 'N', 4 * 60 + 11},
      {coord(8, 5, 'W'), 'N', -(32 * 60 + 19)},
  };
  for (const Case& c : cases) {
    DEG_MIN lon = c.longitude;
    TIM st;
    SIDEREAL_TIME(&noon, 5, 17, &lon, &st, c.hemisphere);
    int diff = ((seconds_of(st) - seconds_of(base)) % 86400 + 86400) % 86400;
    EXPECT_EQ(diff, ((c.shift_seconds % 86400) + 86400) % 86400)
        << lon.degrees << "°" << lon.minutes << "' " << lon.direction << " " << c.hemisphere;
    EXPECT_TRUE(st.hour >= 0 && st.hour <= 23 && st.minute >= 0 && st.minute <= 59 &&
                st.second >= 0 && st.second <= 59);
  }
}

TEST(SiderealTime, BadArgumentsStayInRange) {
  for (int v : {INT16_MIN, -1, 32767}) {
    DATES noon = date(v, v, v);
    DEG_MIN lon = coord(v, v, 'E');
    TIM st;
    SIDEREAL_TIME(&noon, static_cast<int16_t>(v), static_cast<int16_t>(v), &lon, &st, 'S');
    EXPECT_TRUE(st.hour >= 0 && st.hour <= 23 && st.minute >= 0 && st.minute <= 59 &&
                st.second >= 0 && st.second <= 59);
  }
}

TEST(Sidereal2Angular, FifteenDegreesAnHourWithTheRemainderInSecondsOfTime) {
  TIM st = tim(6, 3, 7);
  int16_t degrees, minutes, remainder;
  SIDEREAL_2_ANGULAR(&st, &degrees, &minutes, &remainder);
  EXPECT_EQ(degrees, 90);
  EXPECT_EQ(minutes, 46);
  EXPECT_EQ(remainder, 3);
}

TEST(CompMedCoeli, QuarterPointsAndTheSameHalfAsTheRamc) {
  set_obliquity_for(0.9);
  struct Case {
    TIM st;
    int mc;
    double ramc;
  } const cases[] = {
      {tim(0, 0, 0), 0, 0},
      {tim(6, 0, 0), 5400, kPi / 2},
      {tim(12, 0, 0), 10800, kPi},
      {tim(18, 0, 0), 16200, 3 * kPi / 2},
  };
  for (const Case& c : cases) {
    TIM st = c.st;
    EXPECT_EQ(COMP_MED_COELI(&st), c.mc) << st.hour;
    EXPECT_NEAR(engine_state().ramc_rad, c.ramc, 1e-12) << st.hour;
  }
  // Every sidereal time: the MC lies within 3° of the RAMC, on the same side.
  for (int s = 0; s < 86400; s += 97) {
    TIM st = tim(s / 3600, s / 60 % 60, s % 60);
    int mc = COMP_MED_COELI(&st);
    ASSERT_TRUE(mc >= 0 && mc < 21600);
    double ramc_min = engine_state().ramc_rad * 10800 / kPi;
    double apart = std::fabs(mc - ramc_min);
    if (apart > 10800) apart = 21600 - apart;
    ASSERT_LT(apart, 3 * 60) << s;
  }
}

// The RAMC takes the remainder (seconds of time below 4, each 15") as arc seconds.
TEST(CompMedCoeli, RemainderIsAddedAsArcSeconds) {
  set_obliquity_for(0.9);
  TIM st = tim(1, 2, 3);
  COMP_MED_COELI(&st);
  EXPECT_NEAR(engine_state().ramc_rad, (15 + 30 / 60.0 + 3 / 3600.0) * kDegree, 1e-15);
}

TEST(CalcAscendant, SpecialCaseAndTheStoredLatitude) {
  set_obliquity_for(0.9);
  TIM st = tim(0, 0, 0);
  COMP_MED_COELI(&st);
  DEG_MIN equator = coord(0, 0, 'N');
  EXPECT_EQ(CALC_ASCENDANT(&equator), 5400);
  DEG_MIN lat = coord(40, 43, 'S');
  CALC_ASCENDANT(&lat);
  EXPECT_DOUBLE_EQ(engine_state().tan_latitude, std::tan((40 + 43 / 60.0) * kDegree));
}

// The Ascendant is the ecliptic point rising in the east: for a RAMC r and latitude phi it is
// atan2(cos r, -(sin r cos e + tan phi sin e)). Checked against that closed form, in whole minutes.
TEST(CalcAscendant, MatchesTheRisingPointOverTheDay) {
  set_obliquity_for(0.9);
  const auto& s = engine_state();
  for (int lat : {0, 23, 40, 51, 60}) {
    DEG_MIN latitude = coord(lat, 0, 'N');
    for (int sec = 0; sec < 86400; sec += 613) {
      TIM st = tim(sec / 3600, sec / 60 % 60, sec % 60);
      COMP_MED_COELI(&st);
      int asc = CALC_ASCENDANT(&latitude);
      ASSERT_TRUE(asc >= 0 && asc < 21600);
      double r = s.ramc_rad;
      double expected = std::atan2(std::cos(r), -(std::sin(r) * s.cos_obliquity +
                                                  std::tan(lat * kDegree) * s.sin_obliquity));
      double exp_min = std::fmod(expected * 10800 / kPi + 21600, 21600);
      double diff = std::remainder(asc - exp_min, 21600);
      ASSERT_NEAR(diff, 0, 1.0) << "lat " << lat << " sidereal s " << sec;
    }
  }
}

TEST(RightAscRadsToSidTime, HoursMinutesSecondsOfTheArc) {
  TIM st;
  EXPECT_EQ(RIGHT_ASC_RADS_TO_SID_TIME(1.0, &st), &st);
  EXPECT_EQ(st.hour, 3);  // 3.8197186 h
  EXPECT_EQ(st.minute, 49);
  EXPECT_EQ(st.second, 10);
  RIGHT_ASC_RADS_TO_SID_TIME(std::nan(""), &st);
  EXPECT_EQ(st.hour, 0);
}

}  // namespace
