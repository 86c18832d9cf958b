// The report text encoding's tables and the writer-side helpers.
#include "app/files/report_text.h"

#include <array>
#include <cstring>

#include "platform/code_page.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

namespace velmo::files {
namespace {

// Maps the bytes and characters of the report encoding to their meaning and back. Readers look up
// dictionary words, style flags and person commands here, and writers use the reverse helpers to
// escape names and compress plain text. The word table is indexed by the byte itself, and the
// compressor's list must pair the same words and bytes, or expanding its output would give other
// words.
constexpr std::array<const char*, 32> kDictionary = {
    nullptr, "     ", "   ",   "interest", "companion", "Your", "your", "will",
    "This",  "tion",  nullptr, "have",     "You",       " ",    "the",  "and",
    "ing",   "are",   "for",   "or",       "ti",        "in",   "th",   "or",
    "en",    "el",    "of",    "ea",       "ou",        "es",   "is",   "as"};

// Dictionary bytes the compressor tries, longest word first; 13 (one blank) saves nothing and
// 23 repeats 19.
struct DictionaryChoice {
  const char* word;
  std::uint8_t byte;
};
constexpr DictionaryChoice kCompressOrder[] = {
    {"companion", 4}, {"interest", 3}, {"     ", 1}, {"Your", 5}, {"your", 6}, {"will", 7},
    {"This", 8},      {"tion", 9},     {"have", 11}, {"You", 12}, {"the", 14}, {"and", 15},
    {"ing", 16},      {"are", 17},     {"for", 18},  {"   ", 2},  {"or", 19},  {"ti", 20},
    {"in", 21},       {"th", 22},      {"en", 24},   {"el", 25},  {"of", 26},  {"ea", 27},
    {"ou", 28},       {"es", 29},      {"is", 30},   {"as", 31}};

}  // namespace

bool ansi_text_setting() {
  platform::IniFile ini(platform::settings_file_path());
  return ini.get_int("Misc", "AnsiText", 0) != 0;
}

const char* dictionary_word(std::uint8_t byte) {
  return byte < 32 ? kDictionary[byte] : nullptr;
}

bool keeps_escape(std::uint8_t x) {
  return x == '<' || x == '>' || x == '{' || x == '}' || x == '|' || x == '^' || x == '[' ||
         x == ']' || x == '~';
}

std::uint8_t style_flag_of(std::uint8_t c, bool* on) {
  switch (c) {
    case '[':
      *on = true;
      return kStyleHeadline;
    case ']':
      *on = false;
      return kStyleHeadline;
    case '{':
      *on = true;
      return kStyleBold;
    case '}':
      *on = false;
      return kStyleBold;
    case '<':
      *on = true;
      return kStyleItalic;
    case '>':
      *on = false;
      return kStyleItalic;
    default:
      return 0;
  }
}

char person_word_command(int person, int word) {
  static constexpr char kCommands[] = "3456789ABCDEFGHIJKLMNOPQRSTUVWXY";
  if (word < 0 || word >= 16 || (person != 1 && person != 2)) return 0;
  // The string lists person 1's sixteen commands, then person 2's: person 2, word 3 is index 19,
  // "M". The string in person_word_of_command must stay the same.
  return kCommands[(person - 1) * 16 + word];
}

int person_word_of_command(char command, int* word) {
  static constexpr char kCommands[] = "3456789ABCDEFGHIJKLMNOPQRSTUVWXY";
  // strchr would find the terminating zero for command 0, so that is kept out. "M" is index 19,
  // which gives word 3 of person 2.
  const char* p = command ? std::strchr(kCommands, command) : nullptr;
  if (!p) return 0;
  int index = static_cast<int>(p - kCommands);
  *word = index % 16;
  return index / 16 + 1;
}

std::string escape_name(std::string_view ansi, bool ansi_text) {
  // Converted before the loop, because the test for bytes from 0x80 on must see the bytes that are
  // written. The name "A B" comes out as "A~ B".
  std::string text = ansi_text ? std::string(ansi) : platform::ansi_to_oem(ansi);
  std::string out;
  out.reserve(text.size() * 2);
  for (unsigned char c : text) {
    bool special = c == '<' || c == '>' || c == '{' || c == '}' || c == '[' || c == ']' ||
                   c == '~' || c == ' ' || c >= 0x80 || c == '|' || c == '^' || c < 0x20;
    if (special) out.push_back(kEscape);
    out.push_back(static_cast<char>(c));
  }
  return out;
}

std::string compress_plain_text(std::string_view plain) {
  std::string out;
  out.reserve(plain.size());
  std::size_t i = 0;
  while (i < plain.size()) {
    bool done = false;
    for (const auto& choice : kCompressOrder) {
      std::size_t n = std::strlen(choice.word);
      // compare stops at the end of plain, so a tail shorter than the word does not match.
      if (plain.compare(i, n, choice.word) == 0) {
        out.push_back(static_cast<char>(choice.byte));
        i += n;
        done = true;
        break;
      }
    }
    if (done) continue;
    unsigned char c = static_cast<unsigned char>(plain[i]);
    // "at 9" becomes "a", 0xF4 and "9": t is 0x74, with the high bit standing for the blank.
    // Characters with markup meaning are left out of this form.
    if (c > 0x20 && c < 0x7F && !keeps_escape(c) && i + 1 < plain.size() && plain[i + 1] == ' ') {
      out.push_back(static_cast<char>(c | 0x80));
      i += 2;
      continue;
    }
    out.push_back(static_cast<char>(c));
    ++i;
  }
  return out;
}

}  // namespace velmo::files
