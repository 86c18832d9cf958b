// What the transit report can select from TRANSHSE and TRANSASP, and the coverage of a compiled
// transit library.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/chart/body_fields.h"
#include "app/reports/text_library.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"
#include "tools/text_checks/transit_coverage.h"

namespace velmo::text_checks {
namespace {

using reports::EntryIndex;

constexpr std::uint16_t kShipped = 1120;  // houses, aspects, print text
constexpr std::uint16_t kEverything = kShipped | chart::kOptExtendedAspects | chart::kOptVertex;

// The transit orb record's shape: the five major aspects enabled with narrow orbs.
chart::AspectSettings transit_like_settings() {
  chart::AspectSettings s = chart::default_aspect_settings();
  for (auto& def : s.table) def.orb = 60;
  s.table[0].orb = s.table[2].orb = s.table[3].orb = s.table[4].orb = 120;
  s.table[1].orb = 90;
  s.non_planet_orb = 60;
  s.cusp_orb = 0;
  s.cusp_aspects = 0;
  return s;
}

bool has_pair(const std::set<EntryIndex>& set, int transiting, int natal) {
  return std::any_of(set.begin(), set.end(), [&](const EntryIndex& e) {
    return e.major == transiting && e.minor == natal;
  });
}

TEST(TransitEntries, BodiesOfEveryRangeWithTheirGeneralTextAndHouses) {
  struct Case {
    std::uint16_t options;
    std::size_t bodies;  // the Ascendant up to the last body the series computes
    bool houses;
  };
  const Case cases[] = {
      {kShipped, 13, true},                              // up to the South Node
      {kEverything, 18, true},                           // up to the East Point
      {kEverything | chart::kOptNoBirthTime, 13, true},  // no Vertex without a birth time
      {kEverything & ~chart::kOptHouses, 18, false},     // general texts only
  };
  for (const Case& c : cases) {
    EntrySet set;
    add_transit_entries(c.options, transit_like_settings(), set);
    const auto& houses = set["TRANSHSE"];
    EXPECT_EQ(houses.size(), c.bodies * (c.houses ? 13 : 1)) << c.options;
    EXPECT_TRUE(houses.count({12, chart::kAscendant, 0})) << c.options;
    EXPECT_EQ(houses.count({12, static_cast<int>(c.bodies) - 1, 0}), 1u) << c.options;
    EXPECT_EQ(houses.count({12, static_cast<int>(c.bodies), 0}), 0u) << c.options;
    EXPECT_EQ(houses.count({11, chart::kSun, 0}), c.houses ? 1u : 0u) << c.options;
    EXPECT_TRUE(std::all_of(houses.begin(), houses.end(), [](const EntryIndex& e) {
      return !reports::entry_name("TRANSHSE", e).empty();
    }));
  }
}

TEST(TransitEntries, WithoutPrintTextNothingAndWithoutAspectsNoTransasp) {
  EntrySet none;
  add_transit_entries(kEverything & ~chart::kOptPrintText, transit_like_settings(), none);
  EXPECT_TRUE(none.empty());
  EntrySet no_aspects;
  add_transit_entries(kEverything & ~chart::kOptAspects, transit_like_settings(), no_aspects);
  EXPECT_FALSE(no_aspects.count("TRANSASP"));
  EXPECT_TRUE(no_aspects.count("TRANSHSE"));
}

TEST(TransitAspects, EveryTransitingBodyOfTheRangeToEveryNatalPointUpToFortune) {
  struct Case {
    std::uint16_t options;
    int last_transiting;   // bodies above the Immum Coeli are never searched
    std::size_t excluded;  // North Node to South Node, and Medium Coeli to Immum Coeli
  };
  const Case cases[] = {{kShipped, chart::kSouthNode, 1}, {kEverything, chart::kImmumCoeli, 2}};
  for (const Case& c : cases) {
    const auto found = transit_searchable_aspects(c.options, transit_like_settings());
    const std::size_t pairs = static_cast<std::size_t>(c.last_transiting + 1) * 16 - c.excluded;
    // Extended aspects never reach the search between a moment and the natal chart.
    EXPECT_EQ(found.size(), pairs * 5) << c.options;
    for (const EntryIndex& e : found) {
      EXPECT_LT(e.third, 5);
      EXPECT_LE(e.minor, chart::kPartOfFortune);  // the natal Vertex is never a partner
      EXPECT_LE(e.major, c.last_transiting);
    }
    EXPECT_TRUE(found.count({chart::kSun, chart::kSaturn, 4}));  // Saturn square the Sun
    EXPECT_TRUE(found.count({chart::kAscendant, chart::kPluto, 0}));
    EXPECT_TRUE(found.count({chart::kMoon, chart::kAscendant, 3}));
    EXPECT_FALSE(has_pair(found, chart::kNorthNode, chart::kSouthNode));
    EXPECT_TRUE(has_pair(found, chart::kSouthNode, chart::kNorthNode));
  }
}

TEST(TransitAspects, NoAscendantWithoutABirthTimeAndMinorsOnlyWhenTheRecordEnablesThem) {
  const auto no_time =
      transit_searchable_aspects(kShipped | chart::kOptNoBirthTime, transit_like_settings());
  EXPECT_FALSE(no_time.empty());
  for (const EntryIndex& e : no_time) {
    EXPECT_NE(e.major, chart::kAscendant);
    EXPECT_NE(e.minor, chart::kAscendant);
  }
  chart::AspectSettings quincunx = transit_like_settings();
  quincunx.enabled[8] = 1;
  quincunx.active_count = chart::compute_active_count(quincunx.enabled);
  const auto found = transit_searchable_aspects(kShipped, quincunx);
  EXPECT_TRUE(found.count({chart::kSun, chart::kMars, 8}));
  EXPECT_FALSE(std::any_of(found.begin(), found.end(),
                           [](const EntryIndex& e) { return e.third >= 5 && e.third != 8; }));
}

// A TRANSASP library with one aspect written and one holding no letter; no TRANSHSE at all.
TEST(TransitCoverage, TextMissingAndEmptyEntriesAndAMissingLibrary) {
  const std::string dir = testing::fresh_directory("transit_coverage");
  const std::string txt = "A season of slow work.\n\n";
  std::vector<reports::NdxEntry> entries(18 * 18 * 13);
  auto at = [](int natal, int transiting, int aspect) {
    return static_cast<std::size_t>(
        reports::ndx_entry_number(3, 18, 18, 13, natal, transiting, aspect));
  };
  entries[at(chart::kSun, chart::kSaturn, 4)] = {0, 23};
  entries[at(chart::kSun, chart::kSaturn, 2)] = {23, 1};
  ASSERT_TRUE(platform::write_file_atomic(platform::join_path(dir, "TRANSASP.TXT"), txt));
  ASSERT_TRUE(platform::write_file_atomic(platform::join_path(dir, "TRANSASP.NDX"),
                                          reports::encode_ndx(3, 18, 18, 13, entries)));
  EntrySet want;
  want["TRANSASP"] = {{chart::kSun, chart::kSaturn, 4},
                      {chart::kSun, chart::kSaturn, 2},
                      {chart::kMoon, chart::kSaturn, 4}};
  want["TRANSHSE"] = {{12, chart::kSaturn, 0}};
  const CoverageResult r = check_transit_coverage(want, dir);
  ASSERT_EQ(r.entries.size(), 4u);
  // TRANSHSE first: the report reads it before TRANSASP.
  EXPECT_EQ(r.entries[0].name, "Transiting Saturn");
  EXPECT_EQ(r.entries[0].state, EntryState::kMissing);
  auto state_of = [&](const std::string& name) {
    for (const EntryStatus& e : r.entries)
      if (e.name == name) return e.state;
    ADD_FAILURE() << "no entry " << name;
    return EntryState::kMissing;
  };
  EXPECT_EQ(state_of(reports::entry_name("TRANSASP", {chart::kSun, chart::kSaturn, 4})),
            EntryState::kText);
  EXPECT_EQ(state_of(reports::entry_name("TRANSASP", {chart::kSun, chart::kSaturn, 2})),
            EntryState::kEmpty);
  EXPECT_EQ(state_of(reports::entry_name("TRANSASP", {chart::kMoon, chart::kSaturn, 4})),
            EntryState::kMissing);
  EXPECT_FALSE(r.library_found.at("TRANSHSE"));
  EXPECT_TRUE(r.library_found.at("TRANSASP"));
  EXPECT_TRUE(testing::recorded_messages().messages.empty());
}

}  // namespace
}  // namespace velmo::text_checks
