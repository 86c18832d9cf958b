// Hand-filled example charts (natal, compatibility, a five-step transit series) that make
// complete graphic chart files: for showing the wheel without computing a chart, and for tests.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/chart/birth_rec.h"
#include "app/graphics/graphic_writer.h"

namespace velmo::graphics {

enum class SampleKind { kNatal, kNatalNoTime, kCompatibility, kTransits };

struct SampleChart {
  chart::BIRTH_REC first;
  chart::BIRTH_REC second;
  GraphicBodies first_bodies;
  GraphicBodies second_bodies;
  GraphicChartInput input;  // points at the members above
};

// nullopt-like: nullptr for an unknown name. Names: "natal", "natal-no-time", "compat",
// "transits".
std::unique_ptr<SampleChart> make_sample_chart(SampleKind kind);
std::unique_ptr<SampleChart> make_sample_chart(std::string_view name);

// Aspect lists within one chart by the default orbs (7 degrees for conjunction, sextile, trine,
// opposition and square), as the sample charts carry them.
void add_sample_aspects(GraphicBodies& bodies, int listed_count);

}  // namespace velmo::graphics
