// Chart files by what a person types.
#include "cli/chart_file_arg.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "app/files/chart_file_list.h"
#include "platform/code_page.h"
#include "platform/directories.h"
#include "platform/paths.h"

namespace velmo::cli {
namespace {

// Compares without regard to case, byte by byte. The lengths are checked first because the
// comparison reads as many characters of b as a has, and the casts are needed because toupper
// takes no negative values other than EOF.
bool same_text(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

// Empty text must be refused explicitly, since all_of is true for an empty range.
bool all_digits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c));
  });
}

// The trailing space lets the word be set straight into a message; for other kinds nothing is
// inserted.
const char* kind_text(int kind) {
  return kind == files::kKindReports ? "report " : kind == files::kKindGraphics ? "graphic " : "";
}

}  // namespace

std::optional<int> find_chart_entry(files::CHART_FILE_LIST& list, const std::string& typed,
                                    int kind, std::string& error) {
  const auto& slots = list.slots();
  // Up to five digits are a slot number and fit an int. Such a number is never tried as a name
  // afterwards, while a longer run of digits is.
  if (all_digits(typed) && typed.size() < 6) {
    const int slot = std::atoi(typed.c_str());
    const files::FILE_LIST_ENTRY* e = list.entry(slot);
    if (e && files::entry_of_kind(*e, kind)) return slot;
    error = "no " + std::string(kind_text(kind)) + "entry " + typed + " in the chart file list";
    return std::nullopt;
  }
  // A path names its file: the list keeps bare names of the chart folder.
  const std::string file = platform::file_name_of(typed);
  // Listed names are compared in the ANSI code page, so the typed UTF-8 is converted first.
  const std::string ansi = platform::utf8_to_ansi(typed);
  std::vector<int> by_name;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const files::FILE_LIST_ENTRY& e = slots[i];
    if (!e.used() || !files::entry_of_kind(e, kind)) continue;
    // A file name decides at once, even when earlier entries already matched by listed name.
    // Listed names are only collected, since several entries may share one.
    if (same_text(e.file_name, file)) return static_cast<int>(i);
    if (same_text(e.name, ansi)) by_name.push_back(static_cast<int>(i));
  }
  if (by_name.size() == 1) return by_name[0];
  if (by_name.empty()) {
    error = "no " + std::string(kind_text(kind)) + "chart file " + typed +
            " (not a file, not in the chart folder " + list.chart_directory() +
            ", not a name of the chart file list)";
    return std::nullopt;
  }
  error = std::to_string(by_name.size()) + " " + kind_text(kind) + "entries are named " + typed +
          "; give one by its file name:";
  for (int slot : by_name) {
    const files::FILE_LIST_ENTRY& e = slots[static_cast<std::size_t>(slot)];
    error += " " + platform::ansi_to_utf8(e.file_name);
    if (!e.comments.empty()) error += " (" + platform::ansi_to_utf8(e.comments) + ")";
  }
  return std::nullopt;
}

std::optional<std::string> resolve_chart_file(const std::string& typed, int kind,
                                              std::string& error) {
  if (typed.empty()) {
    error = "no chart file given";
    return std::nullopt;
  }
  // An existing file wins over the list, and its kind is not checked here.
  if (platform::file_exists(typed)) return typed;
  const platform::DirectorySet& dirs = platform::directories();
  // Only a bare name is looked up in the chart folder; a typed path is not joined to it.
  if (platform::is_plain_file_name(typed)) {
    const std::string in_charts = platform::join_path(dirs.temp, typed);
    if (platform::file_exists(in_charts)) return in_charts;
  }
  files::CHART_FILE_LIST list(dirs.user, dirs.temp);
  list.load();
  const std::optional<int> slot = find_chart_entry(list, typed, kind, error);
  if (!slot) return std::nullopt;
  const std::string path = list.chart_path(*list.entry(*slot));
  // An entry can outlast its file, so the path is checked before it is returned.
  if (path.empty() || !platform::file_exists(path)) {
    error = "the chart file list names " + typed + ", but its file " + path + " is missing";
    return std::nullopt;
  }
  return path;
}

}  // namespace velmo::cli
