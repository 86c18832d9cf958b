// Laying out one paragraph into lines: style switches, escapes, column moves and word wrap at
// blanks, measured by the caller's character widths (pixels in a window, character cells on a
// terminal). The layout reads the report decoder's events (collected by LayoutAtoms), from the
// paragraph store or straight from a body.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/files/report_decoder.h"

namespace velmo::files {

struct LayoutRun {
  std::uint8_t style = 0;  // 1 headline, 2 bold, 4 italic
  int x = 0;               // where the run starts, in the caller's units
  std::string text;        // ANSI characters, no markup
};

struct LayoutLine {
  std::vector<LayoutRun> runs;
};

using CharWidth = std::function<int(std::uint8_t style, unsigned char c)>;

// One step of a paragraph as the layout sees it.
struct LayoutAtom {
  enum Kind : std::uint8_t { kChar, kStyle, kColumn, kLineEnd };
  Kind kind = kChar;
  unsigned char c = 0;    // kChar: the character; kColumn: the column byte
  std::uint8_t flag = 0;  // kStyle
  bool on = false;        // kStyle
};

// Collects a paragraph's events as atoms: a column without a position is a blank, as the store
// writes it; a position is kept in one byte, as the store keeps it.
class LayoutAtoms : public ReportSink {
 public:
  void text(std::string_view chars, std::uint8_t style) override;
  void escaped(char c, std::uint8_t style) override;
  void style(char c, std::uint8_t flag, bool on, std::uint8_t style) override;
  void column(int index, int position) override;
  void line_end(bool soft) override;

  std::vector<LayoutAtom> atoms;
};

// The text viewer lays out at most this many lines of one paragraph.
inline constexpr int kViewerMostLines = 74;
// The viewer's column unit: client width / 62 - 1, at least the regular font's average
// character width (a client 620 pixels wide gives 9 unless the font is wider).
int viewer_column_unit(int client_width, int average_char_width);

// Lays out `atoms` starting in `style` for a line `width` units wide; a column byte c moves the
// line position to c x `column_unit`. A line that passes the width breaks at its last blank and
// goes on with the style of that point; a line without a blank breaks before the character that
// does not fit. At most `max_lines` lines when it is positive (the viewer lays out 74).
std::vector<LayoutLine> layout_atoms(const std::vector<LayoutAtom>& atoms, std::uint8_t style,
                                     int width, int column_unit, const CharWidth& char_width,
                                     int max_lines = 0);

// The same for one paragraph of the paragraph store.
std::vector<LayoutLine> layout_paragraph(std::string_view paragraph, std::uint8_t style, int width,
                                         int column_unit, const CharWidth& char_width,
                                         int max_lines = 0);

}  // namespace velmo::files
