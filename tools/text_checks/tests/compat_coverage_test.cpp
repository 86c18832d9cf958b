// What the compatibility report can select: bodies in the partner's houses, the aspects the
// search between two charts can list, the summary's pairs; and the coverage of a compiled
// compatibility library.
#include "tools/text_checks/compat_coverage.h"

#include <gtest/gtest.h>

#include "app/chart/body_fields.h"
#include "app/reports/text_library.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::text_checks {
namespace {

using reports::EntryIndex;

constexpr std::uint16_t kCompatShipped = 1376;  // houses, aspects, summary, print text

// The compatibility orb record as shipped: the five major aspects, 6 degrees (sextile 4), a
// non-planet orb of 3 degrees, no cusps.
chart::AspectSettings compat_settings() {
  chart::AspectSettings s = chart::default_aspect_settings();
  for (auto& def : s.table) def.orb = def.aspect == 1 ? 240 : def.aspect < 5 ? 360 : 90;
  s.non_planet_orb = 180;
  s.cusp_aspects = 0;
  return s;
}

TEST(CompatEntries, WithoutPrintTextNothing) {
  EntrySet out;
  add_compat_entries(kCompatShipped & ~chart::kOptPrintText, compat_settings(), out);
  EXPECT_TRUE(out.empty());
}

TEST(CompatEntries, EveryBodyInEveryHouseTheVertexAndEastPointOnlyWhenChosen) {
  EntrySet plain, vertex;
  add_compat_entries(kCompatShipped, compat_settings(), plain, "COMPAHSE");
  add_compat_entries(kCompatShipped | chart::kOptVertex, compat_settings(), vertex, "COMPAHSE");
  EXPECT_EQ(plain.size(), 1u) << "only the library asked for";
  // The angles are bodies of the section too: they get a house paragraph here.
  EXPECT_EQ(plain["COMPAHSE"].size(), 16u * 12u);
  EXPECT_TRUE(plain["COMPAHSE"].count({0, chart::kAscendant, 0}));
  EXPECT_TRUE(plain["COMPAHSE"].count({11, chart::kMediumCoeli, 0}));
  EXPECT_FALSE(plain["COMPAHSE"].count({0, chart::kVertex, 0}));
  EXPECT_EQ(vertex["COMPAHSE"].size(), 18u * 12u);
  EXPECT_FALSE(vertex["COMPAHSE"].count({12, chart::kSun, 0})) << "minor = house - 1";
}

TEST(CompatEntries, SummaryPairsStayWithinTheirCategoryAndNeedHousesForTheHouseTallies) {
  EntrySet with_houses, without;
  add_compat_entries(kCompatShipped, compat_settings(), with_houses);
  add_compat_entries(kCompatShipped & ~chart::kOptHouses, compat_settings(), without);
  const auto& s = with_houses["COMPASUM"];
  // Elements 16, qualities 9, hemispheres 16, house groups 16, house kinds 9, polarity 3.
  EXPECT_EQ(s.size(), 69u);
  for (int m = 0; m <= 2; ++m) EXPECT_TRUE(s.count({7, m, 0}));
  EXPECT_TRUE(s.count({3, 4, 0}));   // water with water
  EXPECT_TRUE(s.count({10, 4, 0}));  // below the horizon with above the horizon
  EXPECT_FALSE(s.count({0, 0, 0}));  // there is no column 0
  EXPECT_FALSE(s.count({4, 4, 0}));  // qualities have three columns
  EXPECT_EQ(without["COMPASUM"].size(), 16u + 9u + 3u);
  EXPECT_FALSE(without.count("COMPAHSE"));
}

TEST(CrossAspects, MajorAspectsOfEveryListedBodyWithEveryPartnerButTheExcludedPairs) {
  const auto found = searchable_cross_aspects(kCompatShipped, compat_settings());
  // This person's Sun and the partner's Moon, and the reverse, are different entries.
  EXPECT_TRUE(found.count({chart::kMoon, chart::kSun, 4}));
  EXPECT_TRUE(found.count({chart::kSun, chart::kMoon, 4}));
  EXPECT_TRUE(found.count({chart::kAscendant, chart::kAscendant, 0}));
  for (const EntryIndex& e : found) {
    EXPECT_LT(e.third, 5) << "no minor aspect without extended aspects in the record";
    EXPECT_LT(e.minor, 16) << "no Vertex or East Point partner without them chosen";
    EXPECT_LE(e.major, chart::kImmumCoeli) << "the Part of Fortune is listed only with them";
  }
  // Bit 7 does not reach the search between two charts.
  EXPECT_EQ(
      searchable_cross_aspects(kCompatShipped | chart::kOptExtendedAspects, compat_settings()),
      found);
  const auto vertex =
      searchable_cross_aspects(kCompatShipped | chart::kOptVertex, compat_settings());
  EXPECT_TRUE(vertex.count({chart::kEastPoint, chart::kPartOfFortune, 0}));
  EXPECT_GT(vertex.size(), found.size());
}

TEST(CompatCoverage, ReadsTheCompatibilityLibraries) {
  const std::string dir = testing::fresh_directory("compat_coverage");
  const std::string txt = "This person brings warmth.\n";
  std::vector<reports::NdxEntry> entries(12 * 18);
  entries[static_cast<std::size_t>(reports::ndx_entry_number(2, 12, 18, 0, 6, 1, 0))] = {
      0, static_cast<std::int16_t>(txt.size())};
  ASSERT_TRUE(platform::write_file_atomic(platform::join_path(dir, "COMPAHSE.TXT"), txt));
  ASSERT_TRUE(platform::write_file_atomic(platform::join_path(dir, "COMPAHSE.NDX"),
                                          reports::encode_ndx(2, 12, 18, 0, entries)));
  EntrySet want;
  want["COMPAHSE"] = {{6, 1, 0}, {7, 1, 0}};
  want["COMPTASP"] = {{2, 1, 4}};
  const CoverageResult r = check_compat_coverage(want, dir);
  ASSERT_EQ(r.entries.size(), 3u);
  EXPECT_EQ(r.entries[0].name, "Sun in house 7");
  EXPECT_EQ(r.entries[0].state, EntryState::kText);
  EXPECT_EQ(r.entries[1].state, EntryState::kMissing);
  EXPECT_EQ(r.entries[2].library, "COMPTASP");
  EXPECT_FALSE(r.library_found.at("COMPTASP"));
  EXPECT_TRUE(testing::recorded_messages().messages.empty());
}

}  // namespace
}  // namespace velmo::text_checks
