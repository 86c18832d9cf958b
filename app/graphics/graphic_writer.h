// Writing a graphic chart file from computed charts: what a compile job's write_graphics step
// calls. The input is the graphics side's own view of a chart (positions, retrograde flags,
// aspect lists, cusp tables); chart_data_adapter.h fills it from CHART_DATA.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/chart/birth_rec.h"
#include "app/chart/chart_option_bits.h"
#include "app/graphics/chart_texts.h"
#include "app/graphics/graphic_file.h"

namespace velmo::graphics {

// One entry of a body's aspect list: aspect number and the other point (0..17 a body, 18..29 the
// cusp of house point - 17).
struct GraphicAspectRef {
  std::int16_t aspect = 0;
  std::int16_t other = 0;
};

struct GraphicBody {
  std::int16_t longitude = 0;  // arc minutes 0..21599
  bool retrograde = false;
  std::vector<GraphicAspectRef> aspects;
};

using GraphicBodies = std::array<GraphicBody, 18>;
// Cusp table: entry 0 repeats the twelfth cusp, 1..12 are the cusps of houses 1..12.
using CuspTable = std::array<std::int16_t, 13>;

// One transit moment of a series: its date and the bodies it carries, from first_body on.
struct GraphicTransitStep {
  DATES date{1, 1, 2000};
  int first_body = 1;
  std::vector<GraphicBody> bodies;
};

struct GraphicChartInput {
  int chart_type = 1;  // chart file list type 1..14; the file's chart kind is this + 15
  const chart::BIRTH_REC* first = nullptr;
  const chart::BIRTH_REC* second = nullptr;
  const GraphicBodies* first_bodies = nullptr;
  const GraphicBodies* second_bodies = nullptr;
  CuspTable first_cusps{};
  CuspTable second_cusps{};
  std::uint16_t option_word = 0;
  std::uint16_t second_option_word = 0;
  files::FILE_LIST_ENTRY entry;  // carried in the file's header
  int house_system = 0;
  std::optional<DATES> progression_date;  // kind 19
  std::vector<GraphicTransitStep> steps;  // kinds 18 and 29
  IntlFormats formats;
};

struct GraphicFileContents {
  GRAPHIC_HEADER header;
  std::vector<GRAPHIC_ASPECT> aspects;
  std::vector<GRAPHIC_STEP> steps;
};

// The position as a graphic file stores it: negated when retrograde (1 becomes -2).
std::int16_t encode_position(std::int16_t longitude, bool retrograde);

// The records the file will hold.
GraphicFileContents build_graphic_file(const GraphicChartInput& input);

// Writes the file: 0, or -1 after a failure that was reported through the system error report
// naming the path.
int write_graphic_file(const std::string& path, const GraphicChartInput& input);

}  // namespace velmo::graphics
