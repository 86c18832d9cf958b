// Paragraph layout: styles, escapes, columns and word wrap.
#include "app/files/text_layout.h"

#include <gtest/gtest.h>

#include "app/files/text_render.h"

namespace velmo::files {
namespace {

// Lays out short paragraphs with characters of a fixed width, so that breaks and positions can be
// counted by hand. One helper flattens the runs into padded strings for the wrapping tests, while
// the other tests look at the style and x of the runs themselves. The last test renders a whole
// store as plain text and with terminal codes.
const CharWidth kCell = [](std::uint8_t, unsigned char) { return 1; };

std::vector<std::string> plain_lines(std::string_view p, int width, std::uint8_t style = 0) {
  std::vector<std::string> out;
  for (const LayoutLine& line : layout_paragraph(p, style, width, 1, kCell)) {
    std::string s;
    for (const LayoutRun& r : line.runs) {
      // Fills the gap before a run with blanks, so that a column move shows in the string.
      if (static_cast<int>(s.size()) < r.x) s.append(static_cast<std::size_t>(r.x) - s.size(), ' ');
      s += r.text;
    }
    out.push_back(s);
  }
  return out;
}

// In ten cells "the quick " just fits and the 'b' does not, so the line breaks at that blank and
// drops it. A text of exactly the width stays whole, and an empty paragraph still gives one empty
// line.
TEST(TextLayout, WrapsAtBlanks) {
  EXPECT_EQ(plain_lines("the quick brown fox jumps", 10),
            (std::vector<std::string>{"the quick", "brown fox", "jumps"}));
  EXPECT_EQ(plain_lines("abcdefghijklmno", 6),
            (std::vector<std::string>{"abcdef", "ghijkl", "mno"}));
  EXPECT_EQ(plain_lines("one\ntwo", 20), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(plain_lines("exactly ten", 11), (std::vector<std::string>{"exactly ten"}));
  EXPECT_EQ(plain_lines("", 10), (std::vector<std::string>{""}));
}

TEST(TextLayout, StylesAndEscapes) {
  auto lines = layout_paragraph("a {bold <both>} ~<c~> [h]", 0, 80, 1, kCell);
  ASSERT_EQ(lines.size(), 1u);
  std::vector<std::pair<int, std::string>> runs;
  for (const auto& r : lines[0].runs) runs.push_back({r.style, r.text});
  // Style 6 is bold 2 + italic 4. Escaped characters do not split a run, and two switches in a row
  // leave no empty run between them.
  EXPECT_EQ(runs, (std::vector<std::pair<int, std::string>>{
                      {0, "a "}, {2, "bold "}, {6, "both"}, {0, " <c> "}, {1, "h"}}));
  // A break keeps the style of its point.
  auto wrapped = layout_paragraph("{one two three}", 0, 8, 1, kCell);
  ASSERT_EQ(wrapped.size(), 2u);
  EXPECT_EQ(wrapped[1].runs[0].style, 2);
  EXPECT_EQ(wrapped[1].runs[0].text, "three");
}

TEST(TextLayout, ColumnsMoveTheLinePosition) {
  const std::string p = std::string("a|\x0E") + "b|\x1B" + "c";
  auto lines = layout_paragraph(p, 0, 62, 1, kCell);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].runs.size(), 3u);
  EXPECT_EQ(lines[0].runs[1].x, 14);
  EXPECT_EQ(lines[0].runs[2].x, 27);
  // In pixels: column byte x column unit.
  auto px = layout_paragraph(p, 0, 620, 9, [](std::uint8_t, unsigned char) { return 7; });
  // 14 x 9 = 126: the position comes from the column unit, not from the character width of 7.
  EXPECT_EQ(px[0].runs[1].x, 126);
}

TEST(TextLayout, ViewerColumnUnit) {
  EXPECT_EQ(viewer_column_unit(620, 7), 9);
  EXPECT_EQ(viewer_column_unit(620, 12), 12);
  // 0 / 62 - 1 is -1, so the font's width wins.
  EXPECT_EQ(viewer_column_unit(0, 5), 5);
}

TEST(TextLayout, MostLines) {
  EXPECT_EQ(layout_paragraph("a b c d e f", 0, 1, 1, kCell, 3).size(), 3u);
}

TEST(TextRender, PlainAndTerminal) {
  ParagraphStore store;
  store.append("[Title]\n");
  store.start_paragraph(0);
  store.append("{bold} and <it>\xE9  \n");
  RenderOptions plain{20, false};
  EXPECT_EQ(render_text(store, plain), "Title\nbold and it\xC3\xA9\n");
  RenderOptions term{20, true};
  // Each styled run is closed by its own reset. As in the plain output, 0xE9 becomes two UTF-8
  // bytes and the blanks at the line's end are dropped.
  EXPECT_EQ(render_text(store, term),
            "\x1b[1;4mTitle\x1b[0m\n\x1b[1mbold\x1b[0m and \x1b[3mit\x1b[0m\xC3\xA9\n");
}

}  // namespace
}  // namespace velmo::files
