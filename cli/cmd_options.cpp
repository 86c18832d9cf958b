// velmo options: the chart options of the ten chart kinds, shown and changed as the OPTIONS
// dialog does (its controls rebuild the flags word, dropping the bits it does not show), without
// editing the settings file by hand.
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/chart/chart_option_bits.h"
#include "app/chart/house_systems.h"
#include "app/shell/chart_options.h"
#include "app/shell/startup.h"
#include "cli/command.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

namespace velmo::cli {
namespace {

// The dialog's controls in its order, with the command line's switch names.
struct Control {
  // Serves twice: with "--" in front it is the switch of the set command, and as it stands it is
  // the key in the JSON output.
  const char* key;
  std::uint16_t bit;
  const char* caption;
};
// This one table drives the printed record, the JSON and the switches of set, so a new row appears
// in all three. Its static storage matters too: SetArgs keeps pointers to its rows until the
// command runs.
constexpr Control kControls[] = {
    {"sidereal", chart::kOptSidereal, "Sidereal Chart (else Tropical)"},
    {"houses", chart::kOptHouses, "Find Houses"},
    {"aspects", chart::kOptAspects, "Find Aspects"},
    {"extended-aspects", chart::kOptExtendedAspects, "Find Extended Aspects"},
    {"summary", chart::kOptSummary, "Summary At End of Report"},
    {"misc", chart::kOptMiscInfo, "Miscellaneous Info"},
    {"extended-info", chart::kOptExtendedInfo, "Extended Misc Info"},
    {"vertex", chart::kOptVertex, "Vertex and East Point"},
    {"print-text", chart::kOptPrintText, "Print Text in Report"},
};

// Only reports and sets the exit status; it does not leave the caller, which must return by
// itself.
void fail(const std::string& message) {
  std::fprintf(stderr, "velmo options: %s\n", message.c_str());
  exit_status() = 1;
}

std::string house_keys() {
  std::string keys;
  for (const chart::HouseSystem& h : chart::house_systems())
    keys += std::string(keys.empty() ? "" : ", ") + h.key;
  return keys;
}

std::string kind_names() {
  std::string out;
  for (int k = 0; k < shell::kChartKindRecords; ++k)
    out += std::string(out.empty() ? "" : ", ") + shell::chart_options_section(k);
  return out;
}

// An empty result means the error has already been printed, so callers just return.
std::optional<int> kind_argument(const std::string& text) {
  const auto kind = shell::chart_kind_of(text);
  if (!kind) fail("KIND must be one of " + kind_names() + " (or natal), not \"" + text + "\"");
  return kind;
}

// The settings file the options are kept in: the user's, made from the installation's defaults
// on first use.
std::string settings_path() {
  // Has to come before the path is handed out, so that a first run finds the defaults in the file
  // it opens.
  shell::install_default_settings();
  return platform::settings_file_path();
}

nlohmann::ordered_json record_json(int kind, const shell::ChartOptionRecord& r) {
  nlohmann::ordered_json j;
  j["kind"] = shell::chart_options_section(kind);
  // The raw word, including bits that have no control; the switches below are read out of the same
  // word. The ordered JSON type keeps the keys in the order they are added here.
  j["flags"] = r.flags;
  for (const Control& c : kControls) j[c.key] = (r.flags & c.bit) != 0;
  j["house_system"] = r.house_system;
  j["house_system_name"] = chart::house_system_name(r.house_system);
  j["output"] = r.output;
  j["block_flags"] = r.block_flags;
  return j;
}

void print_record(int kind, const shell::ChartOptionRecord& r) {
  std::printf("%s (flags %u)\n", shell::chart_options_section(kind), r.flags);
  std::printf("  %-30s %s\n", "House Procedure", chart::house_system_name(r.house_system));
  for (const Control& c : kControls)
    std::printf("  %-30s %s\n", c.caption, (r.flags & c.bit) ? "on" : "off");
}

void show(const std::string& kind_text, bool json) {
  std::vector<int> kinds;
  if (kind_text.empty()) {
    for (int k = 0; k < shell::kChartKindRecords; ++k) kinds.push_back(k);
  } else {
    const auto kind = kind_argument(kind_text);
    // Leaves before settings_path() is called, so a mistyped kind does not cause the default
    // settings to be installed.
    if (!kind) return;
    kinds.push_back(*kind);
  }
  const platform::IniFile settings(settings_path());
  shell::ChartOptions options{};
  shell::read_chart_options(settings, options);
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (int k : kinds) {
    const auto& r = options[static_cast<std::size_t>(k)];
    if (json)
      out.push_back(record_json(k, r));
    else
      print_record(k, r);
  }
  // One kind prints as a bare object, several as an array: "show Birth --json" gives {...}, "show
  // --json" gives [{...}, ...].
  if (json) std::printf("%s\n", (kinds.size() == 1 ? out[0] : out).dump(2).c_str());
}

struct SetArgs {
  std::string kind, house;
  // The row of kControls each switch belongs to, with its value as typed. The value is judged in
  // set(), where a bad one can be reported.
  std::vector<std::pair<const Control*, std::string>> switches;
  bool tropical = false;
};

void set(const SetArgs& a) {
  const auto kind = kind_argument(a.kind);
  if (!kind) return;
  // Collects the request as two masks, bits to turn on and bits to turn off; a switch that was not
  // given is in neither. The values are checked before the settings file is opened, so a bad one
  // leaves the file as it was.
  shell::ChartOptionChange change;
  if (!a.house.empty()) {
    const auto h = chart::parse_house_system(a.house);
    if (!h) return fail("--house: \"" + a.house + "\" is not a house system");
    change.house_system = *h;
  }
  for (const auto& [control, value] : a.switches) {
    // The words are compared exactly, so "On" is refused. "--aspects on" puts the aspects bit into
    // the set mask, "--aspects off" puts it into the clear mask.
    if (value == "on" || value == "yes")
      change.set |= control->bit;
    else if (value == "off" || value == "no")
      change.clear |= control->bit;
    else
      return fail(std::string("--") + control->key + " must be on or off, not \"" + value + "\"");
  }
  if (a.tropical) change.clear |= chart::kOptSidereal;
  platform::IniFile settings(settings_path());
  shell::ChartOptions options{};
  // The records of all kinds are read and written back together; only the chosen one is replaced
  // in between, through the reference r.
  shell::read_chart_options(settings, options);
  auto& r = options[static_cast<std::size_t>(*kind)];
  r = shell::confirm_chart_options(r, change);
  if (!shell::write_chart_options(settings, options))
    return fail("cannot write " + settings.path());
  print_record(*kind, r);
}

RegisterCommand reg([](CLI::App& app) {
  auto* cmd = app.add_subcommand("options", "Show and change the chart options of a chart kind");
  // Exactly one of show and set must be given.
  cmd->require_subcommand(1);
  cmd->footer("KIND: " + kind_names() +
              " (natal is Birth). The options are the \"ChartSetup\" records of the settings\n"
              "file, as the OPTIONS dialog of velmow edits them.");
  auto kind = std::make_shared<std::string>();
  auto json = std::make_shared<bool>(false);
  auto* show_cmd = cmd->add_subcommand("show", "Show the options of one chart kind, or of all");
  show_cmd->add_option("kind", *kind, "The chart kind (default: all ten)");
  show_cmd->add_flag("--json", *json, "As JSON");
  show_cmd->callback([kind, json] { show(*kind, *json); });

  auto a = std::make_shared<SetArgs>();
  auto* set_cmd = cmd->add_subcommand("set", "Change options of a chart kind, as the dialog does");
  set_cmd->footer(
      "As confirming the OPTIONS dialog: the flags word keeps only the bits the dialog shows\n"
      "(any other bit is cleared), the switches given turn theirs on or off, --house stores\n"
      "the house system. Example: velmo options set Birth --house koch --aspects on --summary off");
  set_cmd->add_option("kind", a->kind, "The chart kind")->required();
  set_cmd->add_option("--house", a->house, house_keys() + ", or 0..6");
  set_cmd->add_flag("--tropical", a->tropical, "Tropical chart (--sidereal off)");
  // The lambda captures the address of the table row, not of a loop copy, because c is a reference
  // into kControls. It runs while the line is parsed, before the callback of set reads the
  // collected switches.
  for (const Control& c : kControls) {
    set_cmd->add_option_function<std::string>(
        std::string("--") + c.key,
        [a, control = &c](const std::string& v) { a->switches.emplace_back(control, v); },
        std::string(c.caption) + ": on or off");
  }
  set_cmd->callback([a] { set(*a); });
});

}  // namespace
}  // namespace velmo::cli
