// The transit report's selectable entries and their coverage by the compiled libraries.
#include "tools/text_checks/transit_coverage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "app/chart/body_fields.h"
#include "app/compile/transit_series.h"
#include "app/reports/text_library.h"
#include "platform/paths.h"
#include "tools/textc/listing.h"

namespace velmo::text_checks {
namespace {

using chart::AspectSettings;
using reports::EntryIndex;

constexpr int kGeneralText = 12;  // TRANSHSE minor of a body's general text

bool has(std::uint16_t options, std::uint16_t bit) {
  return (options & bit) != 0;
}

// The series searches its aspects with no option but the unknown birth time: neither extended
// aspects nor the Vertex reach the search between a moment and the natal chart.
std::uint16_t series_aspect_flags(std::uint16_t options) {
  return static_cast<std::uint16_t>(options & chart::kOptNoBirthTime);
}

}  // namespace

std::set<EntryIndex> transit_searchable_aspects(std::uint16_t options,
                                                const AspectSettings& settings) {
  std::set<EntryIndex> out;
  std::vector<int> orbs = {0, 300, settings.non_planet_orb, settings.cusp_orb};
  for (const chart::ASPECT_DEF& def : settings.table) orbs.push_back(def.orb);
  std::set<int> separations;
  for (const chart::ASPECT_DEF& def : settings.table)
    for (int orb : orbs)
      for (int sign : {-1, 0, 1}) {
        const int v = def.angle + sign * std::abs(orb);
        if (v >= 0 && v <= 11280) separations.insert(v);
      }

  // A moment keeps the aspects of the bodies of its range only.
  const int last = compile::transit_body_limit(options);
  const std::uint16_t flags = series_aspect_flags(options);
  chart::ChartBodies moment, natal;
  chart::CuspTable cusps{};
  for (int v : separations) {
    // Every transiting body at 0, every natal point at the separation.
    moment.clear();
    natal.clear();
    for (int i = 0; i < chart::kBodyCount; ++i) {
      moment[i].longitude = 0;
      natal[i].longitude = static_cast<std::int16_t>(v);
    }
    chart::find_aspects(moment, natal, cusps, flags, chart::Pairing::kBetweenCharts, settings);
    for (int listed = 0; listed <= last; ++listed)
      for (const ASPECT_ENTRY& e : moment.aspects(listed)) out.insert({e.other, listed, e.aspect});
  }
  return out;
}

void add_transit_entries(std::uint16_t options, const AspectSettings& settings, EntrySet& out) {
  if (!has(options, chart::kOptPrintText)) return;  // no paragraphs at all
  // The first moment holds the Sun to the South Node; later ones any range the user sets,
  // from the Ascendant up to the last body the series computes.
  const int last = compile::transit_body_limit(options);
  auto& houses = out["TRANSHSE"];
  for (int b = 0; b <= last; ++b) {
    houses.insert({kGeneralText, b, 0});
    if (has(options, chart::kOptHouses))
      for (int h = 0; h < 12; ++h) houses.insert({h, b, 0});
  }
  if (has(options, chart::kOptAspects)) {
    auto found = transit_searchable_aspects(options, settings);
    out["TRANSASP"].insert(found.begin(), found.end());
  }
}

CoverageResult check_transit_coverage(const EntrySet& selectable,
                                      const std::string& data_directory) {
  return check_coverage(selectable, data_directory, kTransitLibraries);
}

}  // namespace velmo::text_checks
