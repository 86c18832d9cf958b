// Sentences that recur in several entries of the text libraries: the same sentence read twice in
// one report (or in every report) reads as boilerplate. Compared after folding case, blanks,
// punctuation and the person's words (he/she, his/her, ...).
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/text_checks/source_entries.h"

namespace velmo::text_checks {

struct Sentence {
  std::string text;  // markup removed, as written otherwise
  int line = 0;      // where it starts
};

// The sentences of an entry's prose, paragraph by paragraph (headline lines are headings, not
// prose). A sentence ends at . ! or ? followed by a blank, and at the end of a paragraph.
std::vector<Sentence> split_sentences(const SourceEntry& entry);

// Lower case, the words only (blanks and punctuation folded), person words and their plain
// female forms folded into the male names, "him"/"her" into "his".
std::string normalize_sentence(std::string_view sentence);
std::size_t word_count(std::string_view normalized);

struct SentencePlace {
  std::string entry;  // the entry's label ("PLANETS: Sun in Aries")
  std::string file;
  int line = 0;
};

struct RepeatedSentence {
  std::string text;                   // as first written
  std::string normalized;             // what was compared
  std::vector<SentencePlace> places;  // one per entry that holds it, in source order
};

// Sentences of at least `min_words` words held by two or more library entries (a text under
// several headings is one entry), except those in `accepted` (normalized); table sources are
// sentence frames and are not compared.
std::vector<RepeatedSentence> find_repeated_sentences(const std::vector<SourceFolder>& folders,
                                                      const std::set<std::string>& accepted,
                                                      std::size_t min_words);

}  // namespace velmo::text_checks
