// The WordStar writers.
#include "app/convert/wordstar_writer.h"

#include <cstdio>

namespace velmo::convert {
namespace {

// A ruler holds at most 164 ruler characters (16.4 inches at ten to the inch).
constexpr int kRulerLimit = 164;

}  // namespace

// Bold and underline are toggles, so start and end are the same byte; the head switches both on
// and then off in reverse order. The soft return is a carriage return with its high bit set.
void WordStarWriter::load_markers(const std::array<std::string, 6>&) {
  markers_[kStartHead] = "\x02\x13";
  markers_[kEndHead] = "\x13\x02";
  markers_[kStartBold] = "\x02";
  markers_[kEndBold] = "\x02";
  markers_[kStartScore] = "\x13";
  markers_[kEndScore] = "\x13";
  line_end_ = "\r\n";
  wrap_end_ = " \x8D\n";
  load_style_file("WSStyle.STY");
}

void WordStarWriter::put_char(std::uint8_t c) {
  const char bytes[3] = {'\x1B', static_cast<char>(to_oem(c)), '\x1C'};
  emit(std::string_view(bytes, 3));
}

// Needs ascending positions: width 10 with positions 3, 3, 6 gives L---!--!---R. Stops at or
// beyond the width are left out. The offset is not added, because .PO already shifts the page.
void WordStarWriter::define_columns(Chunk& chunk) {
  std::string ruler = version4_ ? ".RR \rL" : "..\rL";
  const int w = std::min(width, kRulerLimit);
  std::size_t placed = 0;
  for (int j = 0; j < w; ++j) {
    if (placed < columns.positions.size() && j == columns.positions[placed]) {
      ruler.push_back('!');
      ++placed;
      // Columns that share a position are placed together.
      while (placed < columns.positions.size() && columns.positions[placed] <= j) ++placed;
    } else {
      ruler.push_back('-');
    }
  }
  ruler += "R\r\n";
  append_literal(chunk, ruler);
}

void WordStarWriter::begin_document(int left_margin, int w, int, int file_index) {
  const bool first = file_index == 0 || file_index == -1;
  if (first) emit(".MT 6\r\n.MB 6\r\n.PL 66\r\n");
  columns.offset = left_margin / 10;
  // The left margin comes from .PO, so margin text in the lines would indent them twice.
  margin_.clear();
  if (first) {
    char buf[32];
    std::snprintf(buf, sizeof buf, ".PO %d\r\n..\r", left_margin / 10);
    std::string ruler = buf;
    ruler += "L----!";
    // The fixed characters L----! and R take 7 places: a width of 600 is 60 columns and leaves 53
    // dashes. Narrower than 7 columns, the ruler keeps just those 7.
    const int dashes = std::min(w / 10, kRulerLimit) - 7;
    if (dashes > 0) ruler.append(static_cast<std::size_t>(dashes), '-');
    ruler += "R\r\n";
    emit(ruler);
  }
}

}  // namespace velmo::convert
