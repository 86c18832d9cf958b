// The text sources under data/text read as the checks need them: each text with the headings
// over it and its lines numbered, and a line's words with the markup, template codes and person
// words taken out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmo::text_checks {

struct SourceLine {
  int number = 0;
  std::string text;  // as written; "" for a blank line
};

// One text of a source folder and every heading written over it (headings in a row share it).
struct SourceEntry {
  std::string file;
  std::vector<std::string> headings;  // as written, without the brackets
  int heading_line = 0;
  std::vector<SourceLine> lines;  // comment and directive lines left out
};

struct SourceFolder {
  std::string name;  // "PLANETS", "GLOBAL"
  std::string path;
  bool table = false;
  std::vector<SourceEntry> entries;
};

// Every folder of ROOT/libraries and ROOT/tables with its entries; unreadable folders and files
// are reported in `problems`.
std::vector<SourceFolder> read_text_sources(const std::string& root,
                                            std::vector<std::string>& problems);
// The entries of one source file's text, by the rules the text compiler reads them with.
std::vector<SourceEntry> parse_source_text(const std::string& file, std::string_view text);

// The name an entry is known by: each heading's canonical name (when the folder is a library
// with named entries), joined by " = ".
std::string entry_label(const SourceFolder& folder, const SourceEntry& entry);

// How person words are written into plain text.
enum class PersonWords {
  kDrop,  // a blank: the spelling check skips them
  kName,  // the word's name in braces ("{he}", "{His}", ... "{he2}" for the second person)
};

// A text line with its markup removed: styles, headline marks, escapes, {commands}, column marks
// and, in tables, "$" template codes. `table` selects the table rules.
std::string plain_text(std::string_view line, bool table, PersonWords person_words);

// True for a "# Headline" line.
bool is_headline(std::string_view line);

}  // namespace velmo::text_checks
