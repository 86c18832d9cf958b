// From a computed chart (CHART_DATA) to the graphic chart file's records.
#include "app/graphics/chart_data_adapter.h"

#include <gtest/gtest.h>

#include "app/chart/chart_data.h"
#include "app/graphics/graphic_file.h"
#include "platform/test_support/test_environment.h"

namespace velmo::graphics {
namespace {

// Feeds hand-filled chart data through graphic_input and build_graphic_file and checks the records
// that come out. One test follows bodies, cusps and aspect lists of a natal chart, then writes and
// rereads the file; the other follows a transit series into its steps. The input is built from the
// caller's request and body arrays, so these are kept alive as locals until the contents are
// built.
TEST(ChartDataAdapter, BodiesCuspsAndAspectListsReachTheFile) {
  chart::CHART_DATA data;
  data.clear();
  // Every body gets a different longitude, so a value landing in the wrong slot shows up.
  for (int i = 0; i < chart::kBodyCount; ++i)
    data.bodies[i].longitude = static_cast<std::int16_t>(600 * i + 7);
  data.bodies[chart::kSaturn].retrograde = 1;
  // Plain negation would give -1, the mark of an absent body, so -2 is expected below.
  data.bodies[chart::kMercury].longitude = 1;
  data.bodies[chart::kMercury].retrograde = 1;
  for (int k = 0; k <= 12; ++k)
    data.cusps[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(1800 * (k % 12));
  ASSERT_TRUE(data.bodies.append_aspect(chart::kSun, ASPECT_ENTRY{4, chart::kMars, 1}));
  ASSERT_TRUE(data.bodies.append_aspect(chart::kSun, ASPECT_ENTRY{2, chart::cusp_point(5), 0}));
  ASSERT_TRUE(data.bodies.append_aspect(chart::kSun, ASPECT_ENTRY{9, chart::kMoon, 0}));

  chart::BIRTH_REC person;
  person.name = "Ann";
  ChartGraphicRequest r;
  r.chart_type = 1;
  r.first = &person;
  r.option_word = chart::kOptHouses | chart::kOptAspects;
  r.house_system = 1;
  GraphicBodies first, second;
  const GraphicChartInput in = graphic_input(data, r, first, second);
  const GraphicFileContents c = build_graphic_file(in);
  EXPECT_EQ(c.header.first_name, "Ann");
  EXPECT_EQ(c.header.house_system, "Koch");
  EXPECT_EQ(c.header.first_positions[chart::kSun], 607);
  EXPECT_EQ(c.header.first_positions[chart::kSaturn], -(600 * 7 + 7));
  EXPECT_EQ(c.header.first_positions[chart::kMercury], -2);
  // The file's cusp array starts at house 1, while slot 0 of the chart data repeats house 12.
  EXPECT_EQ(c.header.first_cusps[0], 1800);  // cusp of house 1
  EXPECT_EQ(c.header.first_cusps[11], 0);    // cusp of house 12
  ASSERT_EQ(c.aspects.size(), 2u);           // the bi-quintile (9) is not drawn
  EXPECT_EQ(c.aspects[0].first, -607);       // square: hard
  EXPECT_EQ(c.aspects[0].second, 600 * 5 + 7);
  EXPECT_EQ(c.aspects[1].second, 1800 * 5);  // trine to the cusp of house 5
  EXPECT_EQ(c.aspects[1].aspect, 2);

  const std::string path = velmo::testing::fresh_directory("adapter") + "/NATAL1.GRA";
  ASSERT_EQ(write_graphic_file(path, data, r), 0);
  auto doc = read_graphic_file(path);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->aspects.size(), 2u);
}

TEST(ChartDataAdapter, TransitSeriesBecomesSteps) {
  chart::CHART_DATA data;
  data.clear();
  std::vector<TransitMoment> series(2);
  // Bodies are placed from first_body on: twelve starting at 1 fill slots 1 to 12, and in the
  // second moment bodies[1] goes to slot 3 + 1 = 4. Slots outside the run must hold -1.
  series[0].first_body = 1;
  series[0].bodies.resize(12);
  series[0].bodies[0].longitude = 100;
  series[1].first_body = 3;
  series[1].bodies.resize(2);
  series[1].bodies[1].longitude = 500;
  series[1].bodies[1].retrograde = 1;
  ChartGraphicRequest r;
  r.chart_type = 3;
  r.option_word = chart::kOptHouses;
  r.series = series;
  GraphicBodies first, second;
  const GraphicFileContents c = build_graphic_file(graphic_input(data, r, first, second));
  ASSERT_EQ(c.steps.size(), 2u);
  EXPECT_EQ(c.steps[0].positions[1], 100);
  EXPECT_EQ(c.steps[0].positions[13], -1);
  EXPECT_EQ(c.steps[1].positions[2], -1);
  EXPECT_EQ(c.steps[1].positions[4], -500);
  EXPECT_EQ(c.steps[1].positions[5], -1);
}

}  // namespace
}  // namespace velmo::graphics
