// velmo_transit_coverage: the coverage check of the transit texts. It lists every entry the
// transit report can select under the shipped transit options (and again with extended aspects
// and the Vertex and East Point on) and the transit orb record, and says which have no text.
//
//   velmo_transit_coverage --data DATA_FOLDER --settings VELMOW.INI [--list] [--library NAME]
//
// Exits with 0 when every selectable entry has text (or with --list), 1 when some have none
// (listed on stdout) and 2 when it cannot run (explained on stderr).
#include <cstdio>
#include <map>
#include <string>

#include "app/chart/body_fields.h"
#include "app/chart/orb_record.h"
#include "app/shell/chart_options.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "tools/text_checks/transit_coverage.h"

namespace {

using namespace velmo;
using namespace velmo::text_checks;

int usage() {
  std::fprintf(stderr,
               "usage: velmo_transit_coverage --data DATA_FOLDER --settings VELMOW.INI [--list] "
               "[--library NAME]\n");
  return 2;
}

const char* state_text(EntryState s) {
  return s == EntryState::kText ? "text" : s == EntryState::kMissing ? "no text" : "empty text";
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> values;
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--list")
      list = true;
    else if (a.rfind("--", 0) == 0 && i + 1 < argc)
      values[a.substr(2)] = argv[++i];
    else
      return usage();
  }
  if (!values.count("data") || !values.count("settings")) return usage();
  const std::string data = values["data"], settings_path = values["settings"];
  const std::string only = values.count("library") ? values["library"] : "";

  if (!platform::file_exists(settings_path)) {
    std::fprintf(stderr, "velmo_transit_coverage: cannot read %s\n", settings_path.c_str());
    return 2;
  }
  platform::IniFile ini(settings_path);
  if (!ini.find(shell::chart_options_section(shell::kOptTrans), "ChartSetup")) {
    std::fprintf(stderr,
                 "velmo_transit_coverage: %s has no transit chart options (ChartSetup of [%s])\n",
                 settings_path.c_str(), shell::chart_options_section(shell::kOptTrans));
    return 2;
  }
  shell::ChartOptions options{};
  shell::read_chart_options(ini, options);
  const std::uint16_t word = options[shell::kOptTrans].flags;

  chart::AspectSettings aspects = chart::default_aspect_settings();
  const std::string orb_path = platform::join_path(data, chart::kOrbFileName);
  if (!chart::load_orb_record_from(orb_path, chart::kTransitOrbRecord, aspects)) {
    std::fprintf(stderr, "velmo_transit_coverage: cannot read the transit orb record of %s\n",
                 orb_path.c_str());
    return 2;
  }

  // The shipped word, and again with extended aspects and the Vertex and East Point, which the
  // user can turn on.
  EntrySet selectable;
  const std::uint16_t extended =
      static_cast<std::uint16_t>(word | chart::kOptExtendedAspects | chart::kOptVertex);
  add_transit_entries(word, aspects, selectable);
  add_transit_entries(extended, aspects, selectable);
  if (!only.empty())
    for (auto it = selectable.begin(); it != selectable.end();)
      it = it->first == only ? std::next(it) : selectable.erase(it);
  if (selectable.empty()) {
    std::fprintf(stderr, "velmo_transit_coverage: the transit report selects nothing from %s\n",
                 only.empty() ? "its libraries" : only.c_str());
    return 2;
  }

  const CoverageResult result = check_transit_coverage(selectable, data);
  std::printf("transit option words: %d, %d; orb record 4: %d aspects enabled\n", word, extended,
              aspects.active_count);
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
      std::printf("%s: %s: %s\n", e.library.c_str(), e.name.c_str(), state_text(e.state));
  }
  for (const char* library : kTransitLibraries) {
    auto c = counts.find(library);
    if (c == counts.end()) continue;
    std::printf(
        "%-8s %5d entries the transit report can select, %5d with text, %5d without%s\n", library,
        c->second.first, c->second.first - c->second.second, c->second.second,
        result.library_found.at(library) ? "" : " (no readable library in the data folder)");
  }
  std::printf("coverage: %d entries without text\n", without);
  return list || without == 0 ? 0 : 1;
}
