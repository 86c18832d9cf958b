// Column layouts of the report text ("^@" d W0 d n d P1 d .. Pn d) and the rule that spreads a
// reader's extra line width over the columns.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace velmo::files {

struct ColumnLayout {
  int natural_width = 0;       // W0, in character columns
  std::vector<int> positions;  // as written: a negative position marks a right-aligned column
};

struct ParsedColumnLayout {
  ColumnLayout layout;
  std::size_t consumed = 0;  // bytes taken, from the delimiter on
  bool complete = false;     // false: the body ended, or a number was malformed
};

// Reads the layout that follows "^@": `bytes` starts at the delimiter byte. At most 64 columns
// and 6-digit numbers are accepted; anything else ends the layout as incomplete.
ParsedColumnLayout parse_column_layout(std::span<const std::uint8_t> bytes);

// The reader's column positions (magnitudes, in its own units: `scale` units per character
// column) for a line `line_width` units wide. With 1..10 columns and a line width up to 20000 the
// free width F = line width - W0 is spread: with T = n(n+1)/2, column k moves right by
// k x (F / T), and the remainder goes one unit at a time to columns n, n-1, .., 1, n, ...
std::vector<int> spread_columns(const ColumnLayout& layout, int line_width, int scale = 1);

// Scaled W0 below 20 shows "Warning!" / "Tab Width Set to %d?"; returns the scaled width.
int warn_narrow_layout(const ColumnLayout& layout, int scale = 1);

}  // namespace velmo::files
