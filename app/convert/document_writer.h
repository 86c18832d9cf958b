// OpenDocument Text and HTML: the report as paragraphs with runs of bold, italic (the report's
// emphasis) and headline text; headline paragraphs become headings, and lines of a column
// layout keep their columns (tab stops in OpenDocument, table rows in HTML). The whole
// document is built first and written at its end.
#pragma once

#include <vector>

#include "app/convert/format_writer.h"

namespace velmo::convert {

// The document of a run, shared by its writers (one per input file).
struct DocumentModel {
  struct Run {
    std::string text;  // UTF-8
    bool bold = false, italic = false, head = false;
  };
  struct Layout {
    std::vector<int> positions;  // characters
    std::vector<bool> right;
  };
  struct Paragraph {
    std::vector<Run> runs;
    int layout = -1;  // index into layouts
    bool page_break = false;
    bool heading() const;
    bool has_tab() const;
  };
  std::vector<Paragraph> paragraphs{Paragraph{}};
  std::vector<Layout> layouts;
  int left_margin = 100, width = 600;
  bool center_heads = true;
};

class DocumentWriter : public FormatWriter {
 public:
  enum Kind { kOdt, kHtml };
  DocumentWriter(const WriterSetup& setup, Output& out, Kind kind)
      : FormatWriter(setup, out), kind_(kind) {}
  void load_markers(const std::array<std::string, 6>&) override {}
  void next_column(Chunk& chunk) override { step_column(chunk, true); }
  void define_columns(Chunk& chunk) override;
  void begin_document(int left_margin, int width, int format, int file_index) override;
  bool write_chunk(const Chunk& chunk) override;
  void between_files() override { page_break_ = true; }
  void end_document() override;
  const char* open_mode() const override { return "wb"; }
  const char* append_mode() const override { return "ab"; }
  // Tab steps and control bytes of symbols are no text of these formats.
  void symbol(Chunk&, int) override {}

 private:
  void add_text(std::string_view ansi);
  std::string odt() const;
  std::string html() const;
  DocumentModel& doc();

  Kind kind_;
  bool page_break_ = false;
  int layout_ = -1;
  bool bold_on_ = false, italic_on_ = false, head_on_ = false;
};

}  // namespace velmo::convert
