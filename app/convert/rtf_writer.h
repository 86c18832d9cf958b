// Microsoft Word RTF (formats 14 for DOS, 15 for Windows): a font table, colour table and
// style sheet from the conversion's report styles; heads, bold and underscore as groups in
// their styles; tabs with tab stops for the column layouts; characters outside ASCII as \'hh.
#pragma once

#include "app/convert/format_writer.h"

namespace velmo::convert {

class RtfWriter : public FormatWriter {
 public:
  RtfWriter(const WriterSetup& setup, Output& out, bool dos)
      : FormatWriter(setup, out), dos_(dos) {}
  void load_markers(const std::array<std::string, 6>& markers) override;
  void put_char(std::uint8_t c) override;
  void next_column(Chunk& chunk) override { tab_code_step(chunk, "\\tab "); }
  void define_columns(Chunk& chunk) override;
  void begin_document(int left_margin, int width, int format, int file_index) override;
  void between_files() override { emit("\\sect\\page}}\r\n"); }
  void end_document() override { emit("\\par}}}\r\n"); }
  void set_styles(const ConversionStyles& styles) override { styles_ = styles; }

 protected:
  void text_run(std::string_view bytes) override;

 private:
  // Font and colour numbers; returns the font table entries (number, style).
  void number_styles(std::string* font_table, std::string* colour_table);
  void build_style_texts();
  // Reads "VELMODEF.RTF"; false when there is none or it cannot be read.
  bool copy_defaults();

  bool dos_;
  ConversionStyles styles_ = default_conversion_styles();
  std::array<int, 4> font_{}, colour_{};
  std::string normal_;
};

}  // namespace velmo::convert
