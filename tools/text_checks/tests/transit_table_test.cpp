// The shipped transit table and texts over a small series: the report finds every key it reads
// (its own and the person header keys it takes from GLOBAL), with and without a known birth
// time, leaves no template code unexpanded and shortens what persists.
#include <gtest/gtest.h>

#include <string>

#include "app/chart/body_fields.h"
#include "app/reports/natal_report.h"
#include "app/reports/report_stream.h"
#include "app/reports/string_table.h"
#include "app/reports/text_library.h"
#include "app/reports/transit_report.h"
#include "platform/test_support/test_environment.h"

namespace velmo::reports {
namespace {

constexpr unsigned kShipped = 1120;  // houses, aspects, print text

class ShippedTransitTable : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string data = testing::build_data_directory();
    string_tables().set_directory(data);
    text_libraries().release_all();
    text_libraries().set_directory(data);
    person_.name = "Ann Lee";
    person_.sex = 1;
    event_.name = "Equinox";  // one word: a blank in a name is written escaped
    for (int k = 0; k <= 12; ++k)
      chart_.cusps[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(((k + 11) % 12) * 1800);
    for (int k = 0; k < 2; ++k) {
      chart::ChartBodies& b = moments_[static_cast<std::size_t>(k)];
      for (int i = 0; i < 18; ++i) {
        b[i].longitude = static_cast<std::int16_t>(i * 1000 + k * 100);
        chart::set_position_fields(b[i]);
        b[i].house = static_cast<std::int16_t>(i % 12 + 1);
      }
      // Saturn squares the natal Sun in both charts.
      b.append_aspect(chart::kSaturn, {4, chart::kSun, 1});
    }
    views_ = {TransitChartView{{3, 20, 1990}, 1, 12, &moments_[0]},
              TransitChartView{{4, 20, 1990}, 1, 10, &moments_[1]}};
  }
  void TearDown() override { text_libraries().release_all(); }

  std::string report(unsigned options, const chart::RECT_REC& rect) {
    MemoryReportStream out;
    TransitReportArgs a;
    a.chart = &chart_;
    a.series = views_;
    a.person = &person_;
    a.event = &event_;
    a.rect = &rect;
    a.event_rect = &rect;
    a.transit = {2, 1, 10, 1, 0, 0};
    a.type_text = "Transits";
    a.options = options;
    a.house_system = 2;
    a.block_flags = 8;
    result_ = write_transit_report(out, a);
    return out.bytes();
  }

  chart::CHART_DATA chart_;
  std::array<chart::ChartBodies, 2> moments_;
  std::vector<TransitChartView> views_;
  chart::BIRTH_REC person_, event_;
  int result_ = -1;
};

TEST_F(ShippedTransitTable, EveryKeyFoundWithAndWithoutABirthTime) {
  chart::RECT_REC known, unknown;
  unknown.time_known = 0;
  struct Case {
    unsigned options;
    const chart::RECT_REC* rect;
  };
  const Case cases[] = {{kShipped, &known},
                        {kShipped | chart::kOptNoBirthTime, &unknown},
                        {kShipped | chart::kOptVertex, &known}};
  for (const Case& c : cases) {
    testing::recorded_messages().messages.clear();
    const std::string r = report(c.options, *c.rect);
    EXPECT_EQ(result_, kReportWritten) << c.options;
    // A key neither table has shows "REPORT ERROR!" (a library not yet written is no error).
    for (const platform::Message& m : testing::recorded_messages().messages)
      EXPECT_NE(m.caption, "REPORT ERROR!") << c.options << ": " << m.text;
    EXPECT_EQ(r.find('$'), std::string::npos) << c.options;  // every code expanded
    EXPECT_NE(r.find("Lee"), std::string::npos) << c.options;
    EXPECT_NE(r.find("Equinox"), std::string::npos) << c.options;
    // The houses and Saturn's square persist into the second chart.
    EXPECT_NE(r.find("...\n"), std::string::npos) << c.options;
  }
}

}  // namespace
}  // namespace velmo::reports
