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
  CoverageResult result;
  reports::TextLibraryCache cache(data_directory);
  for (const char* library : kTransitLibraries) {
    auto it = selectable.find(library);
    if (it == selectable.end()) continue;
    const reports::LibraryShape* shape = reports::library_shape(library);
    const std::string base = platform::join_path(data_directory, library);
    int slot = -1;
    // Checked first, so that a library nobody has written yet is not reported as a file error.
    if (shape && platform::file_exists(base + ".NDX") && platform::file_exists(base + ".TXT"))
      slot = cache.open(library, shape->dimensions);
    result.library_found[library] = slot >= 0;
    for (const EntryIndex& index : it->second) {
      EntryStatus status;
      status.library = library;
      status.index = index;
      status.name = reports::entry_name(library, index);
      if (status.name.empty())
        status.name = "#" + std::to_string(index.minor) + "," + std::to_string(index.major) + "," +
                      std::to_string(index.third);
      if (slot >= 0) {
        auto bytes = cache.entry_bytes(index.minor, index.major, index.third, slot);
        if (!bytes.empty()) {
          const std::string shown =
              textc::preview(std::string(bytes.begin(), bytes.end()), bytes.size() * 4 + 64);
          const bool letters = std::any_of(shown.begin(), shown.end(), [](char c) {
            return std::isalpha(static_cast<unsigned char>(c)) ||
                   static_cast<unsigned char>(c) >= 0x80;
          });
          status.state = letters ? EntryState::kText : EntryState::kEmpty;
        }
      }
      result.entries.push_back(std::move(status));
    }
    cache.close(slot);
  }
  return result;
}

}  // namespace velmo::text_checks
