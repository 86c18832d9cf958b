// The pair test and the aspect search: orbs, enabled flags, exclusions, the 20-entry limit and
// both pairing modes.
#include "app/chart/aspects.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/chart/body_fields.h"

namespace velmo::chart {
namespace {

struct PairCase {
  const char* what;
  int a, b, orb_override, entries;
  int aspect;  // -1: no aspect
  int distance;
};

class PairTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(PairTest, FirstTableEntryWithinItsOrb) {
  const auto& c = GetParam();
  auto r = pair_test(default_aspect_settings(), c.a, c.b, c.orb_override, c.entries);
  if (c.aspect < 0) {
    EXPECT_FALSE(r) << c.what << ": got aspect " << (r ? r->aspect : -1);
    return;
  }
  ASSERT_TRUE(r) << c.what;
  EXPECT_EQ(r->aspect, c.aspect) << c.what;
  EXPECT_EQ(r->distance, c.distance) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PairTest,
    ::testing::Values(PairCase{"185 deg is an opposition 5 deg off", 0, 11100, 0, 5, 3, 300},
                      PairCase{"190 deg folds to 170, 10 deg off", 0, 11400, 600, 5, 3, 600},
                      PairCase{"190 deg is beyond the default orb", 0, 11400, 0, 5, -1, 0},
                      PairCase{"188 deg is not folded", 21000, 21000 - 11280, 0, 5, -1, 0},
                      PairCase{"separation measured either way", 11400, 0, 600, 5, 3, 600},
                      PairCase{"67 deg: a sextile exactly at its orb", 100, 4120, 0, 5, 1, 420},
                      PairCase{"67 deg 1': nothing", 100, 4121, 0, 5, -1, 0},
                      PairCase{"150 deg with all entries: quincunx", 0, 9000, 0, 13, 8, 0},
                      PairCase{"150 deg with the active count: nothing", 0, 9000, 0, 5, -1, 0},
                      PairCase{"no entries tested", 0, 0, 0, 0, -1, 0},
                      PairCase{"an override replaces every orb", 0, 500, 600, 5, 0, 500},
                      PairCase{"over 0 Aries", 21500, 100, 0, 5, 0, 200}));

// Every body parked at one place; a test moves the bodies it looks at away from it.
ChartBodies parked_chart() {
  ChartBodies b;
  for (int i = 0; i < kBodyCount; ++i) b[i].longitude = 10000;
  return b;
}

std::vector<int> partners(const ChartBodies& b, int body) {
  std::vector<int> out;
  for (const ASPECT_ENTRY& e : b.aspects(body)) out.push_back(e.other);
  return out;
}

bool has_partner(const ChartBodies& b, int body, int partner) {
  for (int p : partners(b, body))
    if (p == partner) return true;
  return false;
}

class AspectSearch : public ::testing::Test {
 protected:
  AspectSettings settings = default_aspect_settings();
  CuspTable cusps{};  // no cusp near anything unless a test puts one there
  void SetUp() override {
    for (int k = 0; k <= 12; ++k) cusps[static_cast<std::size_t>(k)] = 21599;
  }
};

TEST_F(AspectSearch, QuincunxNeedsExtendedAspects) {
  ChartBodies b = parked_chart();
  b[kSun].longitude = 0;
  b[kMoon].longitude = 9000;  // 150 deg
  find_aspects(b, b, cusps, 0, Pairing::kWithinChart, settings);
  EXPECT_TRUE(partners(b, kSun).empty());
  find_aspects(b, b, cusps, kOptExtendedAspects, Pairing::kWithinChart, settings);
  ASSERT_EQ(b[kSun].aspect_count, 1);
  EXPECT_EQ(b[kSun].aspects[0].aspect, 8);
  EXPECT_EQ(b[kSun].aspects[0].other, kMoon);
  EXPECT_EQ(b[kSun].aspects[0].orb, 0);
}

TEST_F(AspectSearch, ADisabledFirstMatchHidesALaterOne) {
  settings.table[0] = {0, 0, 3000};  // a conjunction reaching 50 deg, disabled
  settings.enabled[0] = 0;
  settings.table[1] = {1, 3600, 1000};
  ChartBodies b = parked_chart();
  b[kSun].longitude = 0;
  b[kMoon].longitude = 2700;  // 45 deg: inside both ranges
  find_aspects(b, b, cusps, 0, Pairing::kWithinChart, settings);
  EXPECT_TRUE(partners(b, kSun).empty());
  find_aspects(b, b, cusps, kOptExtendedAspects, Pairing::kWithinChart, settings);
  ASSERT_EQ(b[kSun].aspect_count, 1);
  EXPECT_EQ(b[kSun].aspects[0].aspect, 0);  // the earlier entry wins
  EXPECT_EQ(b[kSun].aspects[0].orb, 45);
}

TEST_F(AspectSearch, NothingWhenNoAspectIsEnabled) {
  settings.enabled.fill(0);
  settings.active_count = compute_active_count(settings.enabled);
  EXPECT_EQ(settings.active_count, 0);
  ChartBodies b;  // every body at 0: all would be conjunct
  find_aspects(b, b, cusps, kOptVertex, Pairing::kWithinChart, settings);
  for (int i = 0; i < kBodyCount; ++i) EXPECT_EQ(b[i].aspect_count, 0) << i;
}

TEST_F(AspectSearch, AListKeepsItsFirstTwentyEntries) {
  settings.cusp_aspects = 1;
  ChartBodies b;  // every body at 0
  cusps.fill(0);
  find_aspects(b, b, cusps, kOptVertex | kOptHouses, Pairing::kWithinChart, settings);
  ASSERT_EQ(b[kSun].aspect_count, 20);
  std::vector<int> expected;
  for (int p = kMoon; p <= kEastPoint; ++p) expected.push_back(p);  // 16 bodies
  for (int k = 1; k <= 4; ++k) expected.push_back(cusp_point(k));   // then the cusps
  EXPECT_EQ(partners(b, kSun), expected);
  // The Ascendant skips its own cusps 1 and 7 and the Medium Coeli its cusps 4 and 10.
  const auto mc = partners(b, kMediumCoeli);
  for (int p : mc) EXPECT_TRUE(p != cusp_point(4) && p != cusp_point(10) && p != kImmumCoeli) << p;
}

TEST_F(AspectSearch, AxesAreNeverAspects) {
  settings.cusp_aspects = 1;
  ChartBodies b = parked_chart();
  b[kNorthNode].longitude = 3000;
  b[kSouthNode].longitude = 13800;
  b[kMediumCoeli].longitude = 5000;
  b[kImmumCoeli].longitude = 15800;
  b[kAscendant].longitude = 100;
  cusps[1] = 100;
  cusps[7] = 10900;
  cusps[4] = 15800;
  cusps[10] = 5000;
  cusps[11] = 100;  // the Ascendant still aspects other cusps
  find_aspects(b, b, cusps, kOptHouses | kOptExtendedAspects, Pairing::kWithinChart, settings);
  EXPECT_FALSE(has_partner(b, kNorthNode, kSouthNode));
  EXPECT_FALSE(has_partner(b, kMediumCoeli, kImmumCoeli));
  EXPECT_FALSE(has_partner(b, kMediumCoeli, cusp_point(10)));
  EXPECT_FALSE(has_partner(b, kImmumCoeli, cusp_point(4)));
  EXPECT_FALSE(has_partner(b, kAscendant, cusp_point(1)));
  EXPECT_FALSE(has_partner(b, kAscendant, cusp_point(7)));
  EXPECT_TRUE(has_partner(b, kAscendant, cusp_point(11)));  // other cusps still count
  // The same positions with the pairs' exclusions lifted would have matched.
  EXPECT_TRUE(pair_test(settings, 3000, 13800, 0, 13));
  EXPECT_TRUE(pair_test(settings, 100, 10900, 0, 13));
}

TEST_F(AspectSearch, CuspsNeedHousesAndTheCuspSetting) {
  ChartBodies b = parked_chart();
  b[kSun].longitude = 1000;
  cusps[3] = 1030;
  settings.cusp_orb = 60;
  find_aspects(b, b, cusps, kOptHouses, Pairing::kWithinChart, settings);
  EXPECT_TRUE(partners(b, kSun).empty());  // cusp aspects off
  settings.cusp_aspects = 1;
  find_aspects(b, b, cusps, 0, Pairing::kWithinChart, settings);
  EXPECT_TRUE(partners(b, kSun).empty());  // houses off
  find_aspects(b, b, cusps, kOptHouses, Pairing::kWithinChart, settings);
  EXPECT_EQ(partners(b, kSun), std::vector<int>{cusp_point(3)});
  cusps[3] = 1061;  // beyond the cusp orb
  find_aspects(b, b, cusps, kOptHouses, Pairing::kWithinChart, settings);
  EXPECT_TRUE(partners(b, kSun).empty());
}

TEST_F(AspectSearch, OrbsOfNonPlanets) {
  ChartBodies b = parked_chart();
  b[kAscendant].longitude = 0;
  b[kSun].longitude = 310;  // within 7 deg, but a non-planet with a planet allows 5 deg
  b[kMoon].longitude = 21300;
  find_aspects(b, b, cusps, 0, Pairing::kWithinChart, settings);
  EXPECT_EQ(partners(b, kAscendant), std::vector<int>{kMoon});  // 300' counts, 310' does not
  EXPECT_TRUE(partners(b, kSun).empty());                       // the Moon is 610' from the Sun
  settings.non_planet_orb = 60;  // a non-planet partner: the setting's orb
  b[kMediumCoeli].longitude = 370;
  b[kImmumCoeli].longitude = 371;
  find_aspects(b, b, cusps, 0, Pairing::kWithinChart, settings);
  EXPECT_TRUE(has_partner(b, kSun, kMediumCoeli));
  EXPECT_FALSE(has_partner(b, kSun, kImmumCoeli));
}

TEST_F(AspectSearch, NoBirthTimeLeavesTheAscendantOut) {
  ChartBodies b;  // all at 0
  b[kAscendant].aspect_count = 0;
  find_aspects(b, b, cusps, kOptNoBirthTime, Pairing::kWithinChart, settings);
  EXPECT_EQ(b[kAscendant].aspect_count, 0);
  for (int p : partners(b, kSun)) EXPECT_NE(p, kAscendant);
  EXPECT_EQ(partners(b, kSun).front(), kMoon);
}

TEST_F(AspectSearch, VertexAndEastPointOnlyWithBit11) {
  ChartBodies b = parked_chart();
  b[kSun].longitude = 0;
  b[kPartOfFortune].longitude = 0;
  b[kVertex].longitude = 0;
  b[kEastPoint].longitude = 0;
  find_aspects(b, b, cusps, 0, Pairing::kWithinChart, settings);
  EXPECT_EQ(partners(b, kSun), std::vector<int>{kPartOfFortune});
  EXPECT_EQ(b[kPartOfFortune].aspect_count, 0);  // listed bodies end at the Immum Coeli
  find_aspects(b, b, cusps, kOptVertex, Pairing::kWithinChart, settings);
  EXPECT_EQ(partners(b, kSun), (std::vector<int>{kPartOfFortune, kVertex, kEastPoint}));
  EXPECT_EQ(partners(b, kPartOfFortune), (std::vector<int>{kVertex, kEastPoint}));
}

TEST_F(AspectSearch, BetweenTwoChartsEveryPartnerFromTheAscendant) {
  ChartBodies a = parked_chart();
  ChartBodies other = parked_chart();
  a[kSun].longitude = 500;
  other[kAscendant].longitude = 500;
  other[kSun].longitude = 500 + 7200;  // a trine to the Sun, from the other chart's own Sun
  settings.cusp_aspects = 1;
  cusps[5] = 500;  // never used between charts: the callers pass no bit 5
  find_aspects(a, other, cusps, 0, Pairing::kBetweenCharts, settings);
  EXPECT_EQ(partners(a, kSun), (std::vector<int>{kAscendant, kSun}));
  EXPECT_EQ(a[kSun].aspects[1].aspect, 2);
  EXPECT_TRUE(partners(other, kAscendant).empty());  // only the listed chart gets lists
}

TEST(AspectNames, ClampAboveSeptile) {
  EXPECT_STREQ(aspect_name(0), "Conjunct");
  EXPECT_STREQ(aspect_name(12), "Decile");
  EXPECT_STREQ(aspect_name(13), "Septile");
  EXPECT_STREQ(aspect_name(40), "Septile");
}

TEST(ActiveCount, HighestEnabledPlusOne) {
  std::array<std::uint8_t, 13> enabled{};
  EXPECT_EQ(compute_active_count(enabled), 0);
  enabled[2] = 1;
  EXPECT_EQ(compute_active_count(enabled), 3);
  enabled[10] = 7;
  EXPECT_EQ(compute_active_count(enabled), 11);
  EXPECT_EQ(default_aspect_settings().active_count, 5);
}

}  // namespace
}  // namespace velmo::chart
