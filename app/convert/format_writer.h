// FORMAT_WRITER: what a format makes of the layout codes. One writer serves one input file of a
// run; the driver calls its operations in this order:
//   0 load_markers    the six pseudo-ASCII markers (or the format's own)
//   1 set_width       the line width
//   2 put_char        an escaped character of the report
//   3 next_column     a "|" of the report (appends to the chunk)
//   4 define_columns  after a column layout (appends the format's tab stops to the chunk)
//   5 read_chunk      the common reading stage (reading_stage.h), a sink of the report decoder
//   6 begin_document  the document start (or the start of a later input file)
//   7 write_chunk     the common writing stage: the codes of one chunk
//   8 between_files   the separator after each input file but the last
//   9 end_document    after the last input file
//  10 open_mode       "wt" or "wb" for creating the output
//  11 append_mode     "at" or "ab"
//  12 set_styles      the conversion's report styles, for the formats that use them
// The base writer is the coded ASCII writer; the other formats derive from it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/convert/conv_options.h"
#include "app/convert/conversion_styles.h"
#include "app/convert/layout_codes.h"
#include "app/convert/output_file.h"
#include "app/files/report_decoder.h"
#include "platform/progress.h"

namespace velmo::convert {

inline constexpr int kNoLineBreaksWidth = 32000;
inline constexpr int kMostColumns = 10;

// Where the writers look for their defaults files ("VELMODEF.RTF", "VELMODEF.AMI",
// "VELMODEF.WP5") and style files ("WP5Style.STY" ...): the first folder that holds the file.
struct DocumentModel;

struct WriterSetup {
  bool source_ansi = false;  // "AnsiText": the report's escaped characters are ANSI
  bool output_oem = false;   // from the format list
  bool center_heads = true;
  bool justify = false;
  std::vector<std::string> search_folders;
  // The document that the OpenDocument and HTML writers of one run build together.
  std::shared_ptr<DocumentModel> document;
  long long creation_time = 0;  // of the Ami Pro header, seconds since 1970; 0: now
};

struct WriterColumns {
  int offset = 0;              // left-margin offset in characters
  std::vector<int> positions;  // in characters, as spread over the line
  std::vector<bool> right;     // right-aligned
  std::size_t next = 0;        // index of the next column
  bool empty() const { return positions.empty(); }
  int next_position() const { return positions.empty() ? 0 : positions[next]; }
  // Moves to the next column, from the last back to the first.
  void advance() {
    if (!positions.empty()) next = (next + 1) % positions.size();
  }
};

// Markers as the bytes they write (escapes resolved).
using Markers = std::array<std::string, 6>;

class FormatWriter {
 public:
  FormatWriter(const WriterSetup& setup, Output& out);
  virtual ~FormatWriter() { flush(); }
  // Hands what the operations wrote to the output (they write into a buffer).
  void flush() {
    if (!pending_.empty()) out_.write(pending_);
    pending_.clear();
  }

  virtual void load_markers(const std::array<std::string, 6>& markers);
  void set_width(int width);
  virtual void put_char(std::uint8_t c);
  virtual void next_column(Chunk& chunk);
  virtual void define_columns(Chunk& chunk);
  // Runs the reading stage over a report body: every completed chunk goes to `consume`, which
  // returns false to stop (an output error or Cancel).
  files::DecodeResult read_chunk(std::span<const std::uint8_t> body,
                                 const std::function<bool(Chunk&)>& consume,
                                 platform::Progress* progress);
  virtual void begin_document(int left_margin, int width, int format, int file_index);
  // False when the output stream reports an error.
  virtual bool write_chunk(const Chunk& chunk);
  virtual void between_files();
  virtual void end_document();
  virtual const char* open_mode() const { return "wt"; }
  virtual const char* append_mode() const { return "at"; }
  virtual void set_styles(const ConversionStyles& styles) { (void)styles; }

  // The state the reading stage shares with the writer.
  int column = 0;
  int width = 60;
  WriterColumns columns;
  // A layout command of the report: the columns (magnitudes as spread, sign marks right
  // alignment) replace the current ones.
  void set_columns(const files::ColumnLayout& layout, const std::vector<int>& positions);
  // A symbol code of the report ("^!" ..): its byte, as a literal run in the chunk.
  virtual void symbol(Chunk& chunk, int code);

 protected:
  void emit(std::string_view bytes) { pending_.append(bytes); }
  void emit_byte(std::uint8_t b) { pending_.push_back(static_cast<char>(b)); }
  // A run of report text (bytes that are no layout codes); the RTF writer escapes some.
  virtual void text_run(std::string_view bytes) { emit(bytes); }
  // The set conversion of the plain formats: ANSI to OEM or OEM to ANSI as the sets differ.
  std::uint8_t set_conversion(std::uint8_t c) const;
  // The character as OEM (converted when the source is ANSI).
  std::uint8_t to_oem(std::uint8_t c) const;
  // Margin start: (left margin / 10) blanks, at most 49, written at once.
  void margin_start(int left_margin);
  // Blank fill (ch ' ') or tab step (ch '\t') for next_column.
  void step_column(Chunk& chunk, bool tab);
  // The WordPerfect 5.x tab-code step, writing `tab` in place of the tab code.
  void tab_code_step(Chunk& chunk, std::string_view tab);
  // The path of a defaults or style file in the search folders, or "" when none holds it.
  std::string find_file(const std::string& name) const;

  WriterSetup setup_;
  Output& out_;
  std::string pending_;
  Markers markers_;
  std::string line_end_ = "\n";
  std::string wrap_end_ = "\n";
  std::string margin_;
  bool bold_ = false, head_ = false, underscore_ = false;
  std::vector<std::string> style_table_;  // from a style file; kept, read by no operation

  // Reads a style file (a 16-bit count n, n 16-bit lengths, the strings) into the table; a
  // missing or damaged file leaves the table empty.
  void load_style_file(const std::string& name);
};

// A marker's text as the bytes it writes: "<" digits writes the byte of their value (low 8
// bits) and drops the character after the digits; another ">" writes nothing; "~" writes the
// next character as it is.
std::string resolve_marker(std::string_view text);

}  // namespace velmo::convert
