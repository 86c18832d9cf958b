// The one bridge from a computed chart (CHART_DATA) to the graphic chart file writer: what a
// compile job's write_graphics step calls.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/chart/birth_rec.h"
#include "app/chart/chart_data.h"
#include "app/graphics/graphic_writer.h"

namespace velmo::graphics {

// One moment of a transit series as the transit computation keeps it: the date and a copy of the
// bodies it carries (bodies 1..12 for the first moment, the planet range for later ones).
struct TransitMoment {
  DATES date{1, 1, 2000};
  int first_body = 1;
  std::vector<AS_INF> bodies;  // their aspect lists are not read
};

struct ChartGraphicRequest {
  int chart_type = 1;  // chart file list type 1..14
  const chart::BIRTH_REC* first = nullptr;
  const chart::BIRTH_REC* second = nullptr;
  std::uint16_t option_word = 0;
  std::uint16_t second_option_word = 0;
  files::FILE_LIST_ENTRY entry;  // the chart's new entry in the chart file list
  int house_system = 0;
  std::optional<DATES> progression_date;
  std::span<const TransitMoment> series;  // transit kinds
};

// A chart's bodies as the writer takes them (positions, retrograde flags, aspect lists).
GraphicBodies graphic_bodies(const chart::ChartBodies& bodies);

GraphicChartInput graphic_input(const chart::CHART_DATA& chart, const ChartGraphicRequest& request,
                                GraphicBodies& first_storage, GraphicBodies& second_storage);

// Writes the graphic chart file of a computed chart: 0, or -1 after a reported failure (the
// compile job then removes the file's entry).
int write_graphic_file(const std::string& path, const chart::CHART_DATA& chart,
                       const ChartGraphicRequest& request);

}  // namespace velmo::graphics
