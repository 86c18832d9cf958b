// Spelling of the text sources through hunspell.
#include "tools/text_checks/spelling.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

// Finds the words of the sources that neither the accepted list nor hunspell knows. Lines are
// reduced to plain text and cut into words with their places; words the list does not settle are
// split at hyphens, and the remaining parts are collected without duplicates. They go to hunspell
// in one run through a temporary file, and its output comes back through a pipe. The unknown parts
// are then carried back to every place where their word stands.
extern char** environ;

namespace velmo::text_checks {
namespace {

// The first four kinds can be part of a word; kOther separates words.
enum class Kind { kLetter, kDigit, kApostrophe, kHyphen, kOther };

// The kind of the character at s[i] and its length in bytes (UTF-8).
Kind kind_at(std::string_view s, std::size_t i, std::size_t* length) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  *length = 1;
  if (c < 0x80) {
    if (std::isalpha(c)) return Kind::kLetter;
    if (std::isdigit(c)) return Kind::kDigit;
    if (c == '\'') return Kind::kApostrophe;
    if (c == '-') return Kind::kHyphen;
    return Kind::kOther;
  }
  // The lead byte tells how many bytes follow; 0 here means a continuation byte without its lead.
  // For "é", bytes C3 A9, one byte follows, and 0x03 shifted left by six with 0x29 added gives
  // 0xE9, a letter of length 2.
  const std::size_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  char32_t cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : c & 0x1F;
  // The length stays 1 for a broken sequence, so the caller moves on by a single byte and finds
  // the next good character.
  if (extra == 0 || i + extra >= s.size()) return Kind::kOther;  // a stray or cut sequence
  for (std::size_t k = 1; k <= extra; ++k) {
    const unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) return Kind::kOther;
    cp = (cp << 6) | (cc & 0x3F);
  }
  *length = extra + 1;
  // The letters code page 437 has: accented Latin, the florin sign's f and a few Greek letters.
  const bool latin = cp >= 0xC0 && cp <= 0xFF && cp != 0xD7 && cp != 0xF7;
  // Whatever lies outside these ranges separates words, the typographic apostrophe U+2019
  // included: only the plain ' holds "don't" together.
  const bool greek = cp >= 0x391 && cp <= 0x3C9;
  return latin || greek || cp == 0x192 ? Kind::kLetter : Kind::kOther;
}

// Works byte by byte; in the C locale accented letters keep their case.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::vector<std::string> hyphen_parts(const std::string& word) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= word.size()) {
    std::size_t dash = word.find('-', start);
    if (dash == std::string::npos) dash = word.size();
    // Skips the empty piece between two hyphens in a row.
    if (dash > start) parts.push_back(word.substr(start, dash - start));
    start = dash + 1;
  }
  return parts;
}

// Runs argv with stdout into a pipe; the child's output and exit status.
bool run_program(const std::vector<std::string>& args, std::string& output, int& status,
                 std::string* error) {
  int fds[2];
  if (pipe(fds) != 0) {
    *error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child writes its standard output into the pipe and needs neither of the original
  // descriptors afterwards.
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::vector<char*> argv;
  // posix_spawn wants non-const pointers. They point into the strings of args, which outlive the
  // call.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // The first argument is used as a path, with no search through PATH. The child gets this
  // process's environment.
  const int spawned = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Must come before the reading: as long as this process holds the write end open, read never
  // reports the end of the output.
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    *error = args[0] + ": " + std::strerror(spawned);
    return false;
  }
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n > 0) {
      output.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      // Reached at the end of the output; a read interrupted by a signal is tried again instead.
      break;
    }
  }
  close(fds[0]);
  int wait_status = 0;
  // Waits only after the output is read, because a child blocked on a full pipe would never end.
  while (waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal gives -1. The function still returns true, so the caller has to look
  // at the status.
  status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  return true;
}

}  // namespace

// Takes whole runs first and judges them afterwards: "'Tis a well-known 29th" gives "Tis", "a" and
// "well-known".
std::vector<std::string> words_of(std::string_view plain) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < plain.size()) {
    std::size_t length = 1;
    Kind k = kind_at(plain, i, &length);
    if (k == Kind::kOther) {
      i += length;
      continue;
    }
    // A run of letters, digits, apostrophes and hyphens.
    std::string token;
    bool digit = false;
    while (i < plain.size()) {
      k = kind_at(plain, i, &length);
      if (k == Kind::kOther) break;
      // One digit rejects the whole run, so "mid-20s" leaves no "mid" behind.
      digit = digit || k == Kind::kDigit;
      token.append(plain.substr(i, length));
      i += length;
    }
    while (!token.empty() && (token.front() == '\'' || token.front() == '-')) token.erase(0, 1);
    while (!token.empty() && (token.back() == '\'' || token.back() == '-')) token.pop_back();
    // A run of hyphens or apostrophes alone is empty by now.
    if (!token.empty() && !digit) out.push_back(token);
  }
  return out;
}

std::vector<WordPlace> source_words(const std::vector<SourceFolder>& folders) {
  std::vector<WordPlace> out;
  for (const SourceFolder& folder : folders)
    for (const SourceEntry& entry : folder.entries)
      for (const SourceLine& line : entry.lines)
        for (std::string& w : words_of(plain_text(line.text, folder.table, PersonWords::kDrop)))
          out.push_back({entry.file, line.number, std::move(w)});
  return out;
}

std::optional<std::set<std::string>> read_word_list(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::set<std::string> words;
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t a = line.find_first_not_of(" \t\r");
    // A "#" counts as a comment only as the first visible character of the line.
    if (a == std::string::npos || line[a] == '#') continue;
    const std::size_t b = line.find_last_not_of(" \t\r");
    // Stored in lower case because accepted_word lowers the word before it looks it up.
    words.insert(lower(line.substr(a, b - a + 1)));
  }
  return words;
}

bool accepted_word(std::string_view word, const std::set<std::string>& accepted) {
  const std::string w = lower(word);
  if (accepted.count(w)) return true;
  // Each ending is tried on the full word and only one is taken off. "boxes" with "box" in the
  // list fails on "s", which leaves "boxe", and passes on "es".
  for (const char* suffix : {"'s", "s", "es"}) {
    const std::size_t n = std::strlen(suffix);
    // The word must be longer than the ending, so the stem is never empty.
    if (w.size() > n && w.compare(w.size() - n, n, suffix) == 0 &&
        accepted.count(w.substr(0, w.size() - n)))
      return true;
  }
  return false;
}

std::optional<std::set<std::string>> unknown_words(const std::string& program,
                                                   const std::string& dictionary,
                                                   const std::set<std::string>& words,
                                                   std::string* error) {
  std::error_code ec;
  std::string pattern = (std::filesystem::temp_directory_path(ec) / "velmo-words-XXXXXX").string();
  // mkstemp creates the file and replaces the X's in the string, which from then on holds the real
  // path.
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    *error = "cannot create a temporary file: " + std::string(std::strerror(errno));
    return std::nullopt;
  }
  std::string text;
  // One word a line, the form in which hunspell reads the list.
  for (const std::string& w : words) text += w + "\n";
  bool written = true;
  // write may take only part of the text, so the loop goes on from what is done and repeats an
  // interrupted call.
  for (std::size_t done = 0; done < text.size() && written;) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n > 0)
      done += static_cast<std::size_t>(n);
    else if (errno != EINTR)
      written = false;
  }
  close(fd);
  std::string output;
  int status = 0;
  // Option -l makes hunspell print only the words it does not know, and -i states the encoding of
  // the list. If the writing failed, the program is not started.
  bool ran = written && run_program({program, "-i", "UTF-8", "-d", dictionary, "-l", pattern},
                                    output, status, error);
  // Removed before the results are judged, so that each return below leaves no file behind.
  std::filesystem::remove(pattern, ec);
  if (!written) *error = "cannot write the temporary word list";
  if (!ran) return std::nullopt;
  // A failed run must not pass for one without unknown words, since its output may be empty too.
  if (status != 0) {
    *error = program + " ended with status " + std::to_string(status) + " (dictionary " +
             dictionary + ")";
    return std::nullopt;
  }
  std::set<std::string> unknown;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    if (end > start) unknown.insert(output.substr(start, end - start));
    start = end + 1;
  }
  return unknown;
}

std::optional<std::vector<WordPlace>> find_misspellings(const std::vector<SourceFolder>& folders,
                                                        const std::set<std::string>& accepted,
                                                        const std::string& program,
                                                        const std::string& dictionary,
                                                        std::string* error) {
  const std::vector<WordPlace> words = source_words(folders);
  // What each word leaves for hunspell once the list has had its say.
  std::map<std::string, std::vector<std::string>> to_check;
  std::set<std::string> unique;
  for (const WordPlace& w : words) {
    if (to_check.count(w.word)) continue;
    // Creates the entry even for an accepted word. Its empty list of parts marks the word as dealt
    // with and later reports nothing.
    std::vector<std::string>& parts = to_check[w.word];
    if (accepted_word(w.word, accepted)) continue;
    // In "rock-'n'-roll" the pieces are "rock", "'n'" and "roll"; the apostrophes round the middle
    // one are taken off before the lookup.
    for (std::string& part : hyphen_parts(w.word)) {
      while (!part.empty() && part.back() == '\'') part.pop_back();
      while (!part.empty() && part.front() == '\'') part.erase(0, 1);
      if (part.empty() || accepted_word(part, accepted)) continue;
      unique.insert(part);
      parts.push_back(part);
    }
  }
  std::set<std::string> unknown;
  // With nothing left to ask, hunspell is not started and need not be installed.
  if (!unique.empty()) {
    auto found = unknown_words(program, dictionary, unique, error);
    if (!found) return std::nullopt;
    unknown = std::move(*found);
  }
  std::vector<WordPlace> out;
  // Goes through all the words again rather than the unique ones, so a misspelling is reported at
  // every place, in source order. A word with two unknown parts gives two results.
  for (const WordPlace& w : words) {
    const auto& parts = to_check[w.word];
    for (const std::string& part : parts)
      if (unknown.count(part)) {
        // A part of a hyphenated word is shown with the whole word: an unknown "trinne" in
        // "trinne-like" reads "trinne (in trinne-like)".
        out.push_back({w.file, w.line, part == w.word ? w.word : part + " (in " + w.word + ")"});
      }
  }
  return out;
}

}  // namespace velmo::text_checks
