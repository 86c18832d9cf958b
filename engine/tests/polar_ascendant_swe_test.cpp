// The Ascendant beyond the polar circles against Swiss Ephemeris (swe_houses_armc): the point of
// the ecliptic that rises in the east, from 60° to 80° of latitude in both hemispheres over a
// whole day of sidereal time, within the minute the engine's angles agree to everywhere else.
#include <gtest/gtest.h>

#include <swephexp.h>

#include <cmath>
#include <cstdio>

#include "engine/engine_math.h"
#include "engine/engine_state.h"
#include "engine/velmengn.h"
#include "platform/test_support/test_environment.h"

namespace {

using velmo::engine::engine_state;
using velmo::engine::kPi;

double apart(double a, double b) {
  return std::fabs(std::remainder(a - b, 21600.0));
}

TEST(PolarAscendant, RisesInTheEastAsSwissEphemerisHasIt) {
  JULIAN j{};
  j.item[2] = 0.86;
  SETUP_OBLIQUITY(&j);
  const double eps = engine_state().obliquity_deg;
  double worst = 0;
  for (int lat : {60, 63, 66, 67, 68, 69, 70, 72, 75, 78, 80}) {
    for (char dir : {'N', 'S'}) {
      for (int sec = 13; sec < 86400; sec += 97) {
        // The engine's southern frame is 12 sidereal hours on; the true RAMC is 180° back.
        TIM st{static_cast<int16_t>(sec / 3600), static_cast<int16_t>(sec / 60 % 60),
               static_cast<int16_t>(sec % 60)};
        if (dir == 'S') st.hour = static_cast<int16_t>((st.hour + 12) % 24);
        DEG_MIN latitude{static_cast<int16_t>(lat), 10, dir};
        COMP_MED_COELI(&st);
        int asc = CALC_ASCENDANT(&latitude);
        if (dir == 'S') asc = (asc + 10800) % 21600;
        double armc = engine_state().ramc_rad * 180 / kPi;
        if (dir == 'S') armc = std::fmod(armc + 180, 360);
        const double geolat = (dir == 'S' ? -1 : 1) * (lat + 10 / 60.0);
        double cusps[13], ascmc[10];
        swe_houses_armc(armc, geolat, eps, 'E', cusps, ascmc);
        const double d = apart(asc, ascmc[0] * 60);
        if (d > worst) worst = d;
        ASSERT_LE(d, 1.0) << "latitude " << geolat << ", ARMC " << armc << ": ours " << asc
                          << "', Swiss Ephemeris " << ascmc[0] * 60 << "'";
      }
    }
  }
  std::printf("largest difference from Swiss Ephemeris %.2f'\n", worst);
}

// Tromsø, 69°39' N 18°57' E, 21 December 1985 at 11:00 UT: the Ascendant is 6°34' Pisces
// (Swiss Ephemeris; the engine's own sidereal time and mean obliquity put it 4' earlier), not
// the western point in Virgo; Equal House cusps follow it.
TEST(PolarAscendant, TromsoInDecember) {
  DATES date{12, 21, 1985}, noon{};
  TIM time{11, 0, 0}, gmt{};
  const int16_t after_noon = NOON_DATE(&date, &noon, &gmt, &time, 0, 0);
  JULIAN j;
  JULIAN_CALC(&noon, after_noon, gmt.minute, &j);
  DEG_MIN latitude{69, 39, 'N'}, longitude{18, 57, 'E'};
  TIM st{};
  SIDEREAL_TIME(&noon, after_noon, gmt.minute, &longitude, &st, 'N');
  SETUP_OBLIQUITY(&j);
  int16_t mc = COMP_MED_COELI(&st);
  int16_t asc = CALC_ASCENDANT(&latitude);
  EXPECT_NEAR(asc, 11 * 1800 + 6 * 60 + 34, 5) << asc;
  EQUAL_HOUSE_TABLE(&asc, &mc, 'N');
  int16_t cusps[13];
  GET_HOUSE_CUSPS(cusps);
  EXPECT_EQ(cusps[1], asc);
  EXPECT_EQ(cusps[7], (asc + 10800) % 21600);
}

}  // namespace
