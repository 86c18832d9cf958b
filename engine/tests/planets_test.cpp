// The planets: the lifetime of the element sets, the retrograde test, Kepler's equation and
// Pluto's tabulated correction.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "engine/engine_state.h"
#include "engine/kepler.h"
#include "engine/planets.h"
#include "engine/pluto_table.h"
#include "engine/tests/test_julian.h"
#include "engine/velmengn.h"
#include "platform/test_support/test_environment.h"

namespace {

using velmo::engine::engine_state;
using velmo::testing::julian_of;

constexpr long double kPi = 3.141592653589793238462643383279502884L;

// Indexed by body number, 1 for the Sun and 3 to 10 for Mercury to Pluto, so slots 0 and 2 stay
// zero, as does retrograde[1]. Longitudes are whole minutes of arc, 21600 to the circle.
struct Chart {
  int16_t longitude[11] = {};
  int16_t retrograde[11] = {};
};

// Sun, then Mercury to Pluto, as a chart calls them.
Chart compute_chart(long double jd) {
  JULIAN j = julian_of(jd);
  Chart c;
  c.longitude[1] = SUN_MINUTES(&j);
  // The calls must run upward from 3. Mercury's call builds the element sets that the later
  // planets read, and Pluto's releases them. The Sun goes first because the Earth's longitude is
  // taken from its result.
  for (int p = 3; p <= 10; ++p)
    c.longitude[p] = PLANET_MINUTES(static_cast<int16_t>(p), &j, &c.retrograde[p]);
  return c;
}

TEST(PlanetMinutes, ElementSetsLiveFromMercuryToPluto) {
  JULIAN j = julian_of(2451545.0L);
  SUN_MINUTES(&j);
  // 7 is none of the retrograde codes 0, 1 and 2, so a 0 afterwards proves that the call wrote it.
  int16_t retrograde = 7;
  // Before Mercury's call of a chart there are no element sets.
  engine_state().elements_built = false;
  EXPECT_EQ(PLANET_MINUTES(6, &j, &retrograde), 0);
  EXPECT_EQ(retrograde, 0);

  const Chart full = compute_chart(2451545.0L);
  // Zero is also the answer when the element sets are absent, so a nonzero longitude for each
  // planet shows that the sets lasted through the whole chart.
  for (int p = 3; p <= 10; ++p) EXPECT_NE(full.longitude[p], 0) << p;
  EXPECT_FALSE(engine_state().elements_built) << "Pluto's call releases the element sets";
  retrograde = 7;
  EXPECT_EQ(PLANET_MINUTES(6, &j, &retrograde), 0);
  EXPECT_EQ(retrograde, 0);

  // Mercury's call builds them again, and the Earth's longitude with them.
  SUN_MINUTES(&j);
  PLANET_MINUTES(3, &j, &retrograde);
  EXPECT_TRUE(engine_state().elements_built);
  // The Earth is seen opposite the Sun, and fmod brings the sum back into one turn: a Sun at 4.0
  // rad gives 7.1416 - 6.2832 = 0.8584.
  EXPECT_NEAR(engine_state().earth_longitude,
              std::fmod(engine_state().sun_longitude + kPi, 2 * static_cast<double>(kPi)), 1e-12);
  // Planets 4 and 5 have not been called since the rebuild, so an equal result shows that planet 6
  // needs Mercury's call but not those in between.
  EXPECT_EQ(PLANET_MINUTES(6, &j, &retrograde), full.longitude[6]);
  EXPECT_TRUE(velmo::testing::recorded_messages().messages.empty());
}

TEST(PlanetMinutes, BodyNumbersOutsideMercuryToPlutoGiveZero) {
  compute_chart(2451545.0L);
  JULIAN j = julian_of(2451545.0L);
  SUN_MINUTES(&j);
  int16_t retrograde = 0;
  // The sets must be live here. Without this call even a valid planet would give 0, and the loop
  // would prove nothing about the body numbers.
  PLANET_MINUTES(3, &j, &retrograde);
  for (int16_t planet : {-1, 0, 1, 2, 11, 12, 1000}) {
    retrograde = 7;
    EXPECT_EQ(PLANET_MINUTES(planet, &j, &retrograde), 0) << planet;
    EXPECT_EQ(retrograde, 0) << planet;
  }
  EXPECT_TRUE(engine_state().elements_built) << "a stray number leaves the chart's element sets";
}

TEST(PlanetMinutes, HeliocentricLongitudeIsKeptAfterEachCall) {
  JULIAN j = julian_of(2447892.5L);
  SUN_MINUTES(&j);
  // No longitude is negative, so the first comparison with the previous planet cannot match by
  // accident.
  double previous = -1;
  for (int p = 3; p <= 10; ++p) {
    int16_t retrograde = 0;
    PLANET_MINUTES(static_cast<int16_t>(p), &j, &retrograde);
    const double helio = GET_HELIO_LONG();
    EXPECT_EQ(helio, engine_state().last_helio_longitude);
    EXPECT_GE(helio, 0);
    EXPECT_LT(helio, 2 * static_cast<double>(kPi));
    // A new value after each planet shows that the stored longitude is overwritten and not left
    // over from the call before.
    EXPECT_NE(helio, previous) << p;
    previous = helio;
  }
}

// The retrograde test for planets at opposition (outer) or inferior conjunction (inner),
// l = L_earth, and at conjunction beyond the Sun, l = L_earth + pi; R = 1 AU.
struct RetrogradeCase {
  const char* planet;
  long double radius;
};

class RetrogradeTest : public ::testing::TestWithParam<RetrogradeCase> {};

TEST_P(RetrogradeTest, RetrogradeBetweenSunAndEarthOrOppositeDirectBeyondTheSun) {
  const RetrogradeCase& c = GetParam();
  // The sum earth + kPi is passed without reduction, so 6.2 gives about 9.34, beyond a full turn,
  // and the test must still answer direct.
  for (long double earth : {0.0L, 1.0L, 3.0L, 6.2L}) {
    EXPECT_EQ(velmo::engine::retrograde_code(1.0L, c.radius, earth, earth), 1) << c.planet;
    EXPECT_EQ(velmo::engine::retrograde_code(0.983L, c.radius, earth, earth), 1) << c.planet;
    EXPECT_EQ(velmo::engine::retrograde_code(1.0L, c.radius, earth, earth + kPi), 0) << c.planet;
  }
}

// Radius vectors at perihelion and aphelion of each planet.
INSTANTIATE_TEST_SUITE_P(
    Planets, RetrogradeTest,
    ::testing::Values(RetrogradeCase{"Mercury", 0.3075L}, RetrogradeCase{"Mercury", 0.4667L},
                      RetrogradeCase{"Venus", 0.7184L}, RetrogradeCase{"Venus", 0.7282L},
                      RetrogradeCase{"Mars", 1.3814L}, RetrogradeCase{"Mars", 1.6660L},
                      RetrogradeCase{"Jupiter", 4.950L}, RetrogradeCase{"Jupiter", 5.455L},
                      RetrogradeCase{"Saturn", 9.02L}, RetrogradeCase{"Saturn", 10.05L},
                      RetrogradeCase{"Uranus", 18.3L}, RetrogradeCase{"Uranus", 20.1L},
                      RetrogradeCase{"Neptune", 29.8L}, RetrogradeCase{"Neptune", 30.4L},
                      RetrogradeCase{"Pluto", 29.66L}, RetrogradeCase{"Pluto", 49.3L}));

// At one radius and one longitude neither body gains on the other, so neither 0 (direct) nor 1
// (retrograde) fits and the code is 2.
TEST(RetrogradeCode, EqualDistancesInLineAreStationary) {
  EXPECT_EQ(velmo::engine::retrograde_code(1.0L, 1.0L, 2.0L, 2.0L), 2);
}

TEST(PlanetMinutes, EveryOuterPlanetIsRetrogradeAtOppositionAndDirectAtConjunction) {
  // Daily charts from 1995 to 2009: Mars has several oppositions and every slower planet one a
  // year. At the day closest to each opposition (elongation 180 deg) the planet is retrograde;
  // at the day closest to each conjunction (elongation 0) it is direct.
  int oppositions[11] = {}, conjunctions[11] = {};
  // Three successive days slide through the loop. The middle one, now, is judged against its
  // neighbours, which is why its date is printed as jd - 1.
  Chart before = compute_chart(2449718.5L);
  Chart now = compute_chart(2449719.5L);
  for (long double jd = 2449720.5L; jd < 2454832.5L; jd += 1.0L) {
    const Chart after = compute_chart(jd);
    // Starts at Mars, since Mercury and Venus never stand opposite the Sun.
    for (int p = 5; p <= 10; ++p) {
      auto elongation = [p](const Chart& c) {
        // The remainder of a negative difference is negative in C++, so a turn is added and
        // reduced again: a planet at 100 and the Sun at 21000 give -20900, then 700.
        return ((c.longitude[p] - c.longitude[1]) % 21600 + 21600) % 21600;
      };
      const int e0 = elongation(before), e1 = elongation(now), e2 = elongation(after);
      auto off = [](int e, int target) { return std::abs(e - target); };
      // Strict on one side and not on the other, so two equally close days count once: with
      // distances 40, 20, 20 the first 20 is taken and the second is not. The limit of 120
      // minutes, 2 degrees, shuts out a local minimum far from opposition.
      if (off(e1, 10800) < off(e0, 10800) && off(e1, 10800) <= off(e2, 10800) &&
          off(e1, 10800) < 120) {
        ++oppositions[p];
        EXPECT_EQ(now.retrograde[p], 1)
            << "planet " << p << " at opposition, JD " << static_cast<double>(jd - 1);
      }
      // Conjunction lies at the seam of the circle, so the elongation is folded into a distance
      // from 0: 21590 becomes 10 and 30 stays 30. Unfolded, the days just before the seam would
      // look farthest away.
      const int c0 = std::min(e0, 21600 - e0), c1 = std::min(e1, 21600 - e1),
                c2 = std::min(e2, 21600 - e2);
      if (c1 < c0 && c1 <= c2 && c1 < 120) {
        ++conjunctions[p];
        EXPECT_EQ(now.retrograde[p], 0)
            << "planet " << p << " at conjunction, JD " << static_cast<double>(jd - 1);
      }
    }
    before = now;
    now = after;
  }
  // The checks above run only on days that were picked out. These minimum counts keep the test
  // from passing because no opposition or conjunction was found.
  for (int p = 5; p <= 10; ++p) {
    EXPECT_GE(oppositions[p], 5) << "planet " << p;
    EXPECT_GE(conjunctions[p], 5) << "planet " << p;
  }
}

// Mean anomaly in radians, which may be negative or exceed one turn, and eccentricity.
struct KeplerCase {
  long double m, e;
};

class KeplerTest : public ::testing::TestWithParam<KeplerCase> {};

TEST_P(KeplerTest, SolvesKeplersEquationForTheMeanAnomalyAsGiven) {
  const auto [m, e] = GetParam();
  const long double ea = velmo::engine::solve_kepler(m, e);
  // The result is put back into the equation with m unreduced. For m = 12.3 a root found for 12.3
  // - 2 pi would leave a residual of about 6.28 and fail.
  EXPECT_LE(std::fabs(ea - e * std::sin(ea) - m), 1e-8L)
      << "M " << static_cast<double>(m) << " e " << static_cast<double>(e);
}

INSTANTIATE_TEST_SUITE_P(Orbits, KeplerTest,
                         ::testing::Values(KeplerCase{0, 0.2}, KeplerCase{1.0L, 0.0167L},
                                           KeplerCase{3.1L, 0.2056L}, KeplerCase{6.2L, 0.2487L},
                                           KeplerCase{-2.5L, 0.2056L}, KeplerCase{12.3L, 0.0167L},
                                           KeplerCase{-40.0L, 0.0934L}, KeplerCase{kPi, 0.5L}));

TEST(Kepler, TrueAnomalyFollowsTheEccentricAnomaly) {
  // E = pi/2 gives tan(v/2) = sqrt((1+e)/(1-e)), i.e. cos v = -e.
  const long double v = velmo::engine::true_anomaly(0.2L, kPi / 2);
  // With t = tan(v/2), cos v = (1 - t²) / (1 + t²). Here t² = 1.2 / 0.8 = 1.5, which gives -0.5 /
  // 2.5 = -0.2.
  EXPECT_NEAR(static_cast<double>(std::cos(v)), -0.2, 1e-15);
  EXPECT_EQ(velmo::engine::true_anomaly(0.1L, 0), 0);
}

TEST(Kepler, BadInputEndsWithinTheStepBound) {
  const auto start = std::chrono::steady_clock::now();
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  EXPECT_TRUE(std::isnan(velmo::engine::solve_kepler(nan, 0.1L)));
  // The results of these three calls are ignored; what counts is that they return. With a 64-bit
  // mantissa, neighbouring values at 1e18 are 1/16 apart, so an iteration cannot be relied on to
  // settle to a fine tolerance.
  velmo::engine::solve_kepler(1e300L, 0.1L);
  velmo::engine::solve_kepler(1e18L, 0.99L);
  velmo::engine::solve_kepler(2.0L, std::numeric_limits<long double>::infinity());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

// Pluto's table: entries 394, 395 and 396 are 0, -1 and -1 thirtieth of a degree (table values
// -30, -31, -31), entries 464, 465, 466 and 467 are 0, +1, +1 and 0 (-30, -29, -29, -30);
// entries 0, 728 and 729 are 0.
constexpr long double kStart = velmo::engine::kPlutoTableStartJd;
constexpr long double kEnd = velmo::engine::kPlutoTableEndJd;

TEST(PlutoTable, NoCorrectionOutsideItsSpan) {
  for (long double jd :
       {kStart - 0.01L, kStart - 5000, 2300000.0L, kEnd + 0.01L, kEnd + 100, 2488069.5L}) {
    // Outside the span there is no value at all, which differs from a correction of 0 inside it.
    // The longitude must then come back exactly, even when negative or above one turn.
    EXPECT_FALSE(velmo::engine::pluto_table_correction(jd).has_value()) << static_cast<double>(jd);
    for (long double l : {-0.5L, 0.3L, 2.0L, 7.0L})
      EXPECT_EQ(velmo::engine::pluto_corrected_longitude(jd, l, 1.0L), l);
  }
  // An assertion and not an expectation, because dereferencing an empty optional on the next line
  // would be undefined.
  ASSERT_TRUE(velmo::engine::pluto_table_correction(kStart).has_value());
  EXPECT_EQ(*velmo::engine::pluto_table_correction(kStart), 0);
  // The last day of the span interpolates halfway to entry 729.
  ASSERT_TRUE(velmo::engine::pluto_table_correction(kEnd).has_value());
  EXPECT_EQ(*velmo::engine::pluto_table_correction(kEnd), 0);
}

struct TableCase {
  // Entries are 100 days apart, so day 39400 is entry 394.
  long double days;  // after the start of the table
  long double degrees;
};

class PlutoTableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(PlutoTableTest, SamplePointsGiveTheirEntryAndMidpointsTheMean) {
  const auto [days, degrees] = GetParam();
  const auto q = velmo::engine::pluto_table_correction(kStart + days);
  ASSERT_TRUE(q.has_value());
  EXPECT_NEAR(static_cast<double>(*q), static_cast<double>(degrees), 1e-15)
      << "day " << static_cast<double>(days);
}

// The days lie where neighbouring entries differ, since interpolation would not show between equal
// ones. Day 39425 is a quarter of the way from 0 to -1/30, giving -1/120; day 46675 is three
// quarters of the way from 1/30 to 0, giving 1/120.
INSTANTIATE_TEST_SUITE_P(Entries, PlutoTableTest,
                         ::testing::Values(TableCase{39400, 0}, TableCase{39500, -1.0L / 30},
                                           TableCase{39600, -1.0L / 30},
                                           TableCase{46500, 1.0L / 30}, TableCase{46700, 0},
                                           TableCase{39450, -1.0L / 60},
                                           TableCase{39550, -1.0L / 30},
                                           TableCase{46450, 1.0L / 60}, TableCase{46650, 1.0L / 60},
                                           TableCase{39425, -1.0L / 120},
                                           TableCase{46675, 1.0L / 120}));

TEST(PlutoTable, CorrectionIsTakenOffAndPartlyGivenBackByElongation) {
  // Day 46500 falls exactly on entry 465, so no interpolation enters the expected values.
  const long double jd = kStart + 46500;  // q = 1/30 degree
  // The table works in degrees and the longitudes in radians; q comes to about 0.00058.
  const long double q = (1.0L / 30) * kPi / 180;
  const long double earth = 1.0L;
  struct {
    // The share given back depends on the difference from the Earth after q is taken off, with no
    // reduction to one turn. For 1.40 the difference is about 1.3994, between the limits, so a
    // seventh returns and 6/7 of q remains subtracted.
    long double l;
    long double expected;
  } cases[] = {
      {earth + 0.5L, earth + 0.5L - q + q / 4},    // l - q - earth < 1.32
      {earth - 2.0L, earth - 2.0L - q + q / 4},    // negative differences count as below 1.32
      {earth + 1.40L, earth + 1.40L - q + q / 7},  // 1.32 .. 1.48
      {earth + 1.60L, earth + 1.60L - q},          // from 1.48 on
      {earth + 5.0L, earth + 5.0L - q},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(static_cast<double>(velmo::engine::pluto_corrected_longitude(jd, c.l, earth)),
                static_cast<double>(c.expected), 1e-15)
        << static_cast<double>(c.l - earth);
}

}  // namespace
