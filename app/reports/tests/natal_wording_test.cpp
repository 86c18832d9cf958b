// The shipped NATAL, SUMMARY and GLOBAL tables (as the build compiles them from data/text) give
// the natal report its exact wording: aspect names as astrologers write them, the orb words of
// the aspect line, minutes in two digits, and what the summary's counts take.
#include <gtest/gtest.h>

#include "app/chart/body_fields.h"
#include "app/reports/natal_report.h"
#include "app/reports/tests/report_fixture.h"

namespace velmo::reports {
namespace {

namespace fx = fixture;
using chart::CHART_DATA;

constexpr unsigned kHouses = 1u << 5;
constexpr unsigned kAspects = 1u << 6;
constexpr unsigned kSummary = 1u << 8;
const std::string kDegree = "~\xF8";  // the degree sign as the report stores it (OEM, escaped)

class ShippedNatalWording : public ::testing::Test {
 protected:
  void SetUp() override {
    fx::use(testing::build_data_directory());
    person_.name = "Ann Lee";
    person_.sex = 1;
    for (int i = 0; i < 18; ++i) {
      AS_INF& b = chart_.bodies[i];
      b.longitude = static_cast<std::int16_t>(i * 1200);
      chart::set_position_fields(b);
      b.house = static_cast<std::int16_t>(i % 12 + 1);
    }
    // The Sun at 21°02' Aries; the fourth cusp at 1°07' Leo.
    chart_.bodies[chart::kSun].longitude = 21 * 60 + 2;
    chart::set_position_fields(chart_.bodies[chart::kSun]);
    for (int k = 0; k <= 12; ++k)
      chart_.cusps[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(((k + 11) % 12) * 1800);
    chart_.cusps[4] = 4 * 1800 + 67;
  }
  void TearDown() override { text_libraries().release_all(); }

  // The report without paragraphs: only what the tables write.
  std::string report(unsigned options) {
    MemoryReportStream out;
    NatalReportArgs a;
    a.chart = &chart_;
    a.person = &person_;
    a.second_name = "Natal";
    a.options = options;
    a.house_system = 2;
    a.block_flags = 1;
    a.rect = &rect_;
    EXPECT_EQ(write_natal_report(out, a), kReportWritten);
    return out.bytes();
  }

  CHART_DATA chart_;
  chart::BIRTH_REC person_;
  chart::RECT_REC rect_;
};

TEST_F(ShippedNatalWording, BodyLineWithTwoDigitMinutes) {
  const std::string r = report(0);
  EXPECT_NE(r.find("{Sun in Aries} 21" + kDegree + "02'\n"), std::string::npos) << r;
}

struct OrbCase {
  const char* what;
  ASPECT_ENTRY aspect;
  const char* line;  // the report bytes of the aspect line
};

class ShippedAspectLine : public ShippedNatalWording,
                          public ::testing::WithParamInterface<OrbCase> {};

TEST_P(ShippedAspectLine, NamesAndOrbWords) {
  chart_.bodies.append_aspect(chart::kSun, GetParam().aspect);
  const std::string r = report(kAspects);
  EXPECT_NE(r.find(std::string("\n{Aspects}\n\n") + GetParam().line + "\n"), std::string::npos)
      << r;
}

// Orb 0 is less than a degree from exact; 1 to 8 get no word (8 degrees is not close); from 9
// on the aspect is wide.
INSTANTIATE_TEST_SUITE_P(
    Orbs, ShippedAspectLine,
    ::testing::Values(
        OrbCase{"exact_square", {4, chart::kMars, 0}, "<Sun Square Mars> - exact, orb 0~\xF8"},
        OrbCase{"five_degrees", {2, chart::kImmumCoeli, 5}, "<Sun Trine Imum Coeli> - orb 5~\xF8"},
        OrbCase{"eight_degrees", {0, chart::kMoon, 8}, "<Sun Conjunct Moon> - orb 8~\xF8"},
        OrbCase{"wide", {9, chart::kPluto, 9}, "<Sun Biquintile Pluto> - wide, orb 9~\xF8"}),
    [](const ::testing::TestParamInfo<OrbCase>& i) { return std::string(i.param.what); });

TEST_F(ShippedNatalWording, SignOnCuspLineGivesTheMinute) {
  const std::string r = report(kHouses);
  EXPECT_NE(r.find("\n{Leo on the Cusp of the Fourth House}, 1" + kDegree + "07'"),
            std::string::npos)
      << r;
}

TEST_F(ShippedNatalWording, SummarySaysWhatItsCountsTake) {
  const std::string r = report(kHouses | kAspects | kSummary);
  for (const char* said :
       {"<Unless a table says otherwise, each count below takes the ten planets, from the Sun to "
        "Pluto.>",
        "<House kinds count eleven bodies: the ten planets and the North Node.>",
        "when those are searched. Aspects that Pluto, the nodes, the Medium Coeli, the Imum Coeli"})
    EXPECT_NE(r.find(said), std::string::npos) << said << "\n" << r;
}

}  // namespace
}  // namespace velmo::reports
