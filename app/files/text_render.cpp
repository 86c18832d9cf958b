// Rendering the paragraph store as text.
#include "app/files/text_render.h"

#include "app/files/report_text.h"
#include "app/files/text_layout.h"
#include "platform/code_page.h"

namespace velmo::files {
namespace {

// Headlines bold and underlined, bold bold, italic italic; several at once combine.
std::string attributes(std::uint8_t style) {
  std::string codes;
  auto add = [&](const char* c) {
    if (!codes.empty()) codes += ';';
    codes += c;
  };
  if (style & (kStyleBold | kStyleHeadline)) add("1");
  if (style & kStyleItalic) add("3");
  if (style & kStyleHeadline) add("4");
  return codes.empty() ? std::string() : "\x1b[" + codes + "m";
}

}  // namespace

std::string render_text(const ParagraphStore& store, const RenderOptions& options) {
  const int width = options.width > 0 ? options.width : 80;
  const CharWidth cell = [](std::uint8_t, unsigned char) { return 1; };
  std::string out;
  for (std::size_t p = 0; p < store.paragraph_count(); ++p) {
    for (const LayoutLine& line :
         layout_paragraph(store.paragraph(p), store.style_at(p), width, 1, cell)) {
      std::string text;
      std::size_t visible_end = 0;  // bytes of `text` up to the last non-blank character
      int cursor = 0;
      for (const LayoutRun& run : line.runs) {
        if (run.x > cursor) {
          text.append(static_cast<std::size_t>(run.x - cursor), ' ');
          cursor = run.x;
        } else if (run.x < cursor && cursor > 0 && run.x > 0) {
          text.push_back(' ');  // a column the text has already passed
          ++cursor;
        }
        const std::string on = options.terminal_attributes ? attributes(run.style) : "";
        text += on;
        for (char c : run.text) {
          text += platform::ansi_to_utf8(std::string_view(&c, 1));
          ++cursor;
          if (c != ' ') visible_end = text.size();
        }
        if (!on.empty()) {
          text += "\x1b[0m";
          visible_end = text.size();
        }
      }
      text.resize(visible_end);
      out += text;
      out += '\n';
    }
  }
  return out;
}

}  // namespace velmo::files
