// House cusps against Swiss Ephemeris (libswe, swe_houses_armc) for the same RAMC and obliquity.
//
// Our cusps are whole minutes and some systems are approximations (Placidus stops its iteration
// at 0.000174 radians of right ascension), so each system has a small tolerance in minutes of
// arc; the largest difference seen per system is printed.
#include <gtest/gtest.h>

#include <swephexp.h>

#include <array>
#include <cmath>
#include <cstdio>

#include "engine/engine_math.h"
#include "engine/engine_state.h"
#include "engine/velmengn.h"
#include "platform/test_support/test_environment.h"

namespace {

using velmo::engine::engine_state;
using velmo::engine::kPi;

TIM tim(int h, int m, int s) {
  return TIM{static_cast<int16_t>(h), static_cast<int16_t>(m), static_cast<int16_t>(s)};
}

struct System {
  const char* name;
  char swe_code;
  double tolerance;  // minutes of arc
  void (*run)(int16_t* asc, int16_t* mc, const DEG_MIN& latitude);
};

const System kSystems[] = {
    {"Equal House", 'E', 1.0,
     [](int16_t* a, int16_t* m, const DEG_MIN& l) { EQUAL_HOUSE_TABLE(a, m, l.direction); }},
    {"Koch", 'K', 1.0,
     [](int16_t* a, int16_t* m, const DEG_MIN& l) { KOCH_HOUSE_TABLE(a, m, l.direction); }},
    {"Placidus", 'P', 2.0,
     [](int16_t* a, int16_t* m, const DEG_MIN& l) { PLACIDUS_HOUSE_TABLE(a, m, l.direction); }},
    {"M House", 'D', 1.0,  // Swiss Ephemeris "equal houses from the MC"
     [](int16_t* a, int16_t* m, const DEG_MIN& l) { M_HOUSE(a, m, l.direction); }},
    {"Campanus", 'C', 1.0,
     [](int16_t* a, int16_t* m, const DEG_MIN& l) {
       DO_COMPANUS_HOUSES(a, m, l.degrees, l.minutes, l.direction);
     }},
    {"Regiomontanus", 'R', 1.0,
     [](int16_t* a, int16_t* m, const DEG_MIN& l) { DO_REGIOMONT_HOUSES(a, m, l.direction); }},
    {"Morinus", 'M', 1.0,
     [](int16_t* a, int16_t* m, const DEG_MIN& l) { DO_MORINUS_HOUSES(a, m, l.direction); }},
};

// Minutes apart on the circle.
double apart(double a, double b) {
  return std::fabs(std::remainder(a - b, 21600.0));
}

TEST(HousesAgainstSwissEphemeris, CuspsAgreeWithinEachSystemsTolerance) {
  JULIAN j{};
  j.item[2] = 0.9;
  SETUP_OBLIQUITY(&j);
  const double eps = engine_state().obliquity_deg;
  const int latitudes[] = {0, 12, 23, 35, 41, 48, 52, 58, 62, 65};
  for (const System& system : kSystems) {
    double worst = 0;
    for (int lat : latitudes) {
      for (char dir : {'N', 'S'}) {
        for (int sec = 17; sec < 86400; sec += 1201) {
          // The engine's southern frame is 12 sidereal hours on; the true RAMC is 180° back.
          TIM st = tim(sec / 3600, sec / 60 % 60, sec % 60);
          if (dir == 'S') st.hour = static_cast<int16_t>((st.hour + 12) % 24);
          DEG_MIN latitude{static_cast<int16_t>(lat), 20, dir};
          int16_t mc = COMP_MED_COELI(&st);
          int16_t asc = CALC_ASCENDANT(&latitude);
          double armc = engine_state().ramc_rad * 180 / kPi;
          if (dir == 'S') armc = std::fmod(armc + 180, 360);
          try {
            system.run(&asc, &mc, latitude);
          } catch (const velmo::engine::MathAbort&) {
            continue;  // Koch and Placidus beyond their domain
          }
          std::array<int16_t, 13> ours;
          GET_HOUSE_CUSPS(ours.data());

          double geolat = (dir == 'S' ? -1 : 1) * (lat + 20 / 60.0);
          double cusps[13], ascmc[10];
          swe_houses_armc(armc, geolat, eps, system.swe_code, cusps, ascmc);
          EXPECT_LE(apart(asc, ascmc[0] * 60), 1.0) << "Ascendant, lat " << geolat;
          EXPECT_LE(apart(mc, ascmc[1] * 60), 1.0) << "MC, lat " << geolat;
          for (int i = 1; i <= 12; ++i) {
            double d = apart(ours[i], cusps[i] * 60);
            if (d > worst) worst = d;
            EXPECT_LE(d, system.tolerance)
                << system.name << " cusp " << i << " lat " << geolat << " ARMC " << armc
                << ": ours " << ours[i] << "', Swiss Ephemeris " << cusps[i] * 60
                << "', difference " << d << "'";
          }
        }
      }
    }
    std::printf("%-14s largest difference from Swiss Ephemeris %.2f'\n", system.name, worst);
  }
  velmo::testing::recorded_messages().clear();
  engine_state().last_error = 0;
}

}  // namespace
