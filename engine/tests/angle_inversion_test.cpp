// From a known angle or cusp back to the RAMC, and from there to the birth's local clock time.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "engine/engine_math.h"
#include "engine/engine_state.h"
#include "engine/velmengn.h"
#include "platform/test_support/test_environment.h"

namespace {

using velmo::engine::engine_state;
using velmo::engine::kPi;
using velmo::engine::kTwoPi;
using velmo::engine::MathAbort;

constexpr double kArcMinute = kPi / 10800;

TIM tim(int h, int m, int s = 0) {
  return TIM{static_cast<int16_t>(h), static_cast<int16_t>(m), static_cast<int16_t>(s)};
}
DEG_MIN coord(int d, int m, char dir) {
  return DEG_MIN{static_cast<int16_t>(d), static_cast<int16_t>(m), dir};
}
DATES date(int year, int month, int day) {
  return DATES{static_cast<int16_t>(month), static_cast<int16_t>(day), static_cast<int16_t>(year)};
}

// Radians apart on the circle.
double ramc_apart(double a, double b) {
  return std::fabs(std::remainder(a - b, kTwoPi));
}

const char* const kSystemNames[] = {"Equal House", "Koch",          "Placidus", "M House",
                                    "Campanus",    "Regiomontanus", "Morinus"};

// A house system's cusp table, as the chart calculation calls it.
void run_system(int system, int16_t* asc, int16_t* mc, const DEG_MIN& lat) {
  switch (system) {
    case 0:
      EQUAL_HOUSE_TABLE(asc, mc, lat.direction);
      break;
    case 1:
      KOCH_HOUSE_TABLE(asc, mc, lat.direction);
      break;
    case 2:
      PLACIDUS_HOUSE_TABLE(asc, mc, lat.direction);
      break;
    case 3:
      M_HOUSE(asc, mc, lat.direction);
      break;
    case 4:
      DO_COMPANUS_HOUSES(asc, mc, lat.degrees, lat.minutes, lat.direction);
      break;
    case 5:
      DO_REGIOMONT_HOUSES(asc, mc, lat.direction);
      break;
    case 6:
      DO_MORINUS_HOUSES(asc, mc, lat.direction);
      break;
  }
}

// The angle or cusp `index` (1-based angle list) of a system at a RAMC, as a chart computed at
// that RAMC has it: the MC through the sidereal time, then the Ascendant and the cusp table.
int angle_at(double ramc, int system, int index, const DEG_MIN& latitude) {
  TIM st;
  RIGHT_ASC_RADS_TO_SID_TIME(ramc, &st);
  int16_t mc = COMP_MED_COELI(&st);
  engine_state().ramc_rad = ramc;
  DEG_MIN l = latitude;
  int16_t asc = CALC_ASCENDANT(&l);
  run_system(system, &asc, &mc, latitude);
  std::array<int16_t, 13> c;
  GET_HOUSE_CUSPS(c.data());
  switch (index) {
    case 13:
      return asc;
    case 14:
      return (asc + 10800) % 21600;
    case 15:
      return mc;
    case 16:
      return (mc + 10800) % 21600;
    default:
      return c[index];
  }
}

class AngleInversion : public ::testing::Test {
 protected:
  void SetUp() override {
    JULIAN j{};
    j.item[2] = 0.9;
    SETUP_OBLIQUITY(&j);
    SET_QUIT(0);
  }
  void TearDown() override { SET_QUIT(0); }
};

TEST_F(AngleInversion, MedCoeliToRamcAtTheQuarterPoints) {
  EXPECT_EQ(MIN_MEDCOELI_TO_RAMC(0), 0.0);
  EXPECT_DOUBLE_EQ(MIN_MEDCOELI_TO_RAMC(5400), kPi / 2);
  EXPECT_DOUBLE_EQ(MIN_MEDCOELI_TO_RAMC(10800), kPi);  // tangent 0, still the far half
  EXPECT_DOUBLE_EQ(MIN_MEDCOELI_TO_RAMC(16200), 3 * kPi / 2);
}

// COMP_MED_COELI and MIN_MEDCOELI_TO_RAMC undo each other to within the MC's whole minute.
TEST_F(AngleInversion, MedCoeliToRamcInvertsCompMedCoeli) {
  for (int sec = 0; sec < 86400; sec += 37) {
    TIM st = tim(sec / 3600, sec / 60 % 60, sec % 60);
    int16_t mc = COMP_MED_COELI(&st);
    double ramc = engine_state().ramc_rad;
    double back = MIN_MEDCOELI_TO_RAMC(mc);
    ASSERT_LE(ramc_apart(back, ramc), 1.1 * kArcMinute) << "sidereal s " << sec << " mc " << mc;
  }
}

// For every system, cusp, latitude and sidereal time: the cusp that the system's table gives
// comes back to the RAMC that produced it. Angles are whole minutes, so the RAMC comes back to
// within the span over which the cusp keeps its minute (the search stops on the cusp's own
// minute), and the table recomputed at the found RAMC gives the same cusp.
TEST_F(AngleInversion, EveryCuspComesBackToItsRamc) {
  const DEG_MIN latitudes[] = {coord(0, 0, 'N'),   coord(23, 26, 'N'), coord(40, 43, 'N'),
                               coord(51, 30, 'N'), coord(33, 52, 'S'), coord(45, 0, 's')};
  const TIM sidereal[] = {tim(0, 47, 13),  tim(3, 10, 0),  tim(7, 45, 12),
                          tim(11, 59, 30), tim(15, 20, 5), tim(21, 7, 33)};
  std::map<std::string, double> worst;
  for (int system = 0; system < 7; ++system) {
    for (const DEG_MIN& lat : latitudes) {
      for (const TIM& st0 : sidereal) {
        TIM st = st0;
        DEG_MIN l = lat;
        int16_t mc = COMP_MED_COELI(&st);
        int16_t asc = CALC_ASCENDANT(&l);
        const double ramc = engine_state().ramc_rad;
        run_system(system, &asc, &mc, lat);
        std::array<int16_t, 13> cusps;
        GET_HOUSE_CUSPS(cusps.data());
        for (int k = 1; k <= 12; ++k) {
          double found =
              HOUSE_TO_RAMC(static_cast<int16_t>(k), cusps[k], &l, static_cast<int16_t>(system));
          ASSERT_TRUE(found >= 0 && found < kTwoPi);
          double off = ramc_apart(found, ramc);
          double& w = worst[kSystemNames[system]];
          if (off > w) w = off;
          // The chart at the found RAMC has the same cusp.
          int again = angle_at(found, system, k, lat);
          int d = std::abs(((again - cusps[k]) % 21600 + 32400) % 21600 - 10800);
          EXPECT_LE(d, 2) << kSystemNames[system] << " cusp " << k << " lat " << lat.degrees
                          << lat.direction << " sidereal " << st0.hour << ":" << st0.minute
                          << " cusp " << cusps[k] << " again " << again;
          EXPECT_LE(off, 2 * kArcMinute)
              << kSystemNames[system] << " cusp " << k << " lat " << lat.degrees << lat.direction
              << " sidereal " << st0.hour << ":" << st0.minute << " RAMC off by "
              << off / kArcMinute << "'";
        }
      }
    }
  }
  for (const auto& [name, w] : worst)
    std::printf("%-14s largest RAMC difference %.2f'\n", name.c_str(), w / kArcMinute);
}

TEST_F(AngleInversion, TheFourAnglesWhateverTheSystem) {
  for (const DEG_MIN& lat : {coord(40, 43, 'N'), coord(33, 52, 'S')}) {
    for (int system = 0; system < 7; ++system) {
      TIM st = tim(9, 31, 40);
      DEG_MIN l = lat;
      int16_t mc = COMP_MED_COELI(&st);
      int16_t asc = CALC_ASCENDANT(&l);
      const double ramc = engine_state().ramc_rad;
      run_system(system, &asc, &mc, lat);  // flips the angles for the south
      const struct {
        int index, longitude;
      } angles[] = {{13, asc}, {14, (asc + 10800) % 21600}, {15, mc}, {16, (mc + 10800) % 21600}};
      for (const auto& a : angles) {
        double found =
            HOUSE_TO_RAMC(static_cast<int16_t>(a.index), static_cast<int16_t>(a.longitude), &l,
                          static_cast<int16_t>(system));
        EXPECT_LE(ramc_apart(found, ramc), 2 * kArcMinute)
            << "angle " << a.index << " system " << system << " " << lat.direction;
      }
    }
  }
}

// M House cusp k lies at MC + 90° + (k - 1) × 30° for k = 1..9 and MC + 30°, 60° for 11 and 12;
// the inversion puts the MC back accordingly.
TEST_F(AngleInversion, MHouseCuspsGiveTheirMediumCoeli) {
  for (int k = 1; k <= 12; ++k) {
    int mc = 4321;
    int16_t a = 0, m = static_cast<int16_t>(mc);
    M_HOUSE(&a, &m, 'N');
    std::array<int16_t, 13> c;
    GET_HOUSE_CUSPS(c.data());
    DEG_MIN lat = coord(48, 0, 'N');
    double found = HOUSE_TO_RAMC(static_cast<int16_t>(k), c[k], &lat, 3);
    EXPECT_NEAR(found, MIN_MEDCOELI_TO_RAMC(static_cast<int16_t>(mc)), 1e-12) << "cusp " << k;
  }
}

TEST_F(AngleInversion, SetQuitStopsTheSearchAtItsStart) {
  DEG_MIN lat = coord(40, 0, 'N');
  const int a = 9000;  // start: a - 90°
  SET_QUIT(1);
  double stopped = HOUSE_TO_RAMC(13, a, &lat, 2);
  EXPECT_DOUBLE_EQ(stopped, a * kArcMinute - kPi / 2);
  SET_QUIT(0);
  double searched = HOUSE_TO_RAMC(13, a, &lat, 2);
  EXPECT_GT(ramc_apart(searched, stopped), 10 * kArcMinute);
  DEG_MIN l = lat;
  engine_state().ramc_rad = searched;
  EXPECT_EQ(CALC_ASCENDANT(&l), a);
}

// Near the polar circle the Ascendant and the cusps move up to several times as fast as the
// RAMC and sweep through Aries in a few degrees of RAMC; the searches still settle on the target
// minute, in both hemispheres.
TEST_F(AngleInversion, SearchesSettleUpToThePolarCircle) {
  int failures = 0;
  for (const DEG_MIN& lat : {coord(56, 0, 'N'), coord(60, 30, 'S'), coord(64, 0, 'N'),
                             coord(66, 20, 'N'), coord(66, 20, 'S')}) {
    for (int a = 0; a < 21600; a += 433) {
      for (int index : {1, 2, 3, 11, 12, 13, 14, 15}) {
        for (int system : {0, 1, 2, 4, 5, 6}) {
          DEG_MIN l = lat;
          double r = HOUSE_TO_RAMC(static_cast<int16_t>(index), static_cast<int16_t>(a), &l,
                                   static_cast<int16_t>(system));
          ASSERT_TRUE(r >= 0 && r < kTwoPi);
          int got = angle_at(r, system, index, lat);
          int off = std::abs(((got - a) % 21600 + 32400) % 21600 - 10800);
          if (off > 2 && ++failures <= 10)
            ADD_FAILURE() << kSystemNames[system] << " angle " << index << " at " << lat.degrees
                          << "°" << lat.minutes << "'" << lat.direction << ": target " << a
                          << ", found RAMC gives " << got;
        }
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST_F(AngleInversion, UnknownAnglesAndSystemsGiveZero) {
  DEG_MIN lat = coord(40, 0, 'N');
  for (int16_t index : {int16_t{0}, int16_t{-1}, int16_t{17}, int16_t{32767}})
    EXPECT_EQ(HOUSE_TO_RAMC(index, 1000, &lat, 2), 0.0) << index;
  for (int16_t system : {int16_t{7}, int16_t{-1}, int16_t{32767}})
    EXPECT_EQ(HOUSE_TO_RAMC(2, 1000, &lat, system), 0.0) << system;
  // The angles themselves do not depend on the system.
  EXPECT_GT(HOUSE_TO_RAMC(15, 1000, &lat, 99), 0.0);
}

TEST_F(AngleInversion, BadValuesNeverHang) {
  for (int16_t v : {int16_t{INT16_MIN}, int16_t{-1}, int16_t{21600}, int16_t{INT16_MAX}}) {
    DEG_MIN lat = coord(v, v, 'S');
    for (int16_t index = 1; index <= 16; ++index) {
      for (int16_t system = 0; system < 7; ++system) {
        try {
          double r = HOUSE_TO_RAMC(index, v, &lat, system);
          ASSERT_TRUE(r >= 0 && r <= kTwoPi);
        } catch (const MathAbort&) {
        }
      }
    }
  }
  // A broken obliquity makes every formula NaN; the searches still end.
  auto& s = engine_state();
  const double saved = s.cos_obliquity;
  s.cos_obliquity = std::nan("");
  DEG_MIN lat = coord(40, 0, 'N');
  for (int16_t system = 0; system < 7; ++system) {
    for (int16_t index = 1; index <= 16; ++index) {
      try {
        (void)HOUSE_TO_RAMC(index, 5000, &lat, system);
        DATES noon = date(1990, 1, 1);
        DEG_MIN lon = coord(10, 0, 'E');
        TIM t;
        HS_MIN_TO_TIM(&noon, &t, &lon, &lat, 5000, system, index, 5, 0);
        ASSERT_TRUE(t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59);
      } catch (const MathAbort&) {
      }
    }
  }
  s.cos_obliquity = saved;
  s.last_error = 0;
  velmo::testing::recorded_messages().clear();
}

// A birth computed the way the chart calculation does it, and its angles solved back for the
// local clock time.
struct Birth {
  const char* place;
  DATES local_date;
  TIM local_time;
  int zone_hours, zone_minutes;
  DEG_MIN longitude, latitude;
};

const Birth kBirths[] = {
    {"New York, Greenwich morning", date(1990, 1, 1), tim(3, 0), 5, 0, coord(74, 0, 'W'),
     coord(40, 43, 'N')},
    {"New York, Greenwich afternoon", date(1990, 1, 1), tim(10, 30), 5, 0, coord(74, 0, 'W'),
     coord(40, 43, 'N')},
    {"Tehran, zone -3 h 30 min", date(1985, 6, 20), tim(14, 20), -3, 30, coord(51, 25, 'E'),
     coord(35, 41, 'N')},
    {"Tehran, small hours", date(1985, 6, 20), tim(2, 5), -3, 30, coord(51, 25, 'E'),
     coord(35, 41, 'N')},
    {"Sydney", date(1978, 10, 7), tim(5, 45), -10, 0, coord(151, 13, 'E'), coord(33, 52, 'S')},
    {"Sydney, evening", date(1978, 10, 7), tim(21, 12), -10, 0, coord(151, 13, 'E'),
     coord(33, 52, 'S')},
    {"Buenos Aires", date(2001, 3, 15), tim(22, 10), 3, 0, coord(58, 27, 'W'), coord(34, 36, 'S')},
    {"Delhi, zone -5 h 30 min", date(1969, 8, 15), tim(0, 5), -5, 30, coord(77, 13, 'E'),
     coord(28, 37, 'N')},
    {"London", date(1955, 2, 24), tim(19, 15), 0, 0, coord(0, 7, 'W'), coord(51, 30, 'N')},
};

TEST_F(AngleInversion, HsMinToTimGivesBackTheBirthTime) {
  const struct {
    int system, index;
  } angles[] = {{2, 13}, {2, 15}, {2, 11}, {2, 2},  {1, 12}, {1, 3}, {0, 1}, {0, 16},
                {3, 1},  {3, 5},  {4, 3},  {4, 14}, {5, 11}, {5, 9}, {6, 1}, {6, 10}};
  for (const Birth& b : kBirths) {
    for (const auto& a : angles) {
      DATES local = b.local_date, noon;
      TIM local_time = b.local_time, gmt;
      DEG_MIN lon = b.longitude, lat = b.latitude;
      int after_noon =
          NOON_DATE(&local, &noon, &gmt, &local_time, static_cast<int16_t>(b.zone_hours),
                    static_cast<int16_t>(b.zone_minutes));
      JULIAN j;
      JULIAN_CALC(&noon, static_cast<int16_t>(after_noon), gmt.minute, &j);
      SETUP_OBLIQUITY(&j);
      TIM st;
      SIDEREAL_TIME(&noon, static_cast<int16_t>(after_noon), gmt.minute, &lon, &st, lat.direction);
      int16_t mc = COMP_MED_COELI(&st);
      int16_t asc = CALC_ASCENDANT(&lat);
      run_system(a.system, &asc, &mc, lat);
      std::array<int16_t, 13> cusps;
      GET_HOUSE_CUSPS(cusps.data());
      int value = a.index <= 12   ? cusps[a.index]
                  : a.index == 13 ? asc
                  : a.index == 14 ? (asc + 10800) % 21600
                  : a.index == 15 ? mc
                                  : (mc + 10800) % 21600;

      // Solved on the local birth date, from a trial time far from the birth time.
      TIM solved{12, 0, 0};
      EXPECT_EQ(HS_MIN_TO_TIM(&local, &solved, &lon, &lat, static_cast<int16_t>(value),
                    static_cast<int16_t>(a.system), static_cast<int16_t>(a.index),
                    static_cast<int16_t>(b.zone_hours), static_cast<int16_t>(b.zone_minutes)),
                0);
      int want = b.local_time.hour * 60 + b.local_time.minute;
      int got = solved.hour * 60 + solved.minute;
      int diff = got - want;
      EXPECT_LE(std::abs(diff), 1)
          << b.place << ", " << kSystemNames[a.system] << " angle " << a.index << ": expected "
          << b.local_time.hour << ":" << b.local_time.minute << ", got " << solved.hour << ":"
          << solved.minute << " (" << diff << " min)";
    }
  }
}

// The angles of a New York birth on 1 January 1990 at `local_time` (zone 5 h), computed the way
// a chart computes them: the obliquity and state HS_MIN_TO_TIM then works from.
struct NewYorkAngles {
  int16_t asc, mc;
};
NewYorkAngles new_york_angles(TIM local_time) {
  DATES local = date(1990, 1, 1), noon;
  TIM gmt;
  DEG_MIN lon = coord(74, 0, 'W'), lat = coord(40, 43, 'N');
  int after_noon = NOON_DATE(&local, &noon, &gmt, &local_time, 5, 0);
  JULIAN j;
  JULIAN_CALC(&noon, static_cast<int16_t>(after_noon), gmt.minute, &j);
  SETUP_OBLIQUITY(&j);
  TIM st;
  SIDEREAL_TIME(&noon, static_cast<int16_t>(after_noon), gmt.minute, &lon, &st, 'N');
  const int16_t mc = COMP_MED_COELI(&st);
  return {CALC_ASCENDANT(&lat), mc};
}

int solve_new_york(int16_t longitude, int16_t angle_index, TIM trial) {
  DATES local = date(1990, 1, 1);
  DEG_MIN lon = coord(74, 0, 'W'), lat = coord(40, 43, 'N');
  TIM solved = trial;
  EXPECT_EQ(HS_MIN_TO_TIM(&local, &solved, &lon, &lat, longitude, 2, angle_index, 5, 0), 0);
  return solved.hour * 60 + solved.minute;
}

// The solved time belongs to the date given, also where that instant lies on the next Greenwich
// date (a New York birth at 3:00) or where the trial time lies on another Greenwich date.
TEST_F(AngleInversion, HsMinToTimSolvesOnTheDateGiven) {
  for (const TIM trial : {tim(12, 0), tim(0, 5), tim(23, 50)}) {
    const NewYorkAngles at_three = new_york_angles(tim(3, 0));
    EXPECT_NEAR(solve_new_york(at_three.asc, 13, trial), 3 * 60, 1)
        << "trial " << trial.hour << ":" << trial.minute;
  }
}

// An angle that comes back in the first and the last minutes of the same day: the trial time
// picks which of the two instants is meant.
TEST_F(AngleInversion, HsMinToTimTakesTheInstantNearerTheTrialTime) {
  const NewYorkAngles just_after_midnight = new_york_angles(tim(0, 1));
  EXPECT_NEAR(solve_new_york(just_after_midnight.mc, 15, tim(2, 0)), 1, 1);
  // One sidereal day later, on the same date.
  EXPECT_NEAR(solve_new_york(just_after_midnight.mc, 15, tim(22, 0)), 23 * 60 + 57, 1);
}

}  // namespace
