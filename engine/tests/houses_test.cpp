// The seven house systems: the cusp tables, the southern flip, the polar failures and bad input.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "engine/engine_math.h"
#include "engine/engine_state.h"
#include "engine/velmengn.h"
#include "platform/test_support/test_environment.h"

namespace {

using velmo::engine::engine_state;
using velmo::engine::kPi;
using velmo::engine::MathAbort;
using velmo::testing::recorded_messages;

using Cusps = std::array<int16_t, 13>;

constexpr double kDegree = kPi / 180;

TIM tim(int h, int m, int s) {
  return TIM{static_cast<int16_t>(h), static_cast<int16_t>(m), static_cast<int16_t>(s)};
}
DEG_MIN coord(int d, int m, char dir) {
  return DEG_MIN{static_cast<int16_t>(d), static_cast<int16_t>(m), dir};
}

// Copies out the table that the last successful house call left in the engine. Cusps 1 to 12 sit
// at their own index and entry 0 repeats cusp 12.
Cusps cusps() {
  Cusps c;
  GET_HOUSE_CUSPS(c.data());
  return c;
}

// Minutes apart on the circle, -10800..10800.
int apart(int a, int b) {
  // The remainder of a negative number is negative in C++, hence the added circle and second
  // remainder. For a = 100 and b = 21500 the difference -21400 becomes 200; with the arguments
  // swapped, 21400 is over half a circle and becomes -200.
  int d = ((a - b) % 21600 + 21600) % 21600;
  return d > 10800 ? d - 21600 : d;
}

// One house system called the way the chart calculation calls it.
struct System {
  const char* name;
  // Except for Campanus, the systems are given only the direction letter. The latitude on which
  // Koch and Placidus fail therefore has to come from the CALC_ASCENDANT call made beforehand, so
  // angles must run before a system does.
  void (*run)(int16_t* asc, int16_t* mc, const DEG_MIN& latitude);
};

const System kSystems[] = {
    {"Equal House",
     [](int16_t* a, int16_t* m, const DEG_MIN& l) { EQUAL_HOUSE_TABLE(a, m, l.direction); }},
    {"Koch", [](int16_t* a, int16_t* m, const DEG_MIN& l) { KOCH_HOUSE_TABLE(a, m, l.direction); }},
    {"Placidus",
     [](int16_t* a, int16_t* m, const DEG_MIN& l) { PLACIDUS_HOUSE_TABLE(a, m, l.direction); }},
    {"M House", [](int16_t* a, int16_t* m, const DEG_MIN& l) { M_HOUSE(a, m, l.direction); }},
    {"Campanus",
     [](int16_t* a, int16_t* m, const DEG_MIN& l) {
       DO_COMPANUS_HOUSES(a, m, l.degrees, l.minutes, l.direction);
     }},
    {"Regiomontanus",
     [](int16_t* a, int16_t* m, const DEG_MIN& l) { DO_REGIOMONT_HOUSES(a, m, l.direction); }},
    {"Morinus",
     [](int16_t* a, int16_t* m, const DEG_MIN& l) { DO_MORINUS_HOUSES(a, m, l.direction); }},
};

// The engine keeps its intermediate results between calls, so the order matters: obliquity first,
// then the two angles, then a house system, then the cusps.
class Houses : public ::testing::Test {
 protected:
  void SetUp() override {
    JULIAN j{};
    j.item[2] = 0.9;  // 1990
    SETUP_OBLIQUITY(&j);
  }
  // COMP_MED_COELI and CALC_ASCENDANT for the chart, as the chart calculation calls them.
  void angles(TIM st, DEG_MIN latitude) {
    // CALC_ASCENDANT receives no time, so the sidereal time has to reach it through this call;
    // swapping the two lines would give the Ascendant of the previous chart.
    mc = COMP_MED_COELI(&st);
    asc = CALC_ASCENDANT(&latitude);
  }
  int16_t asc = 0, mc = 0;
};

// The sums wrap at 21600: cusp 2 is 21000 + 1800 - 21600 = 1200 and cusp 12 is 21000 + 19800 -
// 21600 = 19200. The caller's own mc variable is rewritten as well, from 21605 to 5.
TEST_F(Houses, EqualHouseCountsFromTheAscendant) {
  asc = 21000;
  mc = 21605;  // reduced, not used
  EQUAL_HOUSE_TABLE(&asc, &mc, 'N');
  Cusps c = cusps();
  EXPECT_EQ(c[1], 21000);
  EXPECT_EQ(c[2], 1200);
  EXPECT_EQ(c[10], (21000 + 9 * 1800) % 21600);
  EXPECT_EQ(c[12], 19200);
  EXPECT_EQ(c[0], 19200);
  EXPECT_EQ(mc, 5);
}

// Cusp 10 is the Medium Coeli itself and the count runs on through 12 to 1, so cusp 1 lies three
// houses later at 3 × 1800 = 5400.
TEST_F(Houses, MHouseCountsFromTheMediumCoeli) {
  asc = 7777;  // not used
  mc = 0;
  M_HOUSE(&asc, &mc, 'N');
  const int expected[13] = {3600,  5400,  7200,  9000, 10800, 12600, 14400,
                            16200, 18000, 19800, 0,    1800,  3600};
  Cusps c = cusps();
  for (int i = 0; i < 13; ++i) EXPECT_EQ(c[i], expected[i]) << "cusp " << i;
}

TEST_F(Houses, SouthernLatitudeFlipsTheAscendantAndMediumCoeli) {
  for (const System& system : kSystems) {
    angles(tim(3, 10, 0), coord(33, 52, 'S'));
    // The angles are set up for the engine's state only; plain numbers then replace both so that
    // the flip can be read off: 100 + 10800 = 10900, and 11000 + 10800 - 21600 = 200.
    asc = 100;
    mc = 11000;
    DEG_MIN lat = coord(33, 52, 'S');
    system.run(&asc, &mc, lat);
    EXPECT_EQ(asc, 10900) << system.name;
    EXPECT_EQ(mc, 200) << system.name;
    lat.direction = 's';
    // The flip is written back through the pointers, so both values are set again before each
    // call; running on 10900 would turn it back into 100.
    asc = 100;
    mc = 11000;
    system.run(&asc, &mc, lat);
    EXPECT_EQ(asc, 10900) << system.name << " lower case";
    lat.direction = 'N';
    asc = 100;
    mc = 11000;
    system.run(&asc, &mc, lat);
    EXPECT_EQ(asc, 100) << system.name << " north";
    EXPECT_EQ(mc, 11000) << system.name << " north";
  }
}

// At the equator every semi-arc is 90°, so Placidus's cusps 11, 12, 2 and 3 lie on the ecliptic
// points of right ascension RAMC + 30°, 60°, 120° and 150°.
TEST_F(Houses, PlacidusAtTheEquatorSettlesOnEqualRightAscensions) {
  // A reference, not a copy, so that ramc_rad below is the value that angles has just set for this
  // sidereal time.
  const auto& s = engine_state();
  for (int sec = 0; sec < 86400; sec += 1931) {
    angles(tim(sec / 3600, sec / 60 % 60, sec % 60), coord(0, 0, 'N'));
    PLACIDUS_HOUSE_TABLE(&asc, &mc, 'N');
    Cusps c = cusps();
    const struct {
      int house;
      double ra_offset_deg;
    } expect[] = {{11, 30}, {12, 60}, {2, 120}, {3, 150}};
    for (const auto& e : expect) {
      double r = s.ramc_rad + e.ra_offset_deg * kDegree;
      // Turns right ascension into ecliptic longitude, tan λ = tan r / cos ε. Using atan2 keeps
      // the quadrant, and 10800 / π converts radians to minutes.
      double lambda = std::atan2(std::sin(r), std::cos(r) * s.cos_obliquity) * 10800 / kPi;
      // atan2 returns negative angles for half of the circle, so a full circle is added before the
      // remainder. The 0.01 keeps a result such as 5399.9999 from being floored to 5399.
      int expected = static_cast<int>(std::floor(std::fmod(lambda + 21600, 21600) + 0.01));
      EXPECT_LE(std::abs(apart(c[e.house], expected)), 1)
          << "cusp " << e.house << " sidereal s " << sec << " got " << c[e.house] << " expected "
          << expected;
    }
    EXPECT_EQ(c[1], asc);
    EXPECT_EQ(c[10], mc);
  }
}

// There is no catch here on purpose: the highest latitude, 65°17', is still below the polar
// circle, so a MathAbort from Koch or Placidus fails the test.
TEST_F(Houses, EveryTableRepeatsCusp12AndKeepsOneCircle) {
  for (const System& system : kSystems) {
    for (int lat : {0, 23, 41, 55, 62, 65}) {
      for (char dir : {'N', 'S'}) {
        for (int sec = 0; sec < 86400; sec += 607) {
          DEG_MIN latitude = coord(lat, 17, dir);
          TIM st = tim(sec / 3600, sec / 60 % 60, sec % 60);
          angles(st, latitude);
          system.run(&asc, &mc, latitude);
          Cusps c = cusps();
          ASSERT_EQ(c[0], c[12]) << system.name;
          for (int i = 0; i < 13; ++i) ASSERT_TRUE(c[i] >= 0 && c[i] < 21600) << system.name;
          // Opposite cusps are half a circle apart (exactly where the system adds 10800).
          for (int i = 1; i <= 6; ++i)
            ASSERT_LE(std::abs(apart(c[i + 6], c[i] + 10800)), 1) << system.name << " " << i;
          // Houses follow each other counterclockwise, each less than half a circle wide.
          for (int i = 1; i <= 12; ++i) {
            // The index wraps from house 12 to cusp 1, and apart keeps the sign, so a cusp out of
            // order shows up as a negative width. Cusp 12 at 20000 and cusp 1 at 400 give 2000.
            int width = apart(c[i % 12 + 1], c[i]);
            ASSERT_TRUE(width > 0 && width < 10800) << system.name << " lat " << lat << dir << " s "
                                                    << sec << " house " << i << " width " << width;
          }
        }
      }
    }
  }
}

// Koch and Placidus take cusps 1 and 10 from the angles; Campanus and Regiomontanus compute them
// and land on the angles up to rounding.
TEST_F(Houses, QuadrantSystemsPutCusps1And10OnTheAngles) {
  for (const System& system : kSystems) {
    std::string name = system.name;
    // Equal House fixes only cusp 1 to an angle and M House only cusp 10; Morinus is checked at a
    // RAMC of 90° below.
    if (name == "Equal House" || name == "M House" || name == "Morinus") continue;
    for (int lat : {0, 30, 52, 60}) {
      for (char dir : {'N', 'S'}) {
        for (int sec = 11; sec < 86400; sec += 2903) {
          DEG_MIN latitude = coord(lat, 0, dir);
          angles(tim(sec / 3600, sec / 60 % 60, sec % 60), latitude);
          try {
            system.run(&asc, &mc, latitude);
          } catch (const MathAbort&) {
            continue;  // polar failure of Koch and Placidus at 60°
          }
          Cusps c = cusps();
          EXPECT_LE(std::abs(apart(c[1], asc)), 1) << name << " " << lat << dir << " " << sec;
          EXPECT_LE(std::abs(apart(c[10], mc)), 1) << name << " " << lat << dir << " " << sec;
        }
      }
    }
  }
}

// Exactly at a RAMC of 90° the first Regiomontanus and Morinus cusp has a sine of exactly zero on
// the negative axis; it still lies at 180° from cusp 10's side of the circle, on the Ascendant.
TEST_F(Houses, RegiomontanusAndMorinusAtARamcOfExactly90Degrees) {
  // Six sidereal hours are 90°, so the Medium Coeli is at 5400 and the Ascendant at 10800 whatever
  // the latitude.
  angles(tim(6, 0, 0), coord(45, 0, 'N'));
  ASSERT_EQ(mc, 5400);
  DO_REGIOMONT_HOUSES(&asc, &mc, 'N');
  EXPECT_LE(std::abs(apart(cusps()[1], asc)), 1) << cusps()[1] << " vs " << asc;
  DO_MORINUS_HOUSES(&asc, &mc, 'N');
  EXPECT_EQ(cusps()[1], 10800);
}

class PolarFailure : public Houses {};

TEST_F(PolarFailure, KochAt70NorthShowsTheLatitudeBoxOnceAndLeavesTheTable) {
  DEG_MIN latitude = coord(70, 0, 'N');
  angles(tim(6, 0, 0), latitude);  // sin(RAMC) = 1: tan 70° × tan ε × 1 > 1
  int16_t a = 1234, m = 4321;
  // Fills the table with known cusps from separate variables, so that a partial write by the
  // failing call would show while asc and mc keep the chart's angles.
  EQUAL_HOUSE_TABLE(&a, &m, 'N');
  const Cusps before = cusps();
  recorded_messages().clear();
  // Set only if Koch returns normally. It separates leaving by exception from showing the box and
  // then carrying on.
  bool after_failing_call = false;
  int16_t asc_before = asc, mc_before = mc;
  try {
    KOCH_HOUSE_TABLE(&asc, &mc, 'N');
    after_failing_call = true;
  } catch (const MathAbort&) {
  }
  EXPECT_FALSE(after_failing_call);
  ASSERT_EQ(recorded_messages().messages.size(), 1u);
  EXPECT_EQ(recorded_messages().messages[0].caption, "MATH ERROR!!");
  EXPECT_EQ(recorded_messages().messages[0].text,
            "Too High Latitude for Ascendant, or Too Low Latitude for Vertex!!");
  EXPECT_EQ(cusps(), before);
  EXPECT_EQ(asc, asc_before);
  EXPECT_EQ(mc, mc_before);
  EXPECT_EQ(engine_state().last_error, 33);
  // The error number lives in the engine's shared state and would otherwise still be set when the
  // next test runs.
  engine_state().last_error = 0;
}

TEST_F(PolarFailure, PlacidusAt70NorthFailsTheSameWay) {
  DEG_MIN latitude = coord(70, 0, 'N');
  angles(tim(6, 0, 0), latitude);
  int16_t a = 99, m = 88;
  M_HOUSE(&a, &m, 'N');
  const Cusps before = cusps();
  recorded_messages().clear();
  EXPECT_THROW(PLACIDUS_HOUSE_TABLE(&asc, &mc, 'N'), MathAbort);
  ASSERT_EQ(recorded_messages().messages.size(), 1u);
  EXPECT_EQ(recorded_messages().messages[0].text,
            "Too High Latitude for Ascendant, or Too Low Latitude for Vertex!!");
  EXPECT_EQ(cusps(), before);
  engine_state().last_error = 0;
}

// The same latitude can fail or succeed depending on the time: tan 70° × tan ε is about 1.19,
// which exceeds 1 when multiplied by 1 but is only about 0.10 when multiplied by 0.087.
TEST_F(PolarFailure, KochSucceedsAt70NorthWhereTheSineIsSmall) {
  DEG_MIN latitude = coord(70, 0, 'N');
  angles(tim(0, 20, 0), latitude);  // sin(RAMC) = 0.087
  EXPECT_NO_THROW(KOCH_HOUSE_TABLE(&asc, &mc, 'N'));
  EXPECT_TRUE(recorded_messages().messages.empty());
}

// Just inside the polar circle the Placidus iteration converges slowly; it always comes back.
TEST_F(Houses, PlacidusNearThePolarCircleAlwaysReturns) {
  // The latitudes run from 66°00' to 66°55' and so cross the polar circle near 66°34'. A MathAbort
  // is therefore an accepted outcome here; what must not happen is an iteration that fails to end.
  for (int minutes = 0; minutes < 60; minutes += 5) {
    DEG_MIN latitude = coord(66, minutes, 'N');
    for (int sec = 0; sec < 86400; sec += 450) {
      angles(tim(sec / 3600, sec / 60 % 60, sec % 60), latitude);
      try {
        PLACIDUS_HOUSE_TABLE(&asc, &mc, 'N');
        Cusps c = cusps();
        for (int i = 0; i < 13; ++i) ASSERT_TRUE(c[i] >= 0 && c[i] < 21600);
      } catch (const MathAbort&) {
      }
    }
  }
  engine_state().last_error = 0;
}

TEST_F(Houses, BadArgumentsKeepTheTableInOneCircle) {
  // The same value is used for latitude, sidereal time and both angles, so the range checks of
  // every stage are exercised together, with direction letters that are neither north nor south
  // among them.
  const int16_t values[] = {INT16_MIN, -1, 21600, INT16_MAX};
  for (const System& system : kSystems) {
    for (int16_t v : values) {
      for (char dir : {'N', 'S', '\0', 'x'}) {
        DEG_MIN latitude = coord(v, v, dir);
        angles(tim(v, v, v), latitude);
        asc = v;
        mc = v;
        try {
          system.run(&asc, &mc, latitude);
        } catch (const MathAbort&) {
          // An aborted call leaves the earlier table in place, so there is nothing of this call to
          // check.
          continue;
        }
        Cusps c = cusps();
        for (int i = 0; i < 13; ++i)
          ASSERT_TRUE(c[i] >= 0 && c[i] < 21600) << system.name << " " << v << " cusp " << i;
      }
    }
  }
  engine_state().last_error = 0;
}

}  // namespace
