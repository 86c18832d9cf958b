// The spelling check of the text sources: the prose words of every library and table entry
// (headings, comments, markup, person words and template codes left out) against hunspell's
// English dictionary and a short list of accepted astrological words.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/text_checks/source_entries.h"

namespace velmo::text_checks {

struct WordPlace {
  std::string file;
  int line = 0;
  std::string word;
};

// The words of one line of plain text: letters (also accented ones) with inner apostrophes and
// hyphens; a word holding a digit ("29th") is left out.
std::vector<std::string> words_of(std::string_view plain);

// Every word of the sources with its place, in source order.
std::vector<WordPlace> source_words(const std::vector<SourceFolder>& folders);

// A word list file: one word a line, "#" comment lines and blank lines skipped; lower case.
// nullopt when the file cannot be read.
std::optional<std::set<std::string>> read_word_list(const std::string& path);

// True when the word, or its stem before "'s", "s" or "es", is in the list (any case).
bool accepted_word(std::string_view word, const std::set<std::string>& accepted);

// The words hunspell does not know, running `program` with dictionary `dictionary` (the path
// without ".dic"/".aff") over the unique `words`. nullopt, with `error` set, when hunspell could
// not be run.
std::optional<std::set<std::string>> unknown_words(const std::string& program,
                                                   const std::string& dictionary,
                                                   const std::set<std::string>& words,
                                                   std::string* error);

// The places of every word that neither the list nor hunspell accepts. A hyphenated word is
// accepted whole by the list, or part by part.
std::optional<std::vector<WordPlace>> find_misspellings(const std::vector<SourceFolder>& folders,
                                                        const std::set<std::string>& accepted,
                                                        const std::string& program,
                                                        const std::string& dictionary,
                                                        std::string* error);

}  // namespace velmo::text_checks
