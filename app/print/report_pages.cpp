// The report print job's pages.
#include "app/print/report_pages.h"

#include <algorithm>
#include <cstdio>

namespace velmo::print {
namespace {

graphics::FontSpec font_spec(const ReportFont& f) {
  graphics::FontSpec font;
  font.face = f.face;
  font.height = f.height < 0 ? -f.height : f.height;
  font.weight = f.weight;
  font.italic = f.italic;
  return font;
}

graphics::Colour colour_of(std::uint32_t bgr) {
  graphics::Colour c;
  c.red = static_cast<std::uint8_t>(bgr & 0xFF);
  c.green = static_cast<std::uint8_t>((bgr >> 8) & 0xFF);
  c.blue = static_cast<std::uint8_t>((bgr >> 16) & 0xFF);
  return c;
}

int run_width(const PageSetup& setup, const files::LayoutRun& run) {
  const auto& w = setup.widths[static_cast<std::size_t>(style_for_state(run.style))];
  int width = 0;
  for (char c : run.text) width += w[static_cast<unsigned char>(c)];
  return width;
}

bool only_headline(const files::LayoutLine& line) {
  bool any = false;
  for (const auto& run : line.runs) {
    if (run.text.find_first_not_of(' ') == std::string::npos) continue;
    if (style_for_state(run.style) != kHeadlineStyle) return false;
    any = true;
  }
  return any;
}

int line_height_of(const PageSetup& setup, const files::LayoutLine& line) {
  for (const auto& run : line.runs)
    if (style_for_state(run.style) == kHeadlineStyle) return setup.head_line_height;
  return setup.line_height;
}

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

PageSetup make_page_setup(graphics::Surface& surface, const REPORT_STYLES& styles,
                          const MARGINS& margins) {
  PageSetup s;
  s.page_width = surface.device_width();
  s.page_height = surface.device_height();
  s.dpi_x = std::max(surface.resolution_x(), 1);
  s.dpi_y = std::max(surface.resolution_y(), 1);
  auto to_x = [&](int hundredths) { return std::max(hundredths, 0) * s.dpi_x / 100; };
  auto to_y = [&](int hundredths) { return std::max(hundredths, 0) * s.dpi_y / 100; };
  s.left = to_x(margins.left);
  s.top = to_y(margins.top);
  s.printable_width = s.page_width - s.left - to_x(margins.right);
  s.printable_height = s.page_height - s.top - to_y(margins.bottom);
  // Margins that leave no room would lay out nothing: keep at least an inch of paper.
  if (s.printable_width < s.dpi_x) {
    s.left = std::max(0, (s.page_width - s.dpi_x) / 2);
    s.printable_width = std::min(s.dpi_x, s.page_width);
  }
  if (s.printable_height < s.dpi_y) {
    s.top = std::max(0, (s.page_height - s.dpi_y) / 2);
    s.printable_height = std::min(s.dpi_y, s.page_height);
  }

  for (int i = 0; i < 4; ++i) {
    s.fonts[i] = font_spec(styles[i].font);
    s.colours[i] = colour_of(styles[i].colour);
  }
  graphics::FontMetrics regular{};
  graphics::FontMetrics head{};
  for (int i = 0; i < 4; ++i) {
    const bool made = surface.select_font(s.fonts[i]);
    if (!made && i > 0) {
      // A style whose font cannot be made prints in the regular font.
      s.fonts[i] = s.fonts[0];
      surface.select_font(s.fonts[0]);
    }
    const graphics::FontMetrics m = surface.font_metrics();
    if (i == kRegularStyle) regular = m;
    if (i == kHeadlineStyle) head = m;
    for (int c = 0; c < 256; ++c) {
      const char ch = static_cast<char>(c);
      s.widths[i][c] = c < 0x20 ? 0 : surface.text_extent(std::string_view(&ch, 1)).cx;
    }
  }
  s.average_width = std::max(regular.average_char_width, 1);
  // Without usable widths every character is the regular font's average width.
  for (auto& table : s.widths)
    if (std::all_of(table.begin() + 0x20, table.end(), [](int w) { return w <= 0; }))
      std::fill(table.begin() + 0x20, table.end(), s.average_width);
  s.line_height = std::max(regular.height + regular.external_leading, 1);
  s.head_line_height = std::max(head.height + head.external_leading, s.line_height);
  s.columns = std::max((s.printable_width - 3 * s.average_width) / (s.average_width + 3), 62);
  // A column layout is spread over `columns`, each average width + 3 wide, so that its last
  // column still ends inside the printable width.
  s.column_unit = s.average_width + 3;
  return s;
}

std::vector<ReportPage> lay_out_pages(const std::vector<PrintBlock>& blocks, const PageSetup& setup,
                                      const PRINT_OPTIONS& options) {
  std::vector<ReportPage> pages;
  const int bottom = setup.top + setup.printable_height;
  auto char_width = [&setup](std::uint8_t style, unsigned char c) {
    return setup.widths[static_cast<std::size_t>(style_for_state(style))][c];
  };
  int y = 0;
  auto new_page = [&] {
    ReportPage page;
    page.number = static_cast<int>(pages.size()) + 1;
    page.header = page.number > 1 || options.header_on_page1;
    pages.push_back(std::move(page));
    y = setup.top + (pages.back().header ? 4 * setup.line_height : 0);
  };
  new_page();

  // Every block laid out first: a heading (a block of one line) goes to the next page with the
  // block after it rather than stay alone at the foot of a page.
  std::vector<std::vector<files::LayoutLine>> laid;
  std::vector<int> heights;
  for (const PrintBlock& block : blocks) {
    std::vector<files::LayoutLine> lines = files::layout_atoms(
        block.atoms, block.style, setup.printable_width, setup.column_unit, char_width);
    // A block ends with its line end, which gives no line of its own.
    if (!lines.empty() && lines.back().runs.empty() && !block.atoms.empty() &&
        block.atoms.back().kind == files::LayoutAtom::kLineEnd)
      lines.pop_back();
    int height = 0;
    for (const auto& line : lines) height += line_height_of(setup, line);
    laid.push_back(std::move(lines));
    heights.push_back(height);
  }
  const int page_body = setup.printable_height - 4 * setup.line_height;
  for (std::size_t b = 0; b < laid.size(); ++b) {
    auto& lines = laid[b];
    const int height = heights[b];
    int needed = height;
    const auto filled = std::count_if(lines.begin(), lines.end(),
                                      [](const files::LayoutLine& l) { return !l.runs.empty(); });
    if (filled == 1 && b + 1 < laid.size() && heights[b + 1] + height <= page_body)
      needed += heights[b + 1];
    if (y + needed > bottom && !pages.back().lines.empty()) new_page();
    for (auto& line : lines) {
      const int h = line_height_of(setup, line);
      if (y + h > bottom && !pages.back().lines.empty()) new_page();
      // Blank lines at the top of a page would only push the text down.
      if (pages.back().lines.empty() && line.runs.empty()) continue;
      PrintedLine printed;
      printed.y = y;
      printed.height = h;
      int shift = setup.left;
      if (options.centre_heads && only_headline(line)) {
        const auto& last = line.runs.back();
        const int width = last.x + run_width(setup, last);
        shift += std::max(0, (setup.printable_width - width) / 2);
      }
      for (auto& run : line.runs) run.x += shift;
      printed.runs = std::move(line.runs);
      pages.back().lines.push_back(std::move(printed));
      y += h;
    }
  }
  return pages;
}

std::string header_type_name(int chart_type) {
  if (chart_type == -1) return "Help";
  if (chart_type == -2) return "Comment";
  const char* name = chart_type >= 1 ? files::chart_type_name(chart_type) : "";
  return name && *name ? name : "Invalid";
}

PageHeaderTexts page_header_texts(const files::FILE_LIST_ENTRY& entry, int page) {
  char buf[128];
  PageHeaderTexts t;
  std::snprintf(buf, sizeof buf, "Name: %-50s", entry.name.c_str());
  t.name = buf;
  std::snprintf(buf, sizeof buf, "Type: %-15s", header_type_name(entry.chart_type).c_str());
  t.type = buf;
  std::snprintf(buf, sizeof buf, "Comments: %-50s", entry.comments.c_str());
  t.comments = buf;
  std::snprintf(buf, sizeof buf, "Page: %d", page);
  t.page = buf;
  return t;
}

void paint_report_page(graphics::Surface& surface, const PageSetup& setup, const ReportPage& page,
                       const files::FILE_LIST_ENTRY& entry) {
  surface.set_window_origin(0, 0);
  surface.set_transparent_background();
  surface.set_text_align(graphics::HAlign::kLeft, graphics::VAlign::kTop);
  if (page.header) {
    const PageHeaderTexts h = page_header_texts(entry, page.number);
    surface.select_font(setup.fonts[kRegularStyle]);
    surface.set_text_colour(graphics::Colour{});
    const int right = setup.left + setup.printable_width;
    const int second = setup.top + setup.line_height;
    // Name and type on the first line, comments and the page number on the second.
    surface.text_out(setup.left, setup.top, trimmed(h.name));
    surface.text_out(setup.left + setup.printable_width * 3 / 5, setup.top, trimmed(h.type));
    surface.text_out(setup.left, second, trimmed(h.comments));
    surface.set_text_align(graphics::HAlign::kRight, graphics::VAlign::kTop);
    surface.text_out(right, second, h.page);
    surface.set_text_align(graphics::HAlign::kLeft, graphics::VAlign::kTop);
    if (setup.draw_lines) {
      const int rule = setup.top + 2 * setup.line_height + setup.line_height / 2;
      surface.set_pen(graphics::Pen{graphics::Colour{}, graphics::LineStyle::kSolid,
                                    std::max(1, setup.dpi_y / 150)});
      surface.line(setup.left, rule, right, rule);
    }
  }
  int current = -1;
  for (const PrintedLine& line : page.lines) {
    // A run that follows the one before it without a column move starts where that run's text
    // really ended: the widths of single characters add up to a little more than a kerned run.
    int layout_end = -1, drawn_end = -1;
    for (const auto& run : line.runs) {
      const int style = style_for_state(run.style);
      if (style != current) {
        surface.select_font(setup.fonts[static_cast<std::size_t>(style)]);
        surface.set_text_colour(setup.colours[static_cast<std::size_t>(style)]);
        current = style;
      }
      const int x = run.x == layout_end ? drawn_end : run.x;
      // Lines taller than the regular line (a headline in them) put the other runs on its
      // baseline.
      const int dy = line.height > setup.line_height && style != kHeadlineStyle
                         ? line.height - setup.line_height
                         : 0;
      surface.text_out(x, line.y + dy, run.text);
      layout_end = run.x + run_width(setup, run);
      drawn_end = x + surface.text_extent(run.text).cx;
    }
  }
}

}  // namespace velmo::print
