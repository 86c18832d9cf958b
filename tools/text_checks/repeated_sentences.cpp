// Finding sentences repeated across library entries.
#include "tools/text_checks/repeated_sentences.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace velmo::text_checks {
namespace {

// Finds sentences that stand in more than one library entry. Each entry is cut into sentences that
// remember their starting line, and every sentence is reduced to a normalized key of plain
// lower-case words. The search collects places under that key, so two sentences match when their
// keys are equal, whatever their punctuation or the gender of their person words. The accepted
// list is compared with the same keys and must therefore hold normalized sentences.
bool word_char(unsigned char c) {
  return std::isalnum(c) || c == '\'' || c >= 0x80;
}

// Female forms written out, and the object form, read as the male names of the person words.
const std::map<std::string, std::string, std::less<>>& folded_words() {
  // "her" is both object and possessive, so "him" has to go to "his" as well, or "sees him" and
  // "sees her" would stay different. No value is itself a key, so one lookup per word is enough.
  // The forms ending in 2 match person words such as "{him2}", whose braces the normalizing drops.
  static const std::map<std::string, std::string, std::less<>> map = {
      {"she", "he"},          {"her", "his"},
      {"him", "his"},         {"hers", "his"},
      {"herself", "himself"}, {"woman", "man"},
      {"women", "men"},       {"girl", "boy"},
      {"female", "male"},     {"feminine", "masculine"},
      {"wife", "husband"},    {"mother", "father"},
      {"daughter", "son"},    {"sister", "brother"},
      {"him2", "his2"},
  };
  return map;
}

bool sentence_end(char c) {
  return c == '.' || c == '!' || c == '?';
}

bool closing(char c) {
  return c == '"' || c == '\'' || c == ')';
}

}  // namespace

std::vector<Sentence> split_sentences(const SourceEntry& entry) {
  std::vector<Sentence> out;
  std::string current;
  int start_line = 0;
  // Closes the sentence in hand and resets the line to 0, which means "not started". Calling it
  // with nothing collected adds no sentence.
  auto flush = [&] {
    while (!current.empty() && current.back() == ' ') current.pop_back();
    if (!current.empty()) out.push_back({current, start_line});
    current.clear();
    start_line = 0;
  };
  for (const SourceLine& line : entry.lines) {
    if (is_headline(line.text) || line.text.find_first_not_of(" \t") == std::string::npos) {
      flush();  // a paragraph ends
      continue;
    }
    // Person words are kept by name, because a blank in their place would make sentences with
    // different person words look the same.
    const std::string text = plain_text(line.text, false, PersonWords::kName);
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      // Runs of blanks shrink to one and leading blanks are skipped, so the start line below is
      // taken from the first visible character.
      if (c == ' ' && (current.empty() || current.back() == ' ')) continue;
      if (start_line == 0) start_line = line.number;
      current.push_back(c);
      if (!sentence_end(c)) continue;
      // Takes further end marks and closing quotes or brackets into the same sentence: in `He
      // waits..." Then` the sentence ends after the quote. Without a blank or the line's end
      // behind it the mark ends nothing, so "3.5" stays whole.
      std::size_t j = i + 1;
      while (j < text.size() && (sentence_end(text[j]) || closing(text[j])))
        current.push_back(text[j++]);
      i = j - 1;
      if (j >= text.size() || text[j] == ' ') flush();
    }
    // A sentence may run over several source lines; the blank keeps the last word of one line
    // apart from the first word of the next.
    if (!current.empty() && current.back() != ' ') current.push_back(' ');
  }
  flush();
  return out;
}

// For example, "Her Sun -- it shines!" becomes "his sun it shines". A hyphen separates words here,
// while an inner apostrophe stays, so "don't" is one word.
std::string normalize_sentence(std::string_view sentence) {
  std::string out;
  std::size_t i = 0;
  while (i < sentence.size()) {
    while (i < sentence.size() && !word_char(static_cast<unsigned char>(sentence[i]))) ++i;
    std::size_t j = i;
    while (j < sentence.size() && word_char(static_cast<unsigned char>(sentence[j]))) ++j;
    std::string word(sentence.substr(i, j - i));
    i = j;
    while (!word.empty() && word.front() == '\'') word.erase(word.begin());
    while (!word.empty() && word.back() == '\'') word.pop_back();
    // Empty at the end of the text, or when the run held nothing but apostrophes.
    if (word.empty()) continue;
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto it = folded_words().find(word);
    if (it != folded_words().end()) word = it->second;
    if (!out.empty()) out.push_back(' ');
    out += word;
  }
  return out;
}

// Relies on the single blanks between words that normalize_sentence writes: n blanks mean n + 1
// words.
std::size_t word_count(std::string_view normalized) {
  if (normalized.empty()) return 0;
  std::size_t n = 1;
  for (char c : normalized) n += c == ' ' ? 1 : 0;
  return n;
}

std::vector<RepeatedSentence> find_repeated_sentences(const std::vector<SourceFolder>& folders,
                                                      const std::set<std::string>& accepted,
                                                      std::size_t min_words) {
  struct Seen {
    std::string text;
    std::vector<SentencePlace> places;
    std::size_t first = 0;  // order of first appearance
  };
  std::map<std::string, Seen> seen;
  std::size_t order = 0;
  // Counts on through all folders, so no two entries share a number.
  int entry_number = 0;
  std::map<std::string, int> last_entry;  // a sentence twice in one entry counts once there
  for (const SourceFolder& folder : folders) {
    if (folder.table) continue;
    for (const SourceEntry& entry : folder.entries) {
      ++entry_number;
      const std::string label = entry_label(folder, entry);
      for (const Sentence& s : split_sentences(entry)) {
        std::string key = normalize_sentence(s.text);
        if (word_count(key) < min_words || accepted.count(key)) continue;
        // Holds the last entry in which the key was met. A sentence twice in entry 3 is stored as
        // 3 and skipped the second time; in entry 5 the stored 3 differs, so a second place is
        // added.
        auto [last, fresh] = last_entry.emplace(key, entry_number);
        if (!fresh && last->second == entry_number) continue;
        last->second = entry_number;
        Seen& item = seen[key];
        if (item.places.empty()) {
          item.text = s.text;
          item.first = order++;
        }
        item.places.push_back({label, entry.file, s.line});
      }
    }
  }
  // The map runs in key order, so the results are sorted back by first appearance. These numbers
  // are unique, which makes the order of the result fixed.
  std::vector<std::pair<std::size_t, RepeatedSentence>> found;
  for (auto& [key, item] : seen)
    if (item.places.size() > 1)
      found.push_back({item.first, {item.text, key, std::move(item.places)}});
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<RepeatedSentence> out;
  for (auto& f : found) out.push_back(std::move(f.second));
  return out;
}

}  // namespace velmo::text_checks
