// Reading the helper sources and the help pages for the checks.
#include "tools/text_checks/document_sources.h"

#include <algorithm>
#include <filesystem>

#include "app/shell/help_pages.h"
#include "platform/paths.h"

namespace velmo::text_checks {
namespace {

// Lists the matching files of one folder, without descending into subfolders. CMakeLists.txt is
// left out by name because its extension would otherwise pass for a text source.
std::vector<std::string> files_with(const std::string& folder, const std::string& extension,
                                    std::vector<std::string>& problems) {
  std::vector<std::string> files;
  std::error_code ec;
  // With the error code passed in, a folder that cannot be opened gives an empty range instead of
  // an exception, and the failure is reported after the loop.
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.path().extension() == extension && e.path().filename() != "CMakeLists.txt")
      files.push_back(e.path().string());
  if (ec) problems.push_back("cannot read the folder " + folder);
  // Directory order is unspecified; sorting keeps the order of the results the same from run to
  // run.
  std::sort(files.begin(), files.end());
  return files;
}

// An unreadable file gives nullopt and a problem, while an empty file gives an empty string, so
// callers can tell the two apart.
std::optional<std::string> text_of(const std::string& path, std::vector<std::string>& problems) {
  auto bytes = platform::read_file(path);
  if (!bytes) {
    problems.push_back("cannot read " + path);
    return std::nullopt;
  }
  return std::string(bytes->begin(), bytes->end());
}

// True for a line made of one repeated '=' or '-', even a single one; "=-=" is not an underline.
// The empty test comes first because all_of is true for an empty range.
bool underline(const std::string& line) {
  return !line.empty() &&
         std::all_of(line.begin(), line.end(), [&](char c) { return c == line[0]; }) &&
         (line[0] == '=' || line[0] == '-');
}

}  // namespace

// A file that cannot be read is noted in problems and skipped, so the others are still returned.
std::vector<SourceFolder> read_helper_sources(const std::string& folder,
                                              std::vector<std::string>& problems) {
  std::vector<SourceFolder> out;
  for (const std::string& path : files_with(folder, ".txt", problems)) {
    auto text = text_of(path, problems);
    if (!text) continue;
    SourceFolder f;
    std::string stem = platform::file_name_of(path);
    // Dropping four characters removes ".txt", which the extension filter guarantees is there:
    // "signs.txt" becomes "helper signs".
    f.name = "helper " + stem.substr(0, stem.size() - 4);
    f.path = path;
    f.entries = parse_source_text(path, *text);
    if (f.entries.empty()) problems.push_back(path + " holds no section");
    out.push_back(std::move(f));
  }
  return out;
}

// Returns exactly one folder, even when no page could be read; its entries are then empty.
std::vector<SourceFolder> read_help_pages(const std::string& folder,
                                          std::vector<std::string>& problems) {
  SourceFolder pages;
  pages.name = "help pages";
  pages.path = folder;
  for (const std::string& path : files_with(folder, ".html", problems)) {
    // The contents page repeats the pages' titles by design.
    if (platform::file_name_of(path) == shell::kHelpContentsPage) continue;
    auto html = text_of(path, problems);
    if (!html) continue;
    SourceEntry entry;
    entry.file = path;
    entry.headings.push_back(platform::file_name_of(path));
    const std::string text = shell::html_to_text(*html, 100000, false);
    int number = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
      std::size_t end = text.find('\n', pos);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(pos, end - pos);
      // For a last line without a newline, end is the text's size, so this moves pos past it and
      // ends the loop.
      pos = end + 1;
      // Counted before the skip below, so the numbers match the lines of the converted text, not
      // those of the HTML file.
      ++number;
      if (underline(line) || line == "Help contents") continue;
      // Each line is a paragraph of its own, so that list items and table cells end sentences;
      // markup characters the help text may hold are not the text sources' markup.
      std::string plain;
      // Each markup character becomes a space instead of being dropped, so the words around it
      // stay apart: "a=b" gives "a b", not "ab".
      for (char c : line)
        plain += (c == '*' || c == '{' || c == '}' || c == '\\' || c == '=') ? ' ' : c;
      entry.lines.push_back({number, plain});
      entry.lines.push_back({number, ""});
    }
    pages.entries.push_back(std::move(entry));
  }
  return {pages};
}

}  // namespace velmo::text_checks
