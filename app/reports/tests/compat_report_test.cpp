// The compatibility report over fixture data: the two sections with the person words swapped,
// the optional aspect library, and the compatibility summary with its pairing rule and the
// polarity comparison.
#include "app/reports/compat_report.h"

#include <gtest/gtest.h>

#include "app/chart/body_fields.h"
#include "app/reports/summary_report.h"
#include "app/reports/tests/report_fixture.h"

namespace velmo::reports {
namespace {

namespace fx = fixture;

// Bits of the report's options word; they have to match the ones write_compat_report tests.
constexpr unsigned kText = 1u << 10;
constexpr unsigned kHouses = 1u << 5;
constexpr unsigned kAspects = 1u << 6;
constexpr unsigned kSummary = 1u << 8;

// Rows and columns are {value, id} pairs in listing order, which matters because equal values keep
// it when ranked. In "first_gap_3_second_none" the rows rank 5, 2, 2, 1, so row 0 stands alone,
// while columns 1 and 4 tie at 3; the result is (0,1) and (0,4).
struct PairCase {
  const char* what;
  std::vector<RankedValue> rows, columns;
  std::vector<std::pair<int, int>> pairs;
};

class PairingRule : public ::testing::TestWithParam<PairCase> {};

// Vectors compare element by element, so the order of the pairs is checked as well as their
// content.
TEST_P(PairingRule, Picks) {
  const PairCase& c = GetParam();
  EXPECT_EQ(pairing(c.rows, c.columns), c.pairs);
}

// Elements are listed fire, water, earth, air: rows 0, 3, 1, 2 and columns 1, 4, 2, 3.
INSTANTIATE_TEST_SUITE_P(Cases, PairingRule,
                         ::testing::Values(PairCase{"first_gap_3_second_none",
                                                    {{5, 0}, {1, 3}, {2, 1}, {2, 2}},
                                                    {{3, 1}, {3, 4}, {2, 2}, {2, 3}},
                                                    {{0, 1}, {0, 4}}},
                                           PairCase{"both_gaps",
                                                    {{5, 0}, {1, 3}, {2, 1}, {2, 2}},
                                                    {{1, 1}, {6, 4}, {2, 2}, {1, 3}},
                                                    {{0, 4}}},
                                           PairCase{"second_gap_only",
                                                    {{3, 0}, {3, 3}, {2, 1}, {2, 2}},
                                                    {{1, 1}, {6, 4}, {2, 2}, {1, 3}},
                                                    {{0, 4}, {3, 4}}},
                                           PairCase{"second_step_above_1",
                                                    {{4, 0}, {4, 3}, {1, 1}, {1, 2}},
                                                    {{3, 1}, {3, 4}, {2, 2}, {2, 3}},
                                                    {{0, 1}, {3, 4}}},
                                           PairCase{"steps_of_one",
                                                    {{4, 0}, {3, 3}, {2, 1}, {1, 2}},
                                                    {{3, 1}, {3, 4}, {3, 2}, {1, 3}},
                                                    {{0, 1}}},
                                           PairCase{"flat",
                                                    {{3, 0}, {3, 3}, {2, 1}, {2, 2}},
                                                    {{3, 1}, {3, 4}, {2, 2}, {2, 3}},
                                                    {}}),
                         [](const auto& info) { return std::string(info.param.what); });

// The arguments are person 1's positive and negative counts, then person 2's. Against 5 and 5, the
// counts 6 and 4 differ by 1 and match, 7 and 3 or 8 and 2 differ by 2 or 3 and give 0, and 9 and
// 1 differ by 4 and give 2.
TEST(PolarityMatch, DifferencesOfBothCounts) {
  EXPECT_EQ(polarity_match(5, 5, 5, 5), 1);
  EXPECT_EQ(polarity_match(6, 4, 5, 5), 1);
  EXPECT_EQ(polarity_match(7, 3, 5, 5), 0);
  EXPECT_EQ(polarity_match(8, 2, 5, 5), 0);
  EXPECT_EQ(polarity_match(9, 1, 5, 5), 2);
}

// Builds both charts by formula, so that the houses, cusps and entry numbers expected below can be
// worked out by hand. Changing a constant here changes those expected strings.
chart::CHART_DATA two_charts() {
  chart::CHART_DATA c;
  for (int i = 0; i < 18; ++i) {
    for (chart::ChartBodies* bodies : {&c.bodies, &c.second_bodies}) {
      AS_INF& b = (*bodies)[i];
      // Minutes of arc, wrapped at 21600 for the full circle. Person 2's bodies lie 777 minutes
      // further on, and the last of them wraps: 17 * 1234 + 777 = 21755 becomes 155.
      b.longitude = static_cast<std::int16_t>((i * 1234 + (bodies == &c.bodies ? 0 : 777)) % 21600);
      chart::set_position_fields(b);
      // The Sun is index 1, so person 1's Sun falls in house (1 + 6) % 12 + 1 = 8. Person 2's
      // Moon, index 2, falls in house (2 + 3) % 12 + 1 = 6.
      b.house = static_cast<std::int16_t>((i + (bodies == &c.bodies ? 6 : 3)) % 12 + 1);
    }
  }
  // The first number is the aspect, 0 for conjunct and 3 for opposition, and the second the other
  // body. They come back as the third and first indices of the COMPTASP entries.
  c.bodies.append_aspect(chart::kSun, {0, chart::kVenus, 1});
  c.second_bodies.append_aspect(chart::kMoon, {3, chart::kMars, 2});
  for (int k = 0; k <= 12; ++k) {
    // Cusp 1 is at 0 and each following one 1800 minutes, or one sign, later. Element 0 gets the
    // same value as cusp 12. Person 2's cusps are 900 minutes further, hence 15ARI00 for the
    // first.
    c.cusps[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(((k + 11) % 12) * 1800);
    c.second_cusps[static_cast<std::size_t>(k)] =
        static_cast<std::int16_t>(((k + 11) % 12) * 1800 + 900);
  }
  // The report prints these as fire, earth, air, water, so this list appears as "5 2 2 1".
  c.summary.elements = {5, 1, 2, 2};  // fire, water, earth, air
  c.second_summary.elements = {3, 3, 2, 2};
  c.summary.polarity = {5, 5};
  c.second_summary.polarity = {5, 5};
  return c;
}

class CompatReport : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fx::make_all("compat");
    fx::use(dir_);
    first_.name = "Ann Lee";
    first_.sex = 1;
    second_.name = "Bob Ray";
    second_.sex = 0;
    chart_ = two_charts();
  }
  // The libraries are reached through a shared accessor; releasing them keeps one test's open
  // files from serving the next, which may have removed some.
  void TearDown() override { text_libraries().release_all(); }
  // Runs the report on the fixture's charts and persons, so a test can edit chart_ or the files in
  // dir_ first and then call this. The result code is stored only when asked for.
  std::string report(unsigned options, int* result = nullptr) {
    MemoryReportStream out;
    CompatReportArgs a;
    a.chart = &chart_;
    a.first = &first_;
    a.second = &second_;
    a.type_text = "Compat";
    a.options = options;
    // House system 2 is the one the header prints as "Placidus".
    a.house_system = 2;
    a.block_flags = 4;
    const int r = write_compat_report(out, a);
    if (result) *result = r;
    return out.bytes();
  }
  std::string dir_;
  chart::CHART_DATA chart_;
  chart::BIRTH_REC first_, second_;
};

TEST_F(CompatReport, TwoSectionsWithThePersonWordsSwapped) {
  int result = -1;
  const std::string r = report(kText | kHouses | kAspects, &result);
  EXPECT_EQ(result, kReportWritten);
  EXPECT_TRUE(testing::recorded_messages().messages.empty());
  // The "~" before each blank in a name comes from the name escaping. Person 1 has sex 1 and gets
  // the female words, person 2 the male ones.
  const std::string header = "CT:Ann~ Lee/Bob~ Ray/Compat\n^1" + fx::kFemaleWords + "^2" +
                             fx::kMaleWords + "P:Ann~ Lee/Bob~ Ray/\nB:Ann~ Lee 1/1/90\n" +
                             "P:Bob~ Ray/Ann~ Lee/\nB:Bob~ Ray 1/1/90\nH:Placidus\n" +
                             "SEC:Ann~ Lee/Bob~ Ray/Compat\n";
  EXPECT_EQ(r.substr(0, header.size()), header);
  const std::size_t second = r.find("SEC:Bob~ Ray/Ann~ Lee/Compat\n");
  ASSERT_NE(second, std::string::npos);
  const std::string swap = "^1" + fx::kMaleWords + "^2" + fx::kFemaleWords;
  // The search runs backwards from the second section's start, so the position matches only if the
  // swapped words end exactly where "SEC:" begins.
  EXPECT_EQ(r.rfind(swap, second), second - swap.size() - 0) << "the words just before";
  // COMPAHSE counts houses from 0, so house 8 and the Sun give entry (7,1).
  EXPECT_NE(r.find("Sun in Bob~ Ray's house 8\n(COMPAHSE 7,1)\nAH:Ann~ Lee\n"
                   "A:Sun Conjunct Venus Ann~ Lee/Bob~ Ray\n(COMPTASP 4,1,0)\n"),
            std::string::npos);
  EXPECT_NE(r.find("Moon in Ann~ Lee's house 6\n(COMPAHSE 5,2)\nAH:Bob~ Ray\n"
                   "A:Moon Opposition Mars Bob~ Ray/Ann~ Lee\n(COMPTASP 5,2,3)\n"),
            std::string::npos);
  // Each person's cusp table after that person's section.
  const std::size_t first_cusps = r.find("CUSPS:Ann~ Lee\nC1=00ARI00\n");
  const std::size_t second_cusps = r.find("CUSPS:Bob~ Ray\nC1=15ARI00\n");
  ASSERT_NE(first_cusps, std::string::npos);
  ASSERT_NE(second_cusps, std::string::npos);
  EXPECT_LT(first_cusps, second);
  EXPECT_GT(second_cusps, second);
}

// Person 1's chart skips Leo and Aquarius (no cusp in them); person 2's has a cusp in every
// sign. A body's line speaks of the partner's houses, so only person 2's Leo Sun, in person 1's
// houses, is in an intercepted sign, whatever each body's own chart says.
TEST_F(CompatReport, InterceptionIsThatOfThePartnersChart) {
  fx::Table t = fx::compat_table();
  for (auto& [k, text] : t)
    if (k == 26) text = "$1 in $9's house $2$6| intercepted||\n";
  fx::write_table(dir_, "COMPAT", t);
  // The signs of the cusps, counted from Aries as 0. 4 (Leo) and 10 (Aquarius) are absent, while 5
  // and 11 each hold two cusps. The loop puts each cusp 5 degrees into its sign.
  constexpr int kSigns[13] = {0, 0, 1, 2, 3, 5, 5, 6, 7, 8, 9, 11, 11};
  for (int k = 0; k <= 12; ++k)
    chart_.cusps[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(kSigns[k] * 1800 + 300);
  for (chart::ChartBodies* bodies : {&chart_.bodies, &chart_.second_bodies}) {
    AS_INF& sun = (*bodies)[chart::kSun];
    sun.longitude = 4 * 1800 + 600;  // 10 Leo
    // Has to follow the change of longitude, since the position fields are set from it.
    chart::set_position_fields(sun);
    sun.house = 5;
    // The flags are set opposite to the expected output: person 1's Sun is marked but must print
    // without the word, person 2's is unmarked but must print with it. A report that used the
    // stored flag would fail both checks.
    sun.intercepted = bodies == &chart_.bodies ? 1 : 0;  // as each person's own chart has it
  }
  const std::string r = report(kHouses);
  EXPECT_NE(r.find("Sun in Bob~ Ray's house 5\n"), std::string::npos) << r;
  EXPECT_NE(r.find("Sun in Ann~ Lee's house 5 intercepted\n"), std::string::npos) << r;
  // With equal houses no sign is intercepted.
  MemoryReportStream out;
  // The arguments are filled in by hand because the report helper fixes the house system at 2.
  CompatReportArgs a;
  a.chart = &chart_;
  a.first = &first_;
  a.second = &second_;
  a.type_text = "Compat";
  a.options = kHouses;
  a.house_system = 0;
  a.block_flags = 4;
  write_compat_report(out, a);
  EXPECT_EQ(out.bytes().find("intercepted"), std::string::npos);
}

TEST_F(CompatReport, AspectParagraphsOnlyWhenTheirLibraryIsInstalled) {
  // Removing the text file alone is enough for the library to count as not installed. The aspect
  // lines must still appear, without their paragraphs.
  std::remove(platform::join_path(dir_, "COMPTASP.TXT").c_str());
  const std::string r = report(kText | kHouses | kAspects);
  EXPECT_EQ(r.find("(COMPTASP"), std::string::npos);
  EXPECT_NE(r.find("A:Sun Conjunct Venus"), std::string::npos);
  EXPECT_NE(r.find("(COMPAHSE"), std::string::npos);
  EXPECT_TRUE(testing::recorded_messages().messages.empty()) << "nothing to report";
}

TEST_F(CompatReport, WithoutTheHouseLibraryPrintTextIsOff) {
  std::remove(platform::join_path(dir_, "COMPAHSE.NDX").c_str());
  const std::string r = report(kText | kHouses | kAspects | kSummary);
  // The prefix "(COMP" covers the house, aspect and summary paragraphs in one search, so none may
  // be written even though only the house library is damaged.
  EXPECT_EQ(r.find("(COMP"), std::string::npos);
  EXPECT_NE(r.find("Sun in Bob~ Ray's house 8\nAH:"), std::string::npos);
  // An assertion, because the next line reads the first message and must not run on an empty list.
  ASSERT_EQ(testing::recorded_messages().messages.size(), 1u);
  EXPECT_NE(testing::recorded_messages().messages[0].text.find("COMPAHSE.NDX"), std::string::npos);
}

TEST_F(CompatReport, SummaryPairsTheTwoPersonsTallies) {
  const std::string r = report(kText | kSummary);
  const std::string s = r.substr(r.find("CS:"));
  // The text is compared through to the end of the report, so nothing may follow the summary.
  // Equal polarity gives 1 and so entry (7,1); fire leads person 1's elements 5 to 2, and fire and
  // water tie at 3 for person 2, which gives (0,1) and (0,4).
  EXPECT_EQ(s,
            "CS:Ann~ Lee/Bob~ Ray\nSC\nPO:5 5|5 5\n(COMPASUM 7,1)\n"
            "EL:5 2 2 1|3 2 2 3\n(COMPASUM 0,1)\n(COMPASUM 0,4)\nQU\n");
  // Without bit 8 the summary tables are only opened and closed.
  EXPECT_EQ(report(kText).find("CS:"), std::string::npos);
}

TEST_F(CompatReport, MissingSummaryTableEndsTheReport) {
  std::remove(platform::join_path(dir_, "COSUMMR.TBL").c_str());
  int result = -1;
  const std::string r = report(kSummary, &result);
  EXPECT_EQ(result, kReportNoTables);
  // The failure comes after both sections are written, and their text stays in the stream.
  EXPECT_NE(r.find("SEC:Bob~ Ray"), std::string::npos);
}

}  // namespace
}  // namespace velmo::reports
