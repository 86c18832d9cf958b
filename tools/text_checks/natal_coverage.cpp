// The natal report's selectable entries and their coverage by the compiled libraries.
#include "tools/text_checks/natal_coverage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "app/chart/body_fields.h"
#include "app/reports/text_library.h"
#include "platform/paths.h"
#include "tools/textc/listing.h"

namespace velmo::text_checks {
namespace {

using chart::AspectSettings;
using reports::EntryIndex;

// What each natal kind keeps of the user's word and what it forces on.
struct KindMask {
  std::uint16_t keep;
  std::uint16_t force;
};
constexpr KindMask kKindMasks[5] = {
    {0xFFFF, 0x0000},  // default chart: the word as it is
    {0x0D01, 0x0000},  // signs only
    {0x0D01, 0x0020},  // signs and houses
    {0x0F81, 0x0060},  // signs, houses and aspects
    {0x2D9F, 0x0260},  // complete chart
};

bool has(std::uint16_t options, std::uint16_t bit) {
  return (options & bit) != 0;
}

// A separation (minutes) that no table entry matches under any orb the search may use.
int unaspected_separation(const AspectSettings& s, const std::vector<int>& orbs) {
  const int widest = *std::max_element(orbs.begin(), orbs.end());
  for (int v = 0; v <= 10800; ++v) {
    bool clear = true;
    for (const chart::ASPECT_DEF& def : s.table)
      if (std::abs(v - def.angle) <= std::max<int>(widest, def.orb)) clear = false;
    if (clear) return v;
  }
  return -1;  // every separation aspects something: no placement stays out of the search
}

}  // namespace

std::array<std::uint16_t, 5> natal_kind_options(std::uint16_t word) {
  std::array<std::uint16_t, 5> out{};
  for (int k = 0; k < 5; ++k)
    out[static_cast<std::size_t>(k)] =
        static_cast<std::uint16_t>((word & kKindMasks[k].keep) | kKindMasks[k].force);
  return out;
}

std::set<EntryIndex> searchable_aspects(std::uint16_t options, const AspectSettings& settings) {
  std::set<EntryIndex> out;
  // The orbs a pair test can be given: each entry's own, the 5 degrees of a non-planet with a
  // planet, and the non-planet and cusp orbs of the record.
  std::vector<int> orbs = {0, 300, settings.non_planet_orb, settings.cusp_orb};
  for (const chart::ASPECT_DEF& def : settings.table) orbs.push_back(def.orb);
  std::set<int> separations;
  for (const chart::ASPECT_DEF& def : settings.table)
    for (int orb : orbs)
      for (int sign : {-1, 0, 1}) {
        const int v = def.angle + sign * std::abs(orb);
        if (v >= 0 && v <= 11280) separations.insert(v);
      }
  const int away = unaspected_separation(settings, orbs);

  chart::ChartBodies bodies;
  chart::CuspTable cusps{};
  for (int listed = 0; listed < chart::kBodyCount; ++listed) {
    for (int v : separations) {
      // The other bodies at the separation, the cusps out of reach; then the reverse.
      for (int pass = 0; pass < 2; ++pass) {
        const int body_at = pass == 0 ? v : away;
        const int cusp_at = pass == 0 ? away : v;
        if ((pass == 0 ? cusp_at : body_at) < 0) continue;
        bodies.clear();
        for (int i = 0; i < chart::kBodyCount; ++i)
          bodies[i].longitude = static_cast<std::int16_t>(i == listed ? 0 : body_at);
        for (auto& c : cusps) c = static_cast<std::int16_t>(cusp_at);
        chart::find_aspects(bodies, bodies, cusps, options, chart::Pairing::kWithinChart, settings);
        for (const ASPECT_ENTRY& e : bodies.aspects(listed))
          out.insert({e.other, listed, e.aspect});
      }
    }
  }
  return out;
}

void add_selectable_entries(std::uint16_t options, const AspectSettings& settings, EntrySet& out) {
  if (!has(options, chart::kOptPrintText)) return;  // no paragraphs at all
  const int last_body = has(options, chart::kOptVertex) ? chart::kEastPoint : chart::kPartOfFortune;
  const bool houses = has(options, chart::kOptHouses);

  auto& planets = out["PLANETS"];
  for (int b = 0; b <= last_body; ++b) {
    for (int sign = 0; sign < 12; ++sign) planets.insert({sign, b, 0});
    // Only the planets from Mercury on get a motion from the engine.
    if (b >= chart::kMercury && b <= chart::kPluto) planets.insert({12, b, 0});
  }
  if (has(options, chart::kOptMiscInfo))
    for (int sign = 0; sign < 12; ++sign)
      for (int d = 1; d <= 3; ++d) planets.insert({sign, 29 + d, 0});

  if (houses) {
    auto& in_house = out["HOUSES"];
    for (int b = 0; b <= last_body; ++b) {
      if (b == chart::kAscendant || b == chart::kMediumCoeli || b == chart::kImmumCoeli) continue;
      for (int h = 1; h <= 12; ++h) in_house.insert({h, b, 0});
    }
    auto& on_cusp = out["SIGHOUSE"];
    for (int sign = 0; sign < 12; ++sign)
      for (int h = 1; h <= 12; ++h) on_cusp.insert({sign, h, 0});
  }

  if (has(options, chart::kOptAspects)) {
    auto found = searchable_aspects(options, settings);
    out["ASPECTS"].insert(found.begin(), found.end());
  }

  if (has(options, chart::kOptSummary)) {
    auto& summary = out["SUMMARY"];
    // Minor = section, major = the group's id (aspects: the aspect number).
    for (int id = 1; id <= 2; ++id) summary.insert({2, id, 0});  // polarity
    for (int id = 1; id <= 4; ++id) summary.insert({1, id, 0});  // elements, house groups
    for (int id = 1; id <= 3; ++id) summary.insert({3, id, 0});  // qualities, house kinds
    if (houses) {
      summary.insert({5, 0, 0});  // no planet rises before the Sun
      for (int b = chart::kMoon; b <= chart::kPluto; ++b) summary.insert({5, b, 0});
      for (int id : {1, 2, 4}) summary.insert({4, id, 0});  // hemispheres
    }
    if (has(options, chart::kOptAspects))
      for (int a = 0; a <= 4; ++a) summary.insert({0, a, 0});
  }
}

CoverageResult check_coverage(const EntrySet& selectable, const std::string& data_directory,
                              std::span<const char* const> libraries) {
  CoverageResult result;
  reports::TextLibraryCache cache(data_directory);
  for (const char* library : libraries) {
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
      for (const std::string& meaning : reports::entry_meanings(library, index))
        status.name += (status.name.empty() ? "" : " = ") + meaning;
      if (status.name.empty()) {
        status.name = "#" + std::to_string(index.minor) + "," + std::to_string(index.major);
        if (shape && shape->dimensions == 3) status.name += "," + std::to_string(index.third);
      }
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
