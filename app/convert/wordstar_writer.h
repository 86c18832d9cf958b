// WordStar 3.x and 4.x (formats 8, 9): print toggles 02 (bold) and 13 (underscore), paragraph
// ends 0D 0A, wrapped lines 20 8D 0A (soft returns), the page dot commands and a ruler line at
// the document start, a ruler for every column layout, escaped characters as 1B c 1C.
#pragma once

#include "app/convert/format_writer.h"

namespace velmo::convert {

class WordStarWriter : public FormatWriter {
 public:
  WordStarWriter(const WriterSetup& setup, Output& out, bool version4)
      : FormatWriter(setup, out), version4_(version4) {}
  void load_markers(const std::array<std::string, 6>& markers) override;
  void put_char(std::uint8_t c) override;
  void next_column(Chunk& chunk) override { step_column(chunk, true); }
  void define_columns(Chunk& chunk) override;
  void begin_document(int left_margin, int width, int format, int file_index) override;
  const char* open_mode() const override { return "wb"; }
  const char* append_mode() const override { return "ab"; }

 private:
  bool version4_;
};

}  // namespace velmo::convert
