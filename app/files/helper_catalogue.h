// The catalogue of the helper files, "VLMHLPER.DAT" in the Help directory: the reference texts
// shipped with the system that the helper files window lists by title.
//
// The file is text: the number of entries, then two lines for each entry, the helper file's name
// (found in the Help directory) and the title shown in the list.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::files {

inline constexpr const char* kHelperCatalogueName = "VLMHLPER.DAT";
inline constexpr std::size_t kHelperFileNameLimit = 32;
inline constexpr std::size_t kHelperTitleLimit = 47;
// A count beyond this is a damaged file, not a list to allocate.
inline constexpr int kHelperEntriesLimit = 10000;

struct HelperEntry {
  std::string file_name;  // empty for an entry the catalogue announces but does not hold
  std::string title;
};

// Reads the catalogue's text. A line longer than its limit is cut there and the rest is read as
// the next line; entries the text does not hold stay empty. nullopt with `problem` set when the
// count is missing, negative or beyond kHelperEntriesLimit.
std::optional<std::vector<HelperEntry>> parse_helper_catalogue(std::string_view text,
                                                               std::string* problem);

// Reads "VLMHLPER.DAT" from `help_directory`; a file that cannot be read or is damaged is
// reported naming it and gives nullopt.
std::optional<std::vector<HelperEntry>> read_helper_catalogue(const std::string& help_directory);

}  // namespace velmo::files
