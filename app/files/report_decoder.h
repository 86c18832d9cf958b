// The one reader of report bodies: it decodes the report text encoding (report_text.h) into
// events, and every output of a report (the viewer's paragraph store and layout, `velmo view`,
// the print job, the converters) is a sink of those events. A new output is a new sink, never
// a new reader of the bytes.
//
// What the decoder resolves, so that no sink has to:
//   - dictionary bytes and character-plus-space bytes become characters;
//   - "~" x gives the character x (converted from OEM to ANSI unless "AnsiText"), flagged as
//     escaped so that a sink that writes markup again can escape it;
//   - "^" commands: person words are kept and inserted, symbol codes reported, column layouts
//     parsed and spread over the reader's line width;
//   - "|" gives the next column of the layout in force (or none);
//   - style characters give the style state after them.
//
// The events, in body order:
//   paragraph(style)           a paragraph begins: at the start and after every hard line end,
//                              with the style state there (1 headline, 2 bold, 4 italic)
//   text(chars, style)         a run of ANSI characters drawn in `style`; no markup inside
//   escaped(c, style)          one character that the encoding would read as markup
//                              (< > { } [ ] | ^ ~), here to be drawn as a character
//   style(c, flag, on, style)  a style character c switched `flag` on or off; `style` after it
//   column(index, position)    "|": the index-th column of the line (0 = first) at `position`
//                              in the reader's units; position -1 when no layout column is left
//   line_end(soft)             0x0A (hard) or 0x80 (soft: the paragraph goes on)
//   person_words(p, w, text)   word w (0..15) of person p (1, 2) inserted; by default a text run
//                              with every character escaped where the encoding would need it
//   column_layout(layout, positions)  "^@": the layout as written and its spread positions
//   symbol(code)               "^!".."^/": symbol codes 8..24 for the converters
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/files/column_layout.h"
#include "platform/progress.h"

namespace velmo::files {

class ReportSink {
 public:
  virtual ~ReportSink() = default;
  virtual void paragraph(std::uint8_t /*style*/) {}
  virtual void text(std::string_view /*chars*/, std::uint8_t /*style*/) {}
  virtual void escaped(char c, std::uint8_t style) { text(std::string_view(&c, 1), style); }
  virtual void style(char /*c*/, std::uint8_t /*flag*/, bool /*on*/, std::uint8_t /*style*/) {}
  virtual void column(int /*index*/, int /*position*/) {}
  virtual void line_end(bool /*soft*/) {}
  // By default the words arrive as characters (escaped where the encoding would need it).
  virtual void person_words(int person, int word, std::string_view text, std::uint8_t style);
  virtual void column_layout(const ColumnLayout& /*layout*/,
                             const std::vector<int>& /*positions*/) {}
  virtual void symbol(int /*code*/) {}
  // A sink that can take no more says why; decoding stops there with that problem.
  virtual const char* full() const { return nullptr; }
};

struct DecodeOptions {
  int line_width = 62;     // the reader's line width, in its units (the viewer: 62 columns)
  int scale = 1;           // reader units per character column of a layout
  bool ansi_text = false;  // "AnsiText": escaped characters are already ANSI
  bool warn_narrow = true; // a layout narrower than 20 shows "Tab Width Set to %d?"
  // Every "~" x reaches escaped(), not only those that would read as markup: the converters
  // write escaped characters apart from the text (and never wrap a line at an escaped blank).
  bool all_escapes = false;
};

struct DecodeResult {
  bool cancelled = false;
  // The first fault of the body (an unterminated command, person words longer than 500 bytes,
  // a malformed column layout); decoding goes on after it where it can.
  std::string problem;
};

// Decodes `body` into `sink`. With `progress` the loop pumps every 4096 bytes and stops on
// Cancel.
DecodeResult decode_report_body(std::span<const std::uint8_t> body, const DecodeOptions& options,
                                ReportSink& sink, platform::Progress* progress = nullptr);

// The symbol code of a "^" command character ("!" 8, " " 9, "#" 11 .. "/" 24), or 0.
int symbol_code_of_command(char command);

}  // namespace velmo::files
