// CHART_DATA to graphic chart file.
#include "app/graphics/chart_data_adapter.h"

namespace velmo::graphics {
namespace {

// Copies a computed chart and its request into the input record of the graphic file writer.
// write_graphic_file holds the two body arrays, graphic_input fills them and stores their
// addresses in the record, and the writer then reads through those pointers. Chart bodies and
// transit bodies go through the same conversion, which leaves the aspect list empty;
// graphic_bodies adds the aspects for chart bodies.
GraphicBody body_of(const AS_INF& b) {
  GraphicBody g;
  g.longitude = b.longitude;
  g.retrograde = b.retrograde != 0;
  return g;
}

}  // namespace

GraphicBodies graphic_bodies(const chart::ChartBodies& bodies) {
  GraphicBodies out;
  for (int i = 0; i < chart::kBodyCount; ++i) {
    GraphicBody& g = out[static_cast<std::size_t>(i)];
    g = body_of(bodies[i]);
    for (const ASPECT_ENTRY& e : bodies.aspects(i)) g.aspects.push_back({e.aspect, e.other});
  }
  return out;
}

GraphicChartInput graphic_input(const chart::CHART_DATA& chart, const ChartGraphicRequest& r,
                                GraphicBodies& first_storage, GraphicBodies& second_storage) {
  GraphicChartInput in;
  in.chart_type = r.chart_type;
  in.first = r.first;
  in.second = r.second;
  // The record keeps pointers to this storage, so the caller must keep both arrays alive and
  // unchanged while it uses the result.
  first_storage = graphic_bodies(chart.bodies);
  second_storage = graphic_bodies(chart.second_bodies);
  in.first_bodies = &first_storage;
  in.second_bodies = &second_storage;
  in.first_cusps = chart.cusps;
  in.second_cusps = chart.second_cusps;
  in.option_word = r.option_word;
  in.second_option_word = r.second_option_word;
  in.entry = r.entry;
  in.house_system = r.house_system;
  in.progression_date = r.progression_date;
  in.formats = read_intl_formats();
  for (const TransitMoment& m : r.series) {
    GraphicTransitStep step;
    step.date = m.date;
    step.first_body = m.first_body;
    for (const AS_INF& b : m.bodies) step.bodies.push_back(body_of(b));
    in.steps.push_back(std::move(step));
  }
  return in;
}

int write_graphic_file(const std::string& path, const chart::CHART_DATA& chart,
                       const ChartGraphicRequest& request) {
  GraphicBodies first, second;
  const GraphicChartInput in = graphic_input(chart, request, first, second);
  // The two arguments select the overload that takes a GraphicChartInput, so this is no recursion.
  return write_graphic_file(path, in);
}

}  // namespace velmo::graphics
