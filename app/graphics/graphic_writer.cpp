// The graphic chart file writer.
#include "app/graphics/graphic_writer.h"

#include <cerrno>

#include "app/chart/house_systems.h"
#include "platform/message_sink.h"
#include "platform/paths.h"

namespace velmo::graphics {
namespace {

// Turns an already computed chart into the records of a graphic file and writes them out.
// write_graphic_file has build_graphic_file fill the header, aspect lines and transit steps,
// encodes them together with the file list entry and hands the bytes to the platform. The chart
// kind decides which blocks are filled, while the option word sets the number of bodies and
// whether aspects are copied. Positions pass through encode_position, so the retrograde flag
// travels as the sign of the number.
int body_count_for(std::uint16_t options) {
  // This test comes first, so a chart without a birth time gets 12 even when the vertex bit is
  // also set.
  if (options & chart::kOptNoBirthTime) return 12;
  if (options & chart::kOptVertex) return 17;
  return 15;
}

// The loop includes index body_count itself: a count of 12 fills entries 0 to 12, and 17 fills all
// 18. Entries beyond that keep what out already held.
void fill_positions(Positions& out, const GraphicBodies& bodies, int body_count) {
  for (int i = 0; i <= body_count && i < static_cast<int>(bodies.size()); ++i)
    out[static_cast<std::size_t>(i)] =
        encode_position(bodies[static_cast<std::size_t>(i)].longitude,
                        bodies[static_cast<std::size_t>(i)].retrograde);
}

bool is_hard_for_file(int aspect) {
  return aspect == 3 || aspect == 4 || aspect == 6;
}

bool aspect_goes_to_file(int aspect) {
  switch (aspect) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 8:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Expects a longitude of 0 or more. A retrograde 754 becomes -754, but 0 has no negative form, so
// a retrograde body at 0 is stored like a direct one.
std::int16_t encode_position(std::int16_t longitude, bool retrograde) {
  if (!retrograde || longitude == 0) return longitude;
  if (longitude == 1) return -2;  // -1 would read as an absent body
  return static_cast<std::int16_t>(-longitude);
}

GraphicFileContents build_graphic_file(const GraphicChartInput& in) {
  GraphicFileContents out;
  GRAPHIC_HEADER& h = out.header;
  // List types 1 to 14 give kinds 16 to 29.
  const int kind = in.chart_type + 15;
  const int body_count = body_count_for(in.option_word);
  h.marker = -1;
  h.chart_kind = static_cast<std::int16_t>(kind);
  h.first_time_known = (in.option_word & chart::kOptNoBirthTime) ? 0 : 1;
  h.second_time_known = (in.second_option_word & chart::kOptNoBirthTime) ? 0 : 1;
  if (in.first) {
    h.first_name = in.first->name;
    h.first_date = short_date_text(in.first->birth_date, in.formats);
    h.first_time = clock_time_text(in.first->birth_time, in.formats);
    // These kinds have no second person, so the second name, date and time fields carry the
    // birthplace, its longitude and its latitude. The second chart's branch below skips both kinds
    // and leaves these texts alone.
    if (kind == kKindNatal || kind == kKindNumericNatal) {
      h.second_name = in.first->location;
      h.second_date = longitude_text(in.first->longitude);
      h.second_time = latitude_text(in.first->latitude);
    }
  }
  h.zodiac = (in.option_word & chart::kOptSidereal) ? "Sidereal" : "Tropical";
  h.house_system = chart::house_system_name(in.house_system);
  for (int k = 0; k < 12; ++k) {
    // Entry 0 of a cusp table repeats the twelfth cusp, hence the shift by one: file entry 0 is
    // house 1 and entry 11 is house 12.
    h.first_cusps[static_cast<std::size_t>(k)] = in.first_cusps[static_cast<std::size_t>(k + 1)];
    h.second_cusps[static_cast<std::size_t>(k)] = in.second_cusps[static_cast<std::size_t>(k + 1)];
  }
  if (!(in.option_word & chart::kOptHouses)) h.first_cusps[0] = -1;
  h.body_count = static_cast<std::int16_t>(body_count);
  if (in.first_bodies) fill_positions(h.first_positions, *in.first_bodies, body_count);

  // The second chart.
  bool second_positions = false;
  if (kind == kKindProgressions) {
    if (in.progression_date) h.second_date = progression_date_text(*in.progression_date);
    second_positions = true;
  } else if (kind != kKindNatal && kind != kKindTransits && kind != kKindNumericNatal &&
             kind != kKindRelocatedNatal) {
    if (in.second) {
      h.second_name = in.second->name;
      h.second_date = short_date_text(in.second->birth_date, in.formats);
      h.second_time = clock_time_text(in.second->birth_time, in.formats);
    }
    // Both composite kinds name the second person but store no second set of positions.
    second_positions = kind != kKindComposite && kind != kKindCompositeTransits;
  }
  if (second_positions && in.second_bodies)
    fill_positions(h.second_positions, *in.second_bodies, body_count);
  h.first_extra_count = static_cast<std::int16_t>(body_count);
  h.second_extra_count = static_cast<std::int16_t>(second_positions ? body_count : 0);

  // Aspect lines: single-wheel kinds whose chart searched aspects.
  if ((kind == kKindNatal || kind == kKindNumericNatal || kind == kKindComposite) &&
      (in.option_word & chart::kOptAspects) && in.first_bodies) {
    const GraphicBodies& bodies = *in.first_bodies;
    for (int i = 0; i < body_count && i < 18; ++i) {
      const GraphicBody& b = bodies[static_cast<std::size_t>(i)];
      for (const GraphicAspectRef& e : b.aspects) {
        if (!aspect_goes_to_file(e.aspect)) continue;
        GRAPHIC_ASPECT a;
        a.first = b.longitude;
        // The sign of the first end marks aspects 3, 4 and 6. A longitude of 0 cannot carry a sign
        // and becomes -1; unlike in encode_position, 1 simply becomes -1.
        if (is_hard_for_file(e.aspect))
          a.first = static_cast<std::int16_t>(a.first == 0 ? -1 : -a.first);
        if (e.other >= 0 && e.other <= 17)
          a.second = bodies[static_cast<std::size_t>(e.other)].longitude;
        else if (e.other >= 18 && e.other <= 29)
          a.second = in.first_cusps[static_cast<std::size_t>(e.other - 17)];
        else
          continue;
        a.aspect = e.aspect;
        out.aspects.push_back(a);
      }
    }
  }
  // Taken after the filtering above, so it matches the lines really kept.
  h.aspect_count = static_cast<std::int16_t>(out.aspects.size());

  // Transit series.
  if (kind == kKindTransits || kind == kKindCompositeTransits) {
    for (const GraphicTransitStep& step : in.steps) {
      GRAPHIC_STEP s;
      s.date = short_date_text(step.date, in.formats);
      s.count = 12;
      s.positions.fill(0);
      // 0 is a real longitude, so the slots in use are marked absent before the step's bodies are
      // filled in. With first_body 1, entry 0 stays absent.
      for (int i = 0; i <= body_count; ++i) s.positions[static_cast<std::size_t>(i)] = kAbsent;
      for (std::size_t k = 0; k < step.bodies.size(); ++k) {
        const int index = step.first_body + static_cast<int>(k);
        if (index < 0 || index >= kGraphicPositions) continue;
        s.positions[static_cast<std::size_t>(index)] =
            encode_position(step.bodies[k].longitude, step.bodies[k].retrograde);
      }
      out.steps.push_back(std::move(s));
    }
  }
  h.step_count = static_cast<std::int16_t>(out.steps.size());
  return out;
}

int write_graphic_file(const std::string& path, const GraphicChartInput& input) {
  const GraphicFileContents contents = build_graphic_file(input);
  const auto bytes =
      encode_graphic_file(input.entry, contents.header, contents.aspects, contents.steps);
  // Cleared so that an error left by some earlier call is not reported for this write; EIO stands
  // in when the failure sets no code.
  errno = 0;
  std::string missing;
  if (!platform::write_output_file(path, bytes, &missing)) {
    int e = errno ? errno : EIO;
    platform::report_system_error(missing.empty() ? path : missing, e);
    return -1;
  }
  return 0;
}

}  // namespace velmo::graphics
