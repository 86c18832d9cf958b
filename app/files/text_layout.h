// Laying out one paragraph of the paragraph store into lines: style switches, escapes, column
// moves and word wrap at blanks, measured by the caller's character widths (pixels in a window,
// character cells on a terminal).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// The text viewer lays out at most this many lines of one paragraph.
inline constexpr int kViewerMostLines = 74;
// The viewer's column unit: client width / 62 - 1, at least the regular font's average
// character width (a client 620 pixels wide gives 9 unless the font is wider).
int viewer_column_unit(int client_width, int average_char_width);

// Lays out `paragraph` starting in `style` for a line `width` units wide; a column byte c moves
// the line position to c x `column_unit`. A line that passes the width breaks at its last blank
// and goes on with the style of that point; a line without a blank breaks before the character
// that does not fit. At most `max_lines` lines when it is positive (the viewer lays out 74).
std::vector<LayoutLine> layout_paragraph(std::string_view paragraph, std::uint8_t style, int width,
                                         int column_unit, const CharWidth& char_width,
                                         int max_lines = 0);

}  // namespace velmo::files
