// The transit report over fixture data: the headers, the date lines, the body range of the first
// and the later charts, "...\n" where a house or an aspect repeats, and the sentence for a house
// without its paragraph.
#include "app/reports/transit_report.h"

#include <gtest/gtest.h>

#include "app/chart/body_fields.h"
#include "app/reports/tests/report_fixture.h"

namespace velmo::reports {
namespace {

namespace fx = fixture;

// Bits of the report options: paragraphs from the text libraries, house lines and aspect lines.
// Without any of them the series has just the sign lines.
constexpr unsigned kText = 1u << 10;
constexpr unsigned kHouses = 1u << 5;
constexpr unsigned kAspects = 1u << 6;

// Three charts of made-up positions against one natal chart, with an event as the second person. A
// test changes the members it needs and then calls report().
class TransitReport : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fx::make_all("transits");
    fx::use(dir_);
    person_.name = "Ann Lee";
    person_.sex = 1;
    event_.name = "Event";
    // House 1 begins at 0 Aries and each house covers one sign; index 0 gets the same value as
    // house 12.
    for (int k = 0; k <= 12; ++k)
      chart_.cusps[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(((k + 11) % 12) * 1800);
    // Printed by the header as "3 Mars-Saturn 1/0": three charts, bodies 5 to 7, one month and no
    // days between charts.
    transit_ = {3, 5, 7, 1, 0, 0};
    for (int k = 0; k < 3; ++k) {
      chart::ChartBodies& b = moments_[static_cast<std::size_t>(k)];
      for (int i = 0; i < 18; ++i) {
        // Body i stands at i * 1000 minutes of arc plus 100 for each later chart. Mars, body 5, is
        // at 5100 in chart 2, and 5100 / 1800 gives 2, the third sign, Gemini.
        b[i].longitude = static_cast<std::int16_t>(i * 1000 + k * 100);
        chart::set_position_fields(b[i]);
        // Each body sits one house past its own number, so the Sun, body 1, is in house 2 and Mars
        // in house 6. The house is the same in all charts unless changed below.
        b[i].house = static_cast<std::int16_t>(i % 12 + 1);
      }
    }
    // Mars changes house in the third chart; Venus keeps its aspect to the natal Sun.
    moments_[2][chart::kMars].house = 9;
    // An aspect is its code, the natal body and the orb: code 2 is a trine and 0 a conjunction.
    for (auto& m : moments_) m.append_aspect(chart::kVenus, {2, chart::kSun, 1});
    moments_[2].append_aspect(chart::kJupiter, {0, chart::kMoon, 0});
    // Each view has its date, its first and last body and its positions. The first chart covers
    // bodies 1 to 12, the later ones just 5 to 7.
    views_ = {TransitChartView{{1, 31, 1990}, 1, 12, &moments_[0]},
              TransitChartView{{3, 3, 1990}, 5, 7, &moments_[1]},
              TransitChartView{{4, 3, 1990}, 5, 7, &moments_[2]}};
  }
  // The text libraries are shared between tests, and a cached library would hide files written by
  // the next one.
  void TearDown() override { text_libraries().release_all(); }

  // Writes the report over the first `charts` views and returns its text; the status stays in
  // result_.
  std::string report(unsigned options, std::size_t charts = 3) {
    MemoryReportStream out;
    TransitReportArgs a;
    a.chart = &chart_;
    a.series = std::span<const TransitChartView>(views_.data(), charts);
    a.person = &person_;
    a.event = &event_;
    a.transit = transit_;
    a.type_text = "Transits";
    a.options = options;
    a.house_system = 2;
    a.block_flags = 1 | 8;
    result_ = write_transit_report(out, a);
    return out.bytes();
  }

  std::string dir_;
  chart::CHART_DATA chart_;
  std::array<chart::ChartBodies, 3> moments_;
  std::vector<TransitChartView> views_;
  chart::BIRTH_REC person_, event_;
  chart::TRANS_DATA transit_;
  int result_ = -1;
};

TEST_F(TransitReport, HeadersThenTheSeries) {
  const std::string r = report(0);
  EXPECT_EQ(result_, kReportWritten);
  const std::string expected = "TT:Ann~ Lee/Event/Transits\n^1" + fx::kFemaleWords +
                               "P:Ann~ Lee/Ann~ Lee/Transits\nB:Ann~ Lee 1/1/90\nH:Placidus\n" +
                               "EV:Event\nB:Event 1/1/90\nH:Placidus\nTP:3 Mars-Saturn 1/0\n" +
                               "SERIES\nDATE 1: 1/31/90\nSun in Aries on 1/31/90\n\n\n";
  // Only the start is compared, up to the end of the Sun's lines in the first chart.
  EXPECT_EQ(r.substr(0, expected.size()), expected);
  // Mars directly after the date line shows that the second chart begins at its own first body.
  EXPECT_NE(r.find("DATE 2: 3/3/90\nMars in Gemini on 3/3/90\n"), std::string::npos);
  EXPECT_NE(r.find("DATE 3: 4/3/90\n"), std::string::npos);
}

TEST_F(TransitReport, FirstChartCoversSunToSouthNodeLaterChartsThePlanetRange) {
  const std::string one = report(0, 1);
  for (const char* body : {"Sun", "Moon", "Mercury", "Venus", "Mars", "Jupiter", "Saturn", "Uranus",
                           "Neptune", "Pluto", "North Node", "South Node"})
    EXPECT_NE(one.find("\n" + std::string(body) + " in "), std::string::npos) << body;
  EXPECT_EQ(one.find("Ascendant in"), std::string::npos);
  EXPECT_EQ(one.find("Medium Coeli in"), std::string::npos);
  const std::string all = report(0);
  const std::string later = all.substr(all.find("DATE 2:"));
  // The count would rise with any body outside the range: three bodies in two charts give 6.
  EXPECT_EQ(fx::count_of(later, " in "), 6) << "Mars, Jupiter and Saturn in charts 2 and 3";
  EXPECT_EQ(later.find("Venus in"), std::string::npos);
}

TEST_F(TransitReport, RepeatedHousesAndAspectsAreShortened) {
  const std::string r = report(kText | kHouses | kAspects);
  // The report is cut at the date lines so that a match can't come from another chart.
  const std::string second = r.substr(r.find("DATE 2:"), r.find("DATE 3:") - r.find("DATE 2:"));
  const std::string third = r.substr(r.find("DATE 3:"));
  // Chart 2: Mars stays in house 6.
  EXPECT_NE(second.find("Mars house 6\n...\n"), std::string::npos) << second;
  // Chart 3: Mars moved to house 9: its paragraph.
  EXPECT_NE(third.find("Mars house 9\n(TRANSHSE 8,5)\n"), std::string::npos) << third;
  // Venus is outside the later range; in chart 1 its aspect gets its paragraph.
  EXPECT_NE(r.find("Venus house 5\n(TRANSHSE 4,4)\nAH\nA:Venus Trine Sun\n(TRANSASP 1,4,2)\n"),
            std::string::npos);
  // Jupiter's new aspect in chart 3 gets its paragraph.
  EXPECT_NE(third.find("A:Jupiter Conjunct Moon\n(TRANSASP 2,6,0)\n"), std::string::npos);
  // The general text of each transiting body under its sign line.
  EXPECT_NE(r.find("Sun in Aries on 1/31/90\n(TRANSHSE 12,1)\n\n"), std::string::npos);
}

TEST_F(TransitReport, AnAspectThatPersistsIsShortened) {
  transit_ = {3, 3, 5, 1, 0, 0};
  // The range moves to bodies 3 to 5, so that Venus, body 4, is also in the later charts. The
  // views choose the bodies; transit_ is kept in step for the header.
  views_[1].first_body = views_[2].first_body = 3;
  views_[1].last_body = views_[2].last_body = 5;
  const std::string r = report(kText | kAspects);
  const std::string later = r.substr(r.find("DATE 2:"));
  // Once in each of charts 2 and 3; the full paragraph stays in chart 1, before the part examined
  // here.
  EXPECT_EQ(fx::count_of(later, "A:Venus Trine Sun\n...\n"), 2);
  EXPECT_EQ(later.find("(TRANSASP 1,4,2)"), std::string::npos);
}

TEST_F(TransitReport, AHouseWithoutItsParagraphGetsTheTablesSentence) {
  // Leaves out entry (5,5), the paragraph for Mars in house 6, and no other house paragraph
  // checked here.
  fx::write_library(dir_, "TRANSHSE", fx::kTransHse, {{5, 5}});
  fixture::use(dir_);
  const std::string r = report(kText | kHouses, 1);
  EXPECT_NE(r.find("Sun house 2\n(TRANSHSE 1,1)\n"), std::string::npos);
  EXPECT_NE(r.find("Moon house 3\n(TRANSHSE 2,2)\n"), std::string::npos);
  EXPECT_NE(r.find("Venus house 5\n(TRANSHSE 4,4)\n"), std::string::npos);
  EXPECT_NE(r.find("Mars house 6\nno text for house 6\n"), std::string::npos) << r;
}

TEST_F(TransitReport, WithoutPrintTextNoParagraphsButStillTheShortening) {
  // Without the text bit neither a paragraph nor the sentence for a missing one is written, but a
  // repeated house still gets its "...".
  const std::string r = report(kHouses);
  EXPECT_EQ(r.find("(TRANS"), std::string::npos);
  EXPECT_EQ(r.find("no text for house"), std::string::npos);
  EXPECT_NE(r.find("Mars house 6\n...\n"), std::string::npos);
  // The cusp lines advance by two houses, from 1 to 11.
  EXPECT_NE(r.find("CUSPS\nC1\nC3\nC5\nC7\nC9\nC11\n"), std::string::npos);
}

TEST_F(TransitReport, AMissingKeyEndsTheReport) {
  fx::Table t = fx::transit_table();
  // Key 32 is needed between the headers and the series, so the report ends before "SERIES" with
  // one message and its own status.
  std::erase_if(t, [](const auto& k) { return k.first == 32; });
  fx::write_table(dir_, "TRANSITR", t);
  const std::string r = report(0);
  EXPECT_EQ(result_, kReportMissingKey);
  EXPECT_EQ(r.find("SERIES"), std::string::npos);
  ASSERT_EQ(testing::recorded_messages().messages.size(), 1u);
  EXPECT_EQ(testing::recorded_messages().messages[0].text,
            "Error in Report--Key 32 Not Found see REPORT.SYM");
}

}  // namespace
}  // namespace velmo::reports
