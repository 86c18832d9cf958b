// Paragraph layout.
#include "app/files/text_layout.h"

#include <algorithm>

#include "app/files/paragraph_store.h"

namespace velmo::files {
namespace {

// Turns a paragraph into lines of styled runs. LayoutAtoms first flattens the reader's events into
// a list of atoms; layout_atoms then walks that list with an index, so that a wrap can step back
// and read atoms again. Characters of the current line wait as items, one each, and are joined
// into runs when the line ends. An item with x of -1 continues the run before it, any other x
// starts a new one.
struct Item {
  std::uint8_t style;
  int x;
  char c;
};

// Adds a line even when there are no items, which is how empty lines come out. A run takes the
// style of its first item, so a style switch has to start a new run.
void flush(std::vector<Item>& items, std::vector<LayoutLine>& lines) {
  LayoutLine line;
  for (const Item& it : items) {
    if (it.x < 0 && !line.runs.empty())
      line.runs.back().text.push_back(it.c);
    else
      line.runs.push_back({it.style, it.x < 0 ? 0 : it.x, std::string(1, it.c)});
  }
  lines.push_back(std::move(line));
  items.clear();
}

}  // namespace

int viewer_column_unit(int client_width, int average_char_width) {
  return std::max(client_width / 62 - 1, average_char_width);
}

void LayoutAtoms::text(std::string_view chars, std::uint8_t) {
  for (char c : chars) {
    LayoutAtom a;
    a.kind = c == '\n' ? LayoutAtom::kLineEnd : LayoutAtom::kChar;
    a.c = static_cast<unsigned char>(c);
    atoms.push_back(a);
  }
}

// The kind stays kChar whatever the character is, so an escaped one can never act as markup.
void LayoutAtoms::escaped(char c, std::uint8_t) {
  LayoutAtom a;
  a.c = static_cast<unsigned char>(c);
  atoms.push_back(a);
}

void LayoutAtoms::style(char, std::uint8_t flag, bool on, std::uint8_t) {
  LayoutAtom a;
  a.kind = LayoutAtom::kStyle;
  a.flag = flag;
  a.on = on;
  atoms.push_back(a);
}

void LayoutAtoms::column(int, int position) {
  LayoutAtom a;
  if (position < 0) {
    a.c = ' ';
  } else {
    a.kind = LayoutAtom::kColumn;
    // The cap keeps a large position at 255; without it 256 would wrap round to 0.
    a.c = static_cast<unsigned char>(std::min(position, 255));
  }
  atoms.push_back(a);
}

void LayoutAtoms::line_end(bool) {
  LayoutAtom a;
  a.kind = LayoutAtom::kLineEnd;
  atoms.push_back(a);
}

std::vector<LayoutLine> layout_paragraph(std::string_view p, std::uint8_t style, int width,
                                         int column_unit, const CharWidth& char_width,
                                         int max_lines) {
  LayoutAtoms atoms;
  read_paragraph(p, style, atoms);
  return layout_atoms(atoms.atoms, style, width, column_unit, char_width, max_lines);
}

std::vector<LayoutLine> layout_atoms(const std::vector<LayoutAtom>& p, std::uint8_t style,
                                     int width, int column_unit, const CharWidth& char_width,
                                     int max_lines) {
  std::vector<LayoutLine> lines;
  std::vector<Item> items;  // x == -1: follows the previous item directly
  std::size_t i = 0;
  std::size_t line_start = 0;
  int pos = 0;
  bool skip_blanks = false;
  struct Break {
    std::size_t resume = 0;  // atom after the blank
    std::size_t items = 0;   // items before the blank
    std::uint8_t style = 0;
    bool valid = false;
  } last_break;
  bool moved = true;  // the next item starts a run (line start or after a column move)

  // Returns true once the line limit is reached, and the caller must then stop. The break is
  // cleared because its item count refers to the line just flushed.
  auto end_line = [&] {
    flush(items, lines);
    pos = 0;
    moved = true;
    last_break = Break{};
    return max_lines > 0 && static_cast<int>(lines.size()) >= max_lines;
  };

  while (i < p.size()) {
    const LayoutAtom& a = p[i];
    if (a.kind == LayoutAtom::kLineEnd) {
      ++i;
      if (end_line()) return lines;
      line_start = i;
      skip_blanks = false;
      continue;
    }
    if (a.kind == LayoutAtom::kStyle) {
      // Flags combine: bold 2 and italic 4 give 6, and switching bold off leaves 4.
      style = a.on ? (style | a.flag) : (style & ~a.flag);
      moved = true;
      ++i;
      continue;
    }
    if (a.kind == LayoutAtom::kColumn) {
      ++i;
      pos = a.c * column_unit;
      moved = true;
      skip_blanks = false;
      continue;
    }
    const std::size_t next = i + 1;
    const unsigned char c = a.c;
    // Only blanks right after a wrap are skipped. Those after a real line end or a column move are
    // kept as indentation.
    if (c == ' ' && skip_blanks) {
      i = next;
      continue;
    }
    skip_blanks = false;
    const int w = char_width(style, c);
    // The test for items lets a character wider than the whole line stand alone; without it the
    // loop would break forever before the same character.
    if (pos + w > width && !items.empty()) {
      if (last_break.valid && last_break.resume > line_start) {
        items.resize(last_break.items);
        while (!items.empty() && items.back().c == ' ') items.pop_back();
        // Goes back to the atom after the blank. For "the quick brown" in 10 cells, 'b' does not
        // fit, the items are cut to 9 and reading resumes at atom 10. The style has to go back
        // too, since switches after the blank are read a second time.
        i = last_break.resume;
        style = last_break.style;
        if (end_line()) return lines;
        line_start = i;
        skip_blanks = true;
        continue;
      }
      // No blank to break at: the line ends here and the same character goes on to open the next
      // one.
      if (end_line()) return lines;
      line_start = i;
    }
    items.push_back({style, moved ? pos : -1, static_cast<char>(c)});
    moved = false;
    pos += w;
    i = next;
    // The blank is already among the items, so size() - 1 counts those before it.
    if (c == ' ') last_break = Break{i, items.size() - 1, style, true};
  }
  // A final line end leaves no items and adds no extra line, but an empty paragraph still gives
  // one.
  if (!items.empty() || lines.empty()) flush(items, lines);
  return lines;
}

}  // namespace velmo::files
