// Plain ASCII text (formats 0 to 3): the text without markers, columns filled with blanks,
// every line after the left margin.
#pragma once

#include "app/convert/format_writer.h"

namespace velmo::convert {

class PlainWriter : public FormatWriter {
 public:
  using FormatWriter::FormatWriter;
  void load_markers(const std::array<std::string, 6>& markers) override;
};

// Windows Write (format 16): plain ANSI text with a tab at every column step and no margin.
class WriteWriter : public PlainWriter {
 public:
  using PlainWriter::PlainWriter;
  void next_column(Chunk& chunk) override { step_column(chunk, true); }
  void begin_document(int left_margin, int width, int format, int file_index) override;
};

// XyWrite (formats 12, 13): plain OEM text with XyWrite's mode commands as markers.
class XyWriteWriter : public FormatWriter {
 public:
  using FormatWriter::FormatWriter;
  void load_markers(const std::array<std::string, 6>& markers) override;
};

}  // namespace velmo::convert
