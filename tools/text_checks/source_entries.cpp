// Reading the text sources for the checks.
#include "tools/text_checks/source_entries.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "app/reports/entry_names.h"
#include "tools/textc/text_source.h"

namespace velmo::text_checks {
namespace {

// Turns the text sources into entries and their lines into plain words for the checks. The folder
// reader walks the libraries and then the tables, passes each file's text to the parser and
// gathers the entries by folder. The parser keeps lines as written with their numbers; markup is
// removed only later, when a check asks for the plain text of a line. Labels are made from the
// headings, through the report's entry names for libraries and as bracketed headings for tables.
bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (is_blank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool blank(const SourceLine& l) {
  return trim(l.text).empty();
}

// Sorted because a directory is listed in no particular order, and the order of folders decides
// the order of every later result. A directory that cannot be opened gives an empty list.
std::vector<std::string> sorted_folders(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& item : std::filesystem::directory_iterator(dir, ec))
    if (item.is_directory(ec)) out.push_back(item.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The spelling of `heading` among the meanings of its entry, else the entry's canonical name.
std::string canonical_heading(const std::string& library, const std::string& heading) {
  auto index = reports::find_entry(library, heading);
  // A heading that names no known entry is shown as written.
  if (!index) return heading;
  const std::string wanted = reports::normalize_entry_name(heading);
  // One entry can have several meanings, so the meaning the heading spells is preferred over the
  // joint name of the entry.
  for (const std::string& meaning : reports::entry_meanings(library, *index))
    if (reports::normalize_entry_name(meaning) == wanted) return meaning;
  return reports::entry_name(library, *index);
}

}  // namespace

std::vector<SourceEntry> parse_source_text(const std::string& file, std::string_view text) {
  std::vector<SourceEntry> entries;
  SourceEntry current;
  current.file = file;
  // Stores the text in hand without its outer blank lines and starts afresh. Headings with no text
  // below them give no entry.
  auto finish = [&] {
    while (!current.lines.empty() && blank(current.lines.back())) current.lines.pop_back();
    while (!current.lines.empty() && blank(current.lines.front()))
      current.lines.erase(current.lines.begin());
    if (!current.headings.empty() && !current.lines.empty()) entries.push_back(current);
    current = SourceEntry{};
    current.file = file;
  };
  int number = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    // Counts every line, including those skipped below, so that the numbers match the file.
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    std::string_view t = trim(raw);
    if (t.substr(0, 2) == "//") continue;
    if (!t.empty() && t.front() == '[' && t.back() == ']') {
      // A heading after real text closes the entry; a heading after blank lines only joins the
      // headings before it. "[A]", a blank line, "[B]" and a text give one entry with headings A
      // and B, and the heading line is that of "[A]".
      const bool only_blanks = std::all_of(current.lines.begin(), current.lines.end(), blank);
      if (!current.headings.empty() && !only_blanks) finish();
      // Drops the blank lines between two headings of one text.
      current.lines.clear();
      if (current.headings.empty()) current.heading_line = number;
      current.headings.emplace_back(trim(t.substr(1, t.size() - 2)));
      continue;
    }
    // Directives and person-word lists are no prose.
    if (!t.empty() && t.front() == '@') continue;
    // Text before the first heading belongs to no entry.
    if (current.headings.empty()) continue;
    // Blank lines inside a text are kept, since they mark the ends of paragraphs for the sentence
    // splitter.
    current.lines.push_back({number, std::string(raw)});
  }
  finish();
  return entries;
}

std::vector<SourceFolder> read_text_sources(const std::string& root,
                                            std::vector<std::string>& problems) {
  std::vector<SourceFolder> folders;
  for (const char* kind : {"libraries", "tables"}) {
    const std::string dir = root + "/" + kind;
    for (const std::string& path : sorted_folders(dir)) {
      SourceFolder folder;
      folder.path = path;
      folder.name = std::filesystem::path(path).filename().string();
      folder.table = std::string(kind) == "tables";
      // Fresh for each folder, so a problem is reported once. The folder is added with whatever
      // entries could be read.
      textc::Diagnostics diagnostics;
      for (const textc::SourceFile& f : textc::read_source_folder(path, diagnostics)) {
        auto entries = parse_source_text(f.name, f.text);
        folder.entries.insert(folder.entries.end(), entries.begin(), entries.end());
      }
      for (const textc::Diagnostic& d : diagnostics.errors())
        problems.push_back(d.file + ": " + d.message);
      folders.push_back(std::move(folder));
    }
  }
  return folders;
}

std::string entry_label(const SourceFolder& folder, const SourceEntry& entry) {
  std::vector<std::string> names;
  for (const std::string& h : entry.headings) {
    std::string name = folder.table ? "[" + h + "]" : canonical_heading(folder.name, h);
    // Headings spelled differently may lead to one canonical name, which is then shown once.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  std::string out = folder.name + ": ";
  for (std::size_t i = 0; i < names.size(); ++i) out += (i ? " = " : "") + names[i];
  return out;
}

bool is_headline(std::string_view line) {
  std::string_view t = trim(line);
  // The blank after "#" is required. A "#" with nothing but blanks behind it is trimmed to one
  // character and is no headline.
  return t.size() >= 2 && t[0] == '#' && is_blank(t[1]);
}

// Walks the line once, looking one character ahead. Style marks vanish without trace, so
// "**Sun**s" gives "Suns", while commands and column marks leave a blank so that the words beside
// them do not run together.
std::string plain_text(std::string_view line, bool table, PersonWords person_words) {
  std::string_view t = trim(line);
  if (is_headline(t)) t = trim(t.substr(2));
  std::string out;
  const std::size_t n = t.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = t[i];
    const char next = i + 1 < n ? t[i + 1] : '\0';
    if (c == '\\') {
      if (i + 1 >= n) break;  // joins the next line
      // Escaped blanks and line breaks become a blank, and escaped punctuation stands for itself,
      // so "\*" gives a star that is not read as a style mark. Other escapes leave nothing.
      if (next == 'n' || next == 's' || next == ' ')
        out.push_back(' ');
      else if (static_cast<unsigned char>(next) < 0x80 &&
               std::ispunct(static_cast<unsigned char>(next)))
        out.push_back(next);
      i += 2;
      continue;
    }
    if (c == '*') {
      i += next == '*' ? 2 : 1;
      continue;
    }
    // Only the doubled sign is markup; a single "=" is copied like any other character.
    if (c == '=' && next == '=') {
      i += 2;
      continue;
    }
    if (c == '{') {
      const std::size_t close = t.find('}', i + 1);
      // Without a closing brace the rest of the line is dropped.
      if (close == std::string_view::npos) break;
      std::string inner(trim(t.substr(i + 1, close - i - 1)));
      auto word = reports::find_person_word(inner, nullptr);
      if (word && person_words == PersonWords::kName) {
        out += "{" + std::string(reports::person_word_name(word->word)) +
               (word->person == 2 ? "2}" : "}");
      } else {
        out.push_back(' ');
      }
      i = close + 1;
      continue;
    }
    // In a library a "$" is ordinary text. Stepping past the end after a lone "$" at the end of a
    // line is harmless, as the loop tests the position before reading.
    if (c == '$' && table) {
      // "$x", "$^x", "$_x" and "$$".
      if (next == '$') {
        out.push_back('$');
        i += 2;
      } else if (next == '^' || next == '_') {
        out.push_back(' ');
        i += 3;
      } else {
        out.push_back(' ');
        i += 2;
      }
      continue;
    }
    if (c == '|' || c == '}' || c == '\t') {
      out.push_back(' ');
      ++i;
      continue;
    }
    out.push_back(c);
    ++i;
  }
  return out;
}

}  // namespace velmo::text_checks
