// Lotus Ami Pro (format 17): the document header with its tag and layout sections, paragraph
// marks <+@> or <+C> with the paragraph's font size and width, attribute and font codes from
// the conversion's report styles, a ruler <:R1,..> for every column layout.
#pragma once

#include "app/convert/format_writer.h"

namespace velmo::convert {

class AmiProWriter : public FormatWriter {
 public:
  using FormatWriter::FormatWriter;
  void load_markers(const std::array<std::string, 6>& markers) override;
  void next_column(Chunk& chunk) override { tab_code_step(chunk, "\t"); }
  void define_columns(Chunk& chunk) override;
  void begin_document(int left_margin, int width, int format, int file_index) override;
  void between_files() override { emit("\n\n<:p>\n"); }
  void end_document() override { emit("\n\n>\n\n"); }
  void set_styles(const ConversionStyles& styles) override { styles_ = styles; }

  // The header's printer name (the default printer's; none is known here).
  std::string printer;

 private:
  std::string font_code(const ConversionStyle& s) const;
  void build_style_texts();
  std::string header(int left_margin, int width) const;
  bool copy_defaults();

  ConversionStyles styles_ = default_conversion_styles();
  std::string normal_;
  std::string paragraph_;
};

}  // namespace velmo::convert
