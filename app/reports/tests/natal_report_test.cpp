// The natal report over fixture tables and libraries: the order of its sections, the border-sign
// pairs, which bodies get which paragraphs, the header's house system, missing keys and
// libraries, Cancel, write errors, and the summary with its dominance rule.
#include "app/reports/natal_report.h"

#include <gtest/gtest.h>

#include "app/chart/body_fields.h"
#include "app/reports/summary_report.h"
#include "app/reports/tests/report_fixture.h"

namespace velmo::reports {
namespace {

namespace fx = fixture;
using chart::CHART_DATA;

// Bits of the options word, joined with | by the tests. They decide which sections and paragraphs
// are written; with 0 the header and the sign lines of the bodies still appear.
constexpr unsigned kText = 1u << 10;
constexpr unsigned kHouses = 1u << 5;
constexpr unsigned kAspects = 1u << 6;
constexpr unsigned kSummary = 1u << 8;
constexpr unsigned kMisc = 1u << 9;
constexpr unsigned kVertex = 1u << 11;
constexpr unsigned kNoTime = 1u << 12;
constexpr unsigned kExtended = 1u << 13;

// Bodies spread over the zodiac; the Sun at 1°10' Taurus, the Moon at 15° Leo.
CHART_DATA sample_chart() {
  CHART_DATA c;
  // Longitudes in minutes of arc, indexed by body. Entry 1 is the Sun: 1870 - 1800 leaves 70
  // minutes, 1°10' Taurus. Entry 2 is the Moon: 8100 = 4 * 1800 + 900, 15° Leo. Several tests
  // expect texts worked out from these numbers.
  const int lon[18] = {100,   1870,  8100,  3000, 4500,  6000, 7000,  8000,  11000,
                       12000, 13000, 14000, 3200, 16000, 5200, 17000, 18000, 19000};
  for (int i = 0; i < 18; ++i) {
    AS_INF& b = c.bodies[i];
    b.longitude = static_cast<std::int16_t>(lon[i]);
    // Must run before misc_flags is set below, because that line reads the degree within the sign
    // which this call derives from the longitude.
    chart::set_position_fields(b);
    // Houses are numbered from 1 and follow the index, so body 1 stands in house 2 and body 15 in
    // 15 % 12 + 1 = 4. The house tests look for exactly these numbers.
    b.house = static_cast<std::int16_t>(i % 12 + 1);
    b.misc_flags = static_cast<std::int16_t>(b.degree / 10 + 1);
  }
  c.bodies[chart::kMercury].retrograde = 1;
  // The entry holds the aspect's number, the other body and the orb: 2 is a trine, here to the
  // Moon with orb 3. It is stored on the Sun's list alone, which is why one aspects heading is
  // expected for the whole report.
  c.bodies.append_aspect(chart::kSun, {2, chart::kMoon, 3});
  // Cusps at 15° of each sign, but the fourth at 1° Leo (near Cancer).
  for (int k = 1; k <= 12; ++k)
    c.cusps[static_cast<std::size_t>(k)] = static_cast<std::int16_t>((k - 1) * 1800 + 900);
  c.cusps[4] = 4 * 1800 + 60;
  // Slot 0 repeats the twelfth cusp, so this has to follow the loop that fills it. House numbers
  // index the other slots directly.
  c.cusps[0] = c.cusps[12];
  // The stored order is not the printed order: the EL line gives fire, earth, air, water, so these
  // counts come out as 4 4 1 1.
  c.summary.elements = {4, 1, 4, 1};  // fire, water, earth, air
  c.summary.qualities = {4, 3, 3};
  c.summary.polarity = {5, 5};
  c.summary.hemisphere = {5, 5, 5, 5};
  c.summary.house_kinds = {4, 3, 3};
  c.summary.house_groups = {3, 3, 2, 2};
  c.summary.oriental_planet = chart::kMars;
  // Equal counts below eleven, so the aspect line prints five threes and no aspect kind earns a
  // paragraph.
  for (auto& n : c.summary.per_aspect) n = 3;
  return c;
}

// Runs the whole natal report against a folder of fixture files and compares the bytes it writes.
// Tests change chart_, person_, rect_ or the files first and then call report(), which reads the
// members as they stand at that moment.
class NatalReport : public ::testing::Test {
 protected:
  // The files are written before the caches are pointed at them. Tests that drop a key or a file
  // do so after this and before their first report. Sex 1 selects the female word list that the
  // header test expects.
  void SetUp() override {
    dir_ = fx::make_all("natal");
    fx::use(dir_);
    person_.name = "Ann Lee";
    person_.sex = 1;
    chart_ = sample_chart();
  }
  // The libraries sit in a cache shared by the tests, so they are let go here rather than left to
  // serve the next test from this folder.
  void TearDown() override { text_libraries().release_all(); }

  // Writes one report into memory and returns its bytes, also when the report ended early; the
  // outcome goes to `result` if the caller passes one. By default there is no Cancel source, the
  // block flags are 1 and the house system is 2, which the header names Placidus.
  std::string report(unsigned options, int* result = nullptr,
                     platform::Progress* progress = nullptr, std::uint16_t block_flags = 1,
                     int house_system = 2) {
    MemoryReportStream out;
    NatalReportArgs a;
    a.chart = &chart_;
    a.person = &person_;
    a.second_name = "Natal";
    a.options = options;
    a.house_system = house_system;
    a.block_flags = block_flags;
    a.rect = &rect_;
    a.progress = progress;
    const int r = write_natal_report(out, a);
    if (result) *result = r;
    return out.bytes();
  }

  std::string dir_;
  CHART_DATA chart_;
  chart::BIRTH_REC person_;
  chart::RECT_REC rect_;
};

// The header is compared in full up to the first body line, so an extra or missing line there
// fails. The later sections are compared by their offsets only, as other tests look at their
// contents.
TEST_F(NatalReport, SectionsInOrder) {
  int result = -1;
  const std::string r = report(kText | kHouses | kAspects | kSummary, &result);
  EXPECT_EQ(result, kReportWritten);
  EXPECT_TRUE(testing::recorded_messages().messages.empty());
  // Title, person words of a woman, birth data, house system.
  EXPECT_EQ(r.substr(0, r.find("Ascendant in")),
            "T:Ann~ Lee/Natal\n^1" + fx::kFemaleWords + "B:Ann~ Lee 1/1/90\nH:Placidus\n");
  const std::size_t bodies = r.find("Ascendant in"), cusps = r.find("CUSPS\n"),
                    signs = r.find("SIGNS\n"), summary = r.find("SUM:");
  ASSERT_NE(cusps, std::string::npos);
  EXPECT_LT(bodies, cusps);
  EXPECT_LT(cusps, signs);
  EXPECT_LT(signs, summary);
  // The cusp template takes two cusps to a line. The fourth is 7260 minutes: 7260 - 4 * 1800
  // leaves 60, hence 01LEO00, while the others stand at 15 degrees.
  EXPECT_NE(r.find("CUSPS\nC1=15ARI00 C2=15TAU00\nC3=15GEM00 C4=01LEO00\n"), std::string::npos);
}

// In PLANETS the first index is the sign, counted from 0, and the second is the body. The Sun's
// own sign gives 1,1 and the neighbouring Aries 0,1. Each of the two paragraphs gets a label with
// its sign; a body with a single sign paragraph gets none.
TEST_F(NatalReport, ABodyNearABorderGetsBothSignsParagraphs) {
  const std::string r = report(kText);
  const std::string expected = std::string("Sun in Taurus border Aries\n<Taurus:>\x80") +
                               "(PLANETS 1,1)\n<Aries:>\x80(PLANETS 0,1)\n\n";
  EXPECT_NE(r.find(expected), std::string::npos) << r;
  // The Moon in mid-Leo: one paragraph; retrograde Mercury also the retrograde one.
  EXPECT_NE(r.find("Moon in Leo\n(PLANETS 4,2)\n\n"), std::string::npos);
  // The retrograde paragraph lies at first index 12, one past the twelve signs 0 to 11, and
  // follows the sign paragraph of the same body.
  EXPECT_NE(r.find("Mercury in Taurus\n(PLANETS 1,3)\n(PLANETS 12,3)\n"), std::string::npos);
}

// The chart holds 18 bodies in both runs; bit 11 only decides whether the last two, after the Part
// of Fortune, are written.
TEST_F(NatalReport, SixteenBodiesOrEighteenWithVertexAndEastPoint) {
  const std::string without = report(0);
  EXPECT_NE(without.find("Part of Fortune in"), std::string::npos);
  EXPECT_EQ(without.find("Vertex in"), std::string::npos);
  EXPECT_EQ(without.find("East Point in"), std::string::npos);
  const std::string with = report(kVertex);
  EXPECT_NE(with.find("Vertex in"), std::string::npos);
  EXPECT_NE(with.find("East Point in"), std::string::npos);
  // Without print text no library paragraph at all.
  EXPECT_EQ(with.find("(PLANETS"), std::string::npos);
}

// An absence check proves something only if the name is spelled as the report writes it, so keep
// "Immum Coeli" in step with the body names. The paragraph indices are the house, counted from 1,
// and then the body: 4,15 for the Part of Fortune.
TEST_F(NatalReport, HouseParagraphsSkipTheAngles) {
  const std::string r = report(kHouses | kText);
  for (const char* angle : {"Ascendant house", "Medium Coeli house", "Immum Coeli house"})
    EXPECT_EQ(r.find(angle), std::string::npos) << angle;
  EXPECT_NE(r.find("Part of Fortune house 4\n(HOUSES 4,15)\n"), std::string::npos);
  EXPECT_NE(r.find("Sun house 2\n(HOUSES 2,1)\n"), std::string::npos);
}

// The Sun's degree is 1, so its misc_flags is 1 / 10 + 1 = 1, which is written as First. The
// aspect paragraph is found by other body, body and aspect number, in that order: Moon 2, Sun 1,
// trine 2.
TEST_F(NatalReport, AspectsMiscAndExtendedInfo) {
  const std::string r = report(kText | kAspects | kMisc | kExtended);
  EXPECT_NE(r.find("M:First\n(PLANETS 1,30)\n"), std::string::npos);
  EXPECT_NE(r.find("X:0\n"), std::string::npos);
  EXPECT_NE(r.find("AH\nA:Sun Trine Moon\n(ASPECTS 2,1,2)\n"), std::string::npos);
  EXPECT_EQ(fx::count_of(r, "AH\n"), 1) << "only bodies with aspects get the heading";
}

TEST_F(NatalReport, ACuspAspectThatRepeatsAnAspectToTheAngleOnThatCuspIsLeftOut) {
  // The Ascendant on the first cusp and the Imum Coeli on the fourth; the Medium Coeli off the
  // tenth (as in equal houses).
  for (int i = 0; i < chart::kBodyCount; ++i) chart_.bodies.clear_aspects(i);
  // The rule depends on where the angle stands, so the Ascendant and the Imum Coeli are put
  // exactly on their cusps. The Medium Coeli is moved 300 minutes, 5 degrees, off the tenth cusp,
  // and so the aspect to that cusp has to stay.
  chart_.bodies[chart::kAscendant].longitude = chart_.cusps[1];
  chart_.bodies[chart::kImmumCoeli].longitude = chart_.cusps[4];
  chart_.bodies[chart::kMediumCoeli].longitude = static_cast<std::int16_t>(chart_.cusps[10] + 300);
  // This aspect is on the Ascendant's list while the two after it are on the Sun's. The twin of a
  // cusp aspect must be found whichever of the two bodies holds it.
  chart_.bodies.append_aspect(chart::kAscendant, {1, chart::kSun, 0});  // sextile
  chart_.bodies.append_aspect(chart::kSun, {0, chart::kImmumCoeli, 2});
  chart_.bodies.append_aspect(chart::kSun, {0, chart::kMediumCoeli, 3});
  // Cusps are numbered after the 18 bodies, as house + 17: cusp 1 is 18 and cusp 10 is 27. The
  // seventh cusp lies opposite the first, so a trine to it says the same as the sextile to the
  // Ascendant (180 - 60 = 120) and is left out as well.
  for (const ASPECT_ENTRY& e : std::vector<ASPECT_ENTRY>{{1, 18, 0},   // sextile cusp 1
                                                         {0, 21, 2},   // conjunct cusp 4
                                                         {2, 24, 0},   // trine cusp 7
                                                         {0, 27, 3},   // conjunct cusp 10
                                                         {4, 19, 1}})  // square cusp 2
    chart_.bodies.append_aspect(chart::kSun, e);
  const std::string r = report(kText | kHouses | kAspects);
  // Cuts out the Sun's part, from its sign line to the Moon's, so that the absence checks below
  // cannot be upset by what other bodies write.
  const std::string sun = r.substr(r.find("Sun in"), r.find("Moon in") - r.find("Sun in"));
  // The aspects that remain keep the order in which they were added. The fifth entry has no angle
  // on its cusp and passes unchanged.
  EXPECT_NE(sun.find("AH\nA:Sun Conjunct Immum Coeli\n(ASPECTS 14,1,0)\n"
                     "A:Sun Conjunct Medium Coeli\n(ASPECTS 13,1,0)\n"
                     "A:Sun Conjunct Tenth House Cusp\n(ASPECTS 27,1,0)\n"
                     "A:Sun Squared Second House Cusp\n(ASPECTS 19,1,4)\n\n"),
            std::string::npos)
      << sun;
  EXPECT_EQ(sun.find("First House Cusp"), std::string::npos);
  EXPECT_EQ(sun.find("Fourth House Cusp"), std::string::npos);
  EXPECT_EQ(sun.find("Seventh House Cusp"), std::string::npos);
  // A body whose only aspect repeats the Ascendant's gets no aspects heading; a cusp aspect
  // without its twin stays.
  for (int i = 0; i < chart::kBodyCount; ++i) chart_.bodies.clear_aspects(i);
  // The Sun's list is not empty here, yet nothing of it is left to print. The heading must
  // therefore depend on the aspects that survive the rule, not on the length of the list.
  chart_.bodies.append_aspect(chart::kAscendant, {1, chart::kSun, 0});
  chart_.bodies.append_aspect(chart::kSun, {1, 18, 0});
  chart_.bodies.append_aspect(chart::kMoon, {0, 21, 2});  // the Moon has no aspect to the angle
  const std::string only = report(kText | kHouses | kAspects);
  const std::size_t at = only.find("Sun in");
  EXPECT_EQ(only.substr(at, only.find("Moon in") - at).find("AH"), std::string::npos) << only;
  EXPECT_NE(only.find("AH\nA:Moon Conjunct Fourth House Cusp\n"), std::string::npos) << only;
}

// SIGHOUSE takes the sign from 0 and the house from 1, so Leo on the fourth cusp is 4,4 and its
// neighbour Cancer 3,4. The fifth cusp is also in Leo, but at 15 degrees, and gets a single
// unlabelled paragraph.
TEST_F(NatalReport, SignsOnTheCuspsWithTheirBorderPairs) {
  const std::string r = report(kHouses | kText);
  EXPECT_NE(r.find(std::string("S4:Leo+Cancer\n<Leo:>\x80(SIGHOUSE 4,4)\n<Cancer:>\x80") +
                   "(SIGHOUSE 3,4)\n"),
            std::string::npos);
  EXPECT_NE(r.find("S5:Leo\n(SIGHOUSE 4,5)\n"), std::string::npos);
}

TEST_F(NatalReport, RectifiedBySolarChartNamesEqualHouse) {
  rect_.time_known = 0;
  rect_.method = 0;
  // House system 2 is passed, yet Equal House is named: with bit 12 set, method 0 overrides the
  // choice. Method 3 with the same number names Placidus. The space before the line end comes from
  // the template, whose last value is empty here.
  const std::string r = report(kNoTime, nullptr, nullptr, 1, 2);
  EXPECT_NE(r.find("R:Solar Chart Method \nH:Equal House\n"), std::string::npos) << r;
  rect_.method = 3;
  EXPECT_NE(report(kNoTime).find("R:Trial & Error \nH:Placidus\n"), std::string::npos);
  // The known angle is named by the engine's number the record holds; 0 names none.
  rect_.method = 4;
  rect_.angle_index = 13;
  EXPECT_NE(report(kNoTime).find("R:Use Known Angle Ascendant\n"), std::string::npos);
  rect_.angle_index = 0;
  EXPECT_NE(report(kNoTime).find("R:Use Known Angle \n"), std::string::npos);
  // Without bit 12 the system chosen is named and no rectification line is written.
  rect_.method = 0;
  const std::string known = report(0);
  EXPECT_NE(known.find("H:Placidus\n"), std::string::npos);
  EXPECT_EQ(known.find("R:"), std::string::npos);
}

// Bits of the block flags choose other header templates: 0x80 takes title key 5 in place of key 1,
// and 0x08 gives the line of key 3 with both names. The 12 characters compared are the whole title
// line.
TEST_F(NatalReport, TitleVariantAndTransitTitleLine) {
  EXPECT_EQ(report(0, nullptr, nullptr, 1 | 0x80).substr(0, 12), "T5:Ann~ Lee\n");
  EXPECT_NE(report(0, nullptr, nullptr, 1 | 0x08).find("P:Ann~ Lee/Ann~ Lee/Natal\n"),
            std::string::npos);
}

TEST_F(NatalReport, AMissingKeyStopsTheReport) {
  fx::Table natal = fx::natal_table();
  // Key 26 is the house line, which this report does not even ask for. The report still stops
  // before the first body, so this key is required whatever the options are.
  std::erase_if(natal, [](const auto& k) { return k.first == 26; });
  fx::write_table(dir_, "NATAL", natal);
  int result = -1;
  const std::string r = report(kText, &result);
  EXPECT_EQ(result, kReportMissingKey);
  EXPECT_EQ(r.find("Ascendant in"), std::string::npos);
  const auto& boxes = testing::recorded_messages().messages;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "REPORT ERROR!");
  EXPECT_EQ(boxes[0].text, "Error in Report--Key 26 Not Found see REPORT.SYM");
}

// Key 25, unlike key 26, is missed only when a line needs it. Without bit 13 the report completes;
// with it the first body's sign line is already out when the lookup fails, and that text stays in
// the stream.
TEST_F(NatalReport, AMissingExtendedInfoKeyEndsTheReportOnlyWithBit13) {
  fx::Table natal = fx::natal_table();
  std::erase_if(natal, [](const auto& k) { return k.first == 25; });
  fx::write_table(dir_, "NATAL", natal);
  int result = -1;
  report(kHouses, &result);
  EXPECT_EQ(result, kReportWritten);
  const std::string r = report(kExtended, &result);
  EXPECT_EQ(result, kReportMissingKey);
  EXPECT_EQ(fx::count_of(r, " in "), 1) << "the first body's sign line, then the end";
}

TEST_F(NatalReport, AMissingLibraryLeavesItsParagraphsOut) {
  // Taking away the index is enough to lose the library, though its text file is still there. The
  // house lines come from the table and remain. Many bodies want a paragraph from HOUSES, but the
  // user sees one message.
  std::remove(platform::join_path(dir_, "HOUSES.NDX").c_str());
  int result = -1;
  const std::string r = report(kText | kHouses, &result);
  EXPECT_EQ(result, kReportWritten);
  EXPECT_EQ(r.find("(HOUSES"), std::string::npos);
  EXPECT_NE(r.find("Sun house 2\n"), std::string::npos);
  EXPECT_NE(r.find("(PLANETS"), std::string::npos);
  const auto& boxes = testing::recorded_messages().messages;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("HOUSES.NDX"), std::string::npos);
}

// Without the main table nothing at all is written, not even the title, and the result differs
// from that of a table lacking a key.
TEST_F(NatalReport, NoTablesNoReport) {
  std::remove(platform::join_path(dir_, "NATAL.TBL").c_str());
  int result = -1;
  EXPECT_EQ(report(kText, &result), "");
  EXPECT_EQ(result, kReportNoTables);
}

TEST_F(NatalReport, CancelStopsQuietly) {
  // With 4 the stop falls after the Moon, the third body, and before Mercury. A cancelled report
  // keeps what it has written and still returns kReportWritten, so a caller cannot tell from the
  // result that it is incomplete.
  platform::CancelAfter cancel(4);
  int result = -1;
  const std::string r = report(kHouses | kSummary, &result, &cancel);
  EXPECT_EQ(result, kReportWritten);
  EXPECT_NE(r.find("Moon in"), std::string::npos);
  EXPECT_EQ(r.find("Mercury in"), std::string::npos);
  EXPECT_EQ(r.find("CUSPS"), std::string::npos);
  EXPECT_EQ(r.find("SUM:"), std::string::npos);
  EXPECT_TRUE(testing::recorded_messages().messages.empty());
}

TEST_F(NatalReport, AWriteErrorEndsTheReport) {
  // The stream takes 150 bytes and then fails. The write that crosses the limit is kept up to it,
  // so the size is exactly 150.
  MemoryReportStream out(150);
  NatalReportArgs a;
  a.chart = &chart_;
  a.person = &person_;
  a.options = kText | kHouses | kSummary;
  EXPECT_EQ(write_natal_report(out, a), kReportWriteError);
  EXPECT_EQ(out.bytes().size(), 150u);
}

TEST_F(NatalReport, SummaryWithDominantElements) {
  const std::string r = report(kText | kHouses | kAspects | kSummary);
  const std::string s = r.substr(r.find("OR:"));
  // Oriental planet first (with houses), then the title; fire 4 and earth 4 over air and water 1
  // are both dominant; nothing else stands out.
  EXPECT_EQ(s.substr(0, s.find("SC\n")), "OR:Mars\n(SUMMARY 5,5)\nSUM:Ann~ Lee\n");
  // The top two counts are 4 and the next is 1, so fire and earth share the lead. Their paragraphs
  // 1 and 2 follow under first index 1, the elements' group.
  EXPECT_NE(s.find("EL:4 4 1 1\n(SUMMARY 1,1)\n(SUMMARY 1,2)\nQU:"), std::string::npos) << s;
  EXPECT_NE(s.find("PO:5 5\nEL:"), std::string::npos);
  EXPECT_NE(s.find("AC:3 3 3 3 3\n"), std::string::npos);
  EXPECT_EQ(s.find("(SUMMARY 0,"), std::string::npos) << "equal aspect counts below 11";
  EXPECT_EQ(s.find("(SUMMARY 3,"), std::string::npos);
  // Without houses neither the oriental planet nor the house sections.
  const std::string no_houses = report(kText | kSummary);
  EXPECT_EQ(no_houses.find("OR:"), std::string::npos);
  EXPECT_EQ(no_houses.find("HE:"), std::string::npos);
  EXPECT_NE(no_houses.find("SUM:Ann~ Lee\nSC\nPO:"), std::string::npos);
  // Without bit 8 only the tables are opened.
  EXPECT_EQ(report(kText).find("SUM:"), std::string::npos);
}

TEST_F(NatalReport, AParagraphSharedByAnElementAndItsHouseGroupIsWrittenOnce) {
  // Fire leads the elements and houses 1, 5, 9 lead the house groups: one paragraph serves both,
  // so the house groups' counts stand without it. Earth leading the house groups (houses 3, 7,
  // 11) while water leads the elements still gets its own paragraph.
  chart_.summary.elements = {6, 2, 1, 1};
  // The printed order differs between the two lines. Elements print stored slots 0, 2, 3, 1, while
  // house groups print slots 0, 2, 1, 3. So 6 1 2 1 here becomes HG:6 2 1 1, and in the second
  // half 1 1 6 2 becomes HG:1 6 1 2.
  chart_.summary.house_groups = {6, 1, 2, 1};
  std::string s = report(kText | kHouses | kSummary);
  EXPECT_EQ(fx::count_of(s, "(SUMMARY 1,1)"), 1) << s;
  EXPECT_NE(s.find("EL:6 1 1 2\n(SUMMARY 1,1)\nQU:"), std::string::npos) << s;
  EXPECT_NE(s.find("HG:6 2 1 1\nHK:"), std::string::npos) << s;
  chart_.summary.elements = {1, 6, 2, 1};
  chart_.summary.house_groups = {1, 1, 6, 2};
  s = report(kText | kHouses | kSummary);
  EXPECT_NE(s.find("EL:1 2 1 6\n(SUMMARY 1,4)\nQU:"), std::string::npos) << s;
  EXPECT_NE(s.find("HG:1 6 1 2\n(SUMMARY 1,2)\nHK:"), std::string::npos) << s;
}

// Each value pairs a count with the number of its paragraph. The expected results are those
// paragraph numbers, not positions in the list, and -1 stands for none. `what` becomes part of the
// test's name, so it must be unique and hold only letters, digits and underscores.
struct DominanceCase {
  const char* what;
  std::vector<RankedValue> values;
  int dominant, co_dominant;
};

// The rule works on the values alone, so these cases need no fixture folder.
class DominanceRule : public ::testing::TestWithParam<DominanceCase> {};

TEST_P(DominanceRule, Picks) {
  const DominanceCase& c = GetParam();
  const Dominance d = dominance(c.values);
  EXPECT_EQ(d.dominant, c.dominant);
  EXPECT_EQ(d.co_dominant, c.co_dominant);
}

// A lead must be clear: 4 and 4 over 1 count as dominant, 4 over 3 does not. Values of eleven or
// more count without such a gap: 12, 11, 10 picks the first two, and 11, 10, 9 only the first.
// Equal values keep their listed order, so 5 for paragraph 1 comes before 5 for paragraph 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, DominanceRule,
    ::testing::Values(
        DominanceCase{"fire4_earth4_air1_water1", {{4, 1}, {4, 2}, {1, 3}, {1, 4}}, 1, 2},
        DominanceCase{"clear_first", {{1, 1}, {6, 2}, {2, 3}, {1, 4}}, 2, -1},
        DominanceCase{"close_values", {{3, 1}, {4, 2}, {3, 3}}, -1, -1},
        DominanceCase{"two_values_gap_3", {{7, 1}, {3, 2}}, 1, -1},
        DominanceCase{"two_values_gap_2", {{6, 1}, {4, 2}}, -1, -1},
        DominanceCase{"eleven_or_more", {{12, 1}, {11, 3}, {10, 2}}, 1, 3},
        DominanceCase{"eleven_first_only", {{11, 4}, {10, 1}, {9, 2}}, 4, -1},
        DominanceCase{"equal_keeps_listed_order", {{2, 3}, {5, 1}, {5, 2}, {0, 4}}, 1, 2},
        DominanceCase{"all_equal_below_11", {{3, 1}, {3, 3}, {3, 2}, {3, 5}, {3, 4}}, -1, -1}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace velmo::reports
