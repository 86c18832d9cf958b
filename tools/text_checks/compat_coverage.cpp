// The compatibility report's selectable entries and their coverage by the compiled libraries.
#include "tools/text_checks/compat_coverage.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "app/chart/body_fields.h"
#include "app/chart/orb_record.h"
#include "app/reports/summary_report.h"
#include "app/reports/text_library.h"
#include "app/shell/chart_options.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "tools/textc/listing.h"

namespace velmo::text_checks {
namespace {

using chart::AspectSettings;
using reports::EntryIndex;
using reports::RankedValue;

bool has(std::uint16_t options, std::uint16_t bit) {
  return (options & bit) != 0;
}

// The bits a compatibility chart hands to the aspect search: two charts are paired with only the
// Vertex and the missing birth time passed on, so neither the cusps nor bit 7 take part.
std::uint16_t cross_search_flags(std::uint16_t options) {
  return static_cast<std::uint16_t>(options & (chart::kOptVertex | chart::kOptNoBirthTime));
}

// A separation (minutes) that no table entry matches under any orb the search may use.
int clear_separation(const AspectSettings& s, const std::vector<int>& orbs) {
  const int widest = *std::max_element(orbs.begin(), orbs.end());
  for (int v = 0; v <= 10800; ++v) {
    bool clear = true;
    for (const chart::ASPECT_DEF& def : s.table)
      if (std::abs(v - def.angle) <= std::max<int>(widest, def.orb)) clear = false;
    if (clear) return v;
  }
  return -1;
}

// Every list of tallies 0..3, one per id: enough for every gap the rule tests.
std::vector<std::vector<RankedValue>> tally_lists(const std::vector<int>& ids) {
  std::vector<std::vector<RankedValue>> out;
  std::vector<int> values(ids.size(), 0);
  for (;;) {
    std::vector<RankedValue> list;
    for (std::size_t i = 0; i < ids.size(); ++i) list.push_back({values[i], ids[i]});
    out.push_back(std::move(list));
    std::size_t i = 0;
    while (i < values.size() && ++values[i] > 3) values[i++] = 0;
    if (i == values.size()) break;
  }
  return out;
}

}  // namespace

std::set<EntryIndex> searchable_cross_aspects(std::uint16_t options,
                                              const AspectSettings& settings) {
  std::set<EntryIndex> out;
  const std::uint16_t flags = cross_search_flags(options);
  // The orbs a pair test can be given: each entry's own, the 5 degrees of a point with a planet
  // and the record's orb for non-planet partners.
  std::vector<int> orbs = {0, 300, settings.non_planet_orb};
  for (const chart::ASPECT_DEF& def : settings.table) orbs.push_back(def.orb);
  std::set<int> separations;
  for (const chart::ASPECT_DEF& def : settings.table)
    for (int orb : orbs)
      for (int sign : {-1, 0, 1}) {
        const int v = def.angle + sign * std::abs(orb);
        if (v >= 0 && v <= 11280) separations.insert(v);
      }
  const int away = clear_separation(settings, orbs);
  if (away < 0) return out;

  chart::ChartBodies listed, partners;
  const chart::CuspTable cusps{};
  for (int p = 0; p < chart::kBodyCount; ++p)
    for (int v : separations) {
      // Every listed body at 0 and one partner at the separation, the partner's other bodies
      // out of reach, so that no aspect list fills up before the pair is tested.
      listed.clear();
      partners.clear();
      for (int i = 0; i < chart::kBodyCount; ++i) {
        listed[i].longitude = 0;
        partners[i].longitude = static_cast<std::int16_t>(i == p ? v : away);
      }
      chart::find_aspects(listed, partners, cusps, flags, chart::Pairing::kBetweenCharts, settings);
      for (int i = 0; i < chart::kBodyCount; ++i)
        for (const ASPECT_ENTRY& e : listed.aspects(i)) out.insert({e.other, i, e.aspect});
    }
  return out;
}

std::set<EntryIndex> pairable_entries(const std::vector<int>& rows,
                                      const std::vector<int>& columns) {
  // The answer depends on the ids only, and the check asks for it once per option word and orb
  // record: keep it.
  static std::map<std::pair<std::vector<int>, std::vector<int>>, std::set<EntryIndex>> known;
  auto [it, fresh] = known.try_emplace({rows, columns});
  if (!fresh) return it->second;
  const auto row_lists = tally_lists(rows);
  const auto column_lists = tally_lists(columns);
  for (const auto& r : row_lists)
    for (const auto& c : column_lists)
      for (const auto& [row, column] : reports::pairing(r, c)) it->second.insert({row, column, 0});
  return it->second;
}

void add_compat_entries(std::uint16_t options, const AspectSettings& settings, EntrySet& out,
                        const std::string& only) {
  if (!has(options, chart::kOptPrintText)) return;
  auto wanted = [&](const char* library) { return only.empty() || only == library; };
  const bool houses = has(options, chart::kOptHouses);
  const int last_body = has(options, chart::kOptVertex) ? chart::kEastPoint : chart::kPartOfFortune;

  if (houses && wanted("COMPAHSE")) {
    // The report writes a house paragraph for every body of the section, the angles included.
    auto& in_house = out["COMPAHSE"];
    for (int b = 0; b <= last_body; ++b)
      for (int h = 1; h <= 12; ++h) in_house.insert({h - 1, b, 0});
  }
  if (has(options, chart::kOptAspects) && wanted("COMPTASP")) {
    auto found = searchable_cross_aspects(options, settings);
    out["COMPTASP"].insert(found.begin(), found.end());
  }
  if (has(options, chart::kOptSummary) && wanted("COMPASUM")) {
    auto& summary = out["COMPASUM"];
    // The ten planets are each in a positive or a negative sign.
    for (int p1 = 0; p1 <= 10; ++p1)
      for (int p2 = 0; p2 <= 10; ++p2)
        summary.insert({7, reports::polarity_match(p1, 10 - p1, p2, 10 - p2), 0});
    auto add = [&](const std::vector<int>& rows, const std::vector<int>& columns) {
      auto found = pairable_entries(rows, columns);
      summary.insert(found.begin(), found.end());
    };
    add({0, 3, 1, 2}, {1, 4, 2, 3});  // elements
    add({4, 5, 6}, {1, 2, 3});        // qualities
    if (houses) {
      add({10, 11, 8, 9}, {3, 4, 1, 2});    // hemispheres
      add({12, 13, 14, 15}, {1, 2, 3, 4});  // house groups
      add({16, 17, 18}, {1, 2, 3});         // house kinds
    }
  }
}

CoverageResult check_compat_coverage(const EntrySet& selectable,
                                     const std::string& data_directory) {
  return check_coverage(selectable, data_directory, kCompatLibraries);
}

int run_compat_coverage(const std::map<std::string, std::string>& values, bool list) {
  auto data = values.find("data");
  auto settings_path = values.find("settings");
  if (data == values.end() || settings_path == values.end()) {
    std::fprintf(stderr,
                 "usage: velmo_text_checks compat-coverage --data DATA_FOLDER --settings "
                 "VELMOW.INI [--list] [--library NAME]\n");
    return 2;
  }
  const std::string only = values.count("library") ? values.at("library") : "";
  if (!platform::file_exists(settings_path->second)) {
    std::fprintf(stderr, "velmo_text_checks: cannot read %s\n", settings_path->second.c_str());
    return 2;
  }
  platform::IniFile ini(settings_path->second);
  const char* section = shell::chart_options_section(shell::kOptCompat);
  if (!ini.find(section, "ChartSetup")) {
    std::fprintf(stderr,
                 "velmo_text_checks: %s has no compatibility chart options (ChartSetup of [%s])\n",
                 settings_path->second.c_str(), section);
    return 2;
  }
  shell::ChartOptions options{};
  shell::read_chart_options(ini, options);
  const std::uint16_t word = options[shell::kOptCompat].flags;

  // Both records that pair two charts, the compatibility record and the transit record, so that
  // the texts stay covered whichever of them a user's orbs follow.
  const std::string orb_path = platform::join_path(data->second, chart::kOrbFileName);
  std::string records;
  EntrySet selectable;
  const std::uint16_t extended =
      static_cast<std::uint16_t>(word | chart::kOptExtendedAspects | chart::kOptVertex);
  for (int record : {chart::kCompatOrbRecord, chart::kTransitOrbRecord}) {
    chart::AspectSettings aspects = chart::default_aspect_settings();
    if (!chart::load_orb_record_from(orb_path, record, aspects)) {
      std::fprintf(stderr, "velmo_text_checks: cannot read orb record %d of %s\n", record,
                   orb_path.c_str());
      return 2;
    }
    records += (records.empty() ? "" : ", ") + std::to_string(record) + " (" +
               std::to_string(aspects.active_count) + " aspects enabled)";
    // The shipped word, and again with extended aspects and the Vertex and East Point, which
    // the user can turn on.
    add_compat_entries(word, aspects, selectable, only);
    add_compat_entries(extended, aspects, selectable, only);
  }

  const CoverageResult result = check_compat_coverage(selectable, data->second);
  std::printf("compatibility option words: %d, %d; orb records %s\n", word, extended,
              records.c_str());
  std::map<std::string, std::pair<int, int>> counts;  // library -> (selectable, without text)
  int without = 0;
  for (const EntryStatus& e : result.entries) {
    auto& c = counts[e.library];
    ++c.first;
    if (e.state != EntryState::kText) {
      ++c.second;
      ++without;
    }
    if (list || e.state != EntryState::kText)
      std::printf("%s: %s: %s\n", e.library.c_str(), e.name.c_str(),
                  e.state == EntryState::kText      ? "text"
                  : e.state == EntryState::kMissing ? "no text"
                                                    : "empty text");
  }
  for (const char* library : kCompatLibraries) {
    auto c = counts.find(library);
    if (c == counts.end()) continue;
    std::printf(
        "%-8s %5d entries the compatibility report can select, %5d with text, %5d without%s\n",
        library, c->second.first, c->second.first - c->second.second, c->second.second,
        result.library_found.at(library) ? "" : " (no readable library in the data folder)");
  }
  if (selectable.empty()) {
    // A check that selects nothing proves nothing: the options leave out every paragraph.
    std::printf("coverage: the compatibility options select no entry%s%s\n",
                only.empty() ? "" : " of ", only.c_str());
    return 1;
  }
  std::printf("coverage: %d entries without text\n", without);
  return list || without == 0 ? 0 : 1;
}

}  // namespace velmo::text_checks
