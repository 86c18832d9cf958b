// The report text encoding: the byte stream that follows a report file's header and that the
// text libraries and string tables hold. Readers (viewer, printing, conversion) expand it; the
// report writer and the text compiler produce it.
//
//   BYTE(S)              MEANING
//   0x0A                 line end
//   0x80                 soft line end (a new line inside the same paragraph)
//   0x81..0xFF           the character (byte AND 0x7F) followed by one space
//   0x01..0x1F but 0x0A  a dictionary word (dictionary_word())
//   "{" .. "}"           bold on .. off
//   "<" .. ">"           emphasis on .. off
//   "[" .. "]"           headline on .. off
//   "|"                  next column of the current column layout; a space without a layout
//   "~" x                the byte x literally (OEM unless "AnsiText")
//   "^" x                a command (x in upper case): "!".."/" symbol codes; "1", "2" person
//                        words of person 1, 2 (delimiter d, 16 words each ended by d, at most 500
//                        bytes); "3".."9","A".."I" insert person-1 word 0..15; "J".."Y" person-2
//                        word 0..15; "@" column layout (delimiter d, then W0 d n d P1 d .. Pn d)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::files {

inline constexpr std::uint8_t kLineEnd = 0x0A;
inline constexpr std::uint8_t kSoftLineEnd = 0x80;
inline constexpr char kEscape = '~';
inline constexpr char kCommand = '^';
inline constexpr char kColumnMark = '|';
inline constexpr std::size_t kPersonWordCount = 16;
inline constexpr std::size_t kPersonWordsLimit = 500;  // bytes of one "^1"/"^2" definition

// Style flags, as the paragraph store keeps them.
inline constexpr std::uint8_t kStyleHeadline = 1;
inline constexpr std::uint8_t kStyleBold = 2;
inline constexpr std::uint8_t kStyleItalic = 4;

// The word a dictionary byte stands for; nullptr for 0, 0x0A and bytes from 0x20 on.
const char* dictionary_word(std::uint8_t byte);

// True for the characters after "~" that a reader keeps escaped in its expanded text so that
// later stages draw them as characters: < > { } | ^, and also [ ] ~ (without which a literal
// bracket would switch the headline style and a literal tilde would escape the next character).
bool keeps_escape(std::uint8_t x);

// The style flag a style character switches, with on/off; 0 for other characters.
std::uint8_t style_flag_of(std::uint8_t c, bool* on);

// The command character that inserts word `word` (0..15) of person 1 or 2.
char person_word_command(int person, int word);
// The person (1, 2) and word of an insertion command, or person 0 for other commands.
int person_word_of_command(char command, int* word);

// "AnsiText" of section "Misc": nonzero when the libraries and escaped characters already hold
// ANSI text (default 0).
bool ansi_text_setting();

// A person's or place's name as the report writer writes it: converted to OEM unless
// `ansi_text`, with "~" before every character that would otherwise mean something to a reader
// (styles, columns, commands, the escape itself), before blanks and control bytes, and before
// bytes above 0x7F (which would read as character-plus-space bytes).
std::string escape_name(std::string_view ansi, bool ansi_text);

// Compresses plain text (no markup, no escapes, ASCII only) with the dictionary bytes and the
// character-plus-space bytes; expanding the result gives `plain` back.
std::string compress_plain_text(std::string_view plain);

}  // namespace velmo::files
