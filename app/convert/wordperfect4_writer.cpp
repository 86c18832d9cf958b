// The WordPerfect 4.x writer.
#include "app/convert/wordperfect4_writer.h"

namespace velmo::convert {

// The user's markers are ignored, since the format has its own codes. The head start needs an
// explicit length because it contains zero bytes.
void WordPerfect4Writer::load_markers(const std::array<std::string, 6>&) {
  markers_[kStartHead] = std::string("\x9D\xC3\x00\x00\x00\xC3", 6);
  markers_[kEndHead] = "\x83\x9C";
  markers_[kStartBold] = "\x9D";
  markers_[kEndBold] = "\x9C";
  markers_[kStartScore] = "\x94";
  markers_[kEndScore] = "\x95";
  line_end_ = "\n";
  wrap_end_ = "\r";
  margin_.clear();
  load_style_file("WP4Style.STY");
}

void WordPerfect4Writer::put_char(std::uint8_t c) {
  const char bytes[3] = {'\xE1', static_cast<char>(to_oem(c)), '\xE1'};
  emit(std::string_view(bytes, 3));
}

// A tab at position 10 with offset 10 is column 20: byte 21 + 20 / 8 = 23, bit 20 % 8 = 4. Columns
// outside 0..159 are skipped, which keeps the index within bytes 21..40 and off the closing code.
std::string wordperfect4_tab_set(const WriterColumns& columns) {
  std::string set(42, '\0');
  set[0] = '\xC9';
  for (int p : columns.positions) {
    const int a = p + columns.offset;
    if (a < 0 || a >= 160) continue;
    set[static_cast<std::size_t>(21 + a / 8)] |= static_cast<char>(1 << (a % 8));
  }
  // The closing C9: without it readers take the rest of the document for the tab set.
  set[41] = '\xC9';
  return set;
}

void WordPerfect4Writer::define_columns(Chunk& chunk) {
  append_literal(chunk, wordperfect4_tab_set(columns));
}

void WordPerfect4Writer::begin_document(int left_margin, int, int, int) {
  // Hundredths of an inch become columns at ten to the inch, rounded down: 75 gives 7.
  columns.offset = left_margin / 10;
}

void WordPerfect4Writer::end_document() {
  flush();
  const long p = out_.position();
  emit(std::string(static_cast<std::size_t>(p % 16), '\0'));
}

}  // namespace velmo::convert
