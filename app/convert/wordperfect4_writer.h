// WordPerfect 4.x (format 10): bold 9D/9C, underline 94/95, centred heads, hard returns 0A and
// soft returns 0D, escaped characters as E1 c E1, a tab set C9 .. C9 for every column layout,
// and the document padded at its end.
#pragma once

#include "app/convert/format_writer.h"

namespace velmo::convert {

class WordPerfect4Writer : public FormatWriter {
 public:
  using FormatWriter::FormatWriter;
  void load_markers(const std::array<std::string, 6>& markers) override;
  void put_char(std::uint8_t c) override;
  void next_column(Chunk& chunk) override { step_column(chunk, true); }
  void define_columns(Chunk& chunk) override;
  void begin_document(int left_margin, int width, int format, int file_index) override;
  void end_document() override;
  const char* open_mode() const override { return "wb"; }
  const char* append_mode() const override { return "ab"; }
};

// The 42-byte tab set for the columns: C9, 20 bytes 00 (the old tabs), the 20-byte bitmap of
// the new tab columns (position + offset; bit a mod 8 of byte a div 8), C9.
std::string wordperfect4_tab_set(const WriterColumns& columns);

}  // namespace velmo::convert
