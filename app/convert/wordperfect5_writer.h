// WordPerfect 5.x (format 11): the document prefix (the defaults file "VELMODEF.WP5" or a
// built-in one), the margins, attribute codes C3 .. / C4 .. for bold, underline and the head's
// large print, centring C1 .. C1 and 83, justification 81 / 82, tabs C1 .. C1 with a tab set
// D0 04 .. for every column layout, and characters outside ASCII as WordPerfect characters
// C0 number set C0.
#pragma once

#include <array>
#include <cstdint>

#include "app/convert/format_writer.h"

namespace velmo::convert {

// The 76-byte document prefix written when no defaults file can be copied.
std::string wordperfect5_prefix();

// The character table for OEM codes 128..255 under a keyboard code page (437, 850, 863, 865):
// the high byte the WordPerfect character set, the low byte its number; a value below 256 is
// that plain byte; 0 nothing.
std::array<std::uint16_t, 128> wordperfect5_character_table(int code_page);

// The 208-byte tab set D0 04 CC 00 .. CC 00 04 D0 for the columns.
std::string wordperfect5_tab_set(const WriterColumns& columns);

// The 16-byte left/right margin setting D0 01 0C 00 .. 0C 00 01 D0.
std::string wordperfect5_margins(int left_margin, int width);

class WordPerfect5Writer : public FormatWriter {
 public:
  using FormatWriter::FormatWriter;
  void load_markers(const std::array<std::string, 6>& markers) override;
  void put_char(std::uint8_t c) override;
  void next_column(Chunk& chunk) override;
  void define_columns(Chunk& chunk) override;
  void begin_document(int left_margin, int width, int format, int file_index) override;
  const char* open_mode() const override { return "wb"; }
  const char* append_mode() const override { return "ab"; }

  // The keyboard code page the table is prepared for (the system's OEM code page, 437).
  int code_page = 437;

 private:
  std::array<std::uint16_t, 128> table_{};
};

}  // namespace velmo::convert
