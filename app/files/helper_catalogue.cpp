// Reading the helper file catalogue.
#include "app/files/helper_catalogue.h"

#include <cctype>
#include <cerrno>

#include "app/files/file_errors.h"
#include "platform/paths.h"

namespace velmo::files {
namespace {

// One line of at most `limit` characters from `pos`: a longer line is cut and the reading goes
// on inside it, so its rest becomes the next line. The line end is not part of the line.
std::string read_line(std::string_view text, std::size_t& pos, std::size_t limit) {
  auto line_end_at = [&](std::size_t i) {
    return text[i] == '\n' || (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
  };
  std::string line;
  while (pos < text.size() && line.size() < limit && !line_end_at(pos)) line += text[pos++];
  if (pos < text.size() && line_end_at(pos)) pos += text[pos] == '\r' ? 2 : 1;
  return line;
}

}  // namespace

std::optional<std::vector<HelperEntry>> parse_helper_catalogue(std::string_view text,
                                                               std::string* problem) {
  std::size_t pos = 0;
  while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
  long count = 0;
  std::size_t digits = 0;
  const bool negative = pos < text.size() && text[pos] == '-';
  if (negative) ++pos;
  while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
    if (count <= kHelperEntriesLimit) count = count * 10 + (text[pos] - '0');
    ++pos;
    ++digits;
  }
  auto fail = [&](const char* what) -> std::optional<std::vector<HelperEntry>> {
    if (problem) *problem = what;
    return std::nullopt;
  };
  if (digits == 0) return fail("the number of entries is missing");
  if (negative) return fail("the number of entries is negative");
  if (count > kHelperEntriesLimit) return fail("the number of entries is beyond any catalogue");
  // The white space after the count ends with the count's own line.
  while (pos < text.size() && text[pos] != '\n' &&
         std::isspace(static_cast<unsigned char>(text[pos])))
    ++pos;
  if (pos < text.size() && text[pos] == '\n') ++pos;
  std::vector<HelperEntry> entries(static_cast<std::size_t>(count));
  for (HelperEntry& e : entries) {
    if (pos >= text.size()) break;
    e.file_name = read_line(text, pos, kHelperFileNameLimit);
    if (pos >= text.size() && e.file_name.empty()) break;
    e.title = read_line(text, pos, kHelperTitleLimit);
  }
  return entries;
}

std::optional<std::vector<HelperEntry>> read_helper_catalogue(const std::string& help_directory) {
  const std::string path = platform::join_path(help_directory, kHelperCatalogueName);
  errno = 0;
  auto bytes = platform::read_file(path);
  if (!bytes) {
    report_file_error(path);
    return std::nullopt;
  }
  std::string problem;
  auto entries = parse_helper_catalogue(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &problem);
  if (!entries) report_damaged_file(path, problem);
  return entries;
}

}  // namespace velmo::files
