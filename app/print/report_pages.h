// The report print job's pages: the page box from the margins, the four styles measured on the
// printer, blocks wrapped to the printable width as the viewer wraps paragraphs and placed on
// pages below the page header, and one routine that paints a page onto a drawing surface.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/files/file_list_entry.h"
#include "app/files/text_layout.h"
#include "app/graphics/surface.h"
#include "app/print/print_blocks.h"
#include "app/print/print_settings.h"
#include "app/print/report_styles.h"

namespace velmo::print {

// The printer as the job measured it (device units).
struct PageSetup {
  int page_width = 0, page_height = 0;
  int dpi_x = 600, dpi_y = 600;
  int left = 0, top = 0;  // offsets of the printable box
  int printable_width = 0, printable_height = 0;
  std::array<graphics::FontSpec, 4> fonts;
  std::array<graphics::Colour, 4> colours;
  std::array<std::array<int, 256>, 4> widths{};  // character widths of each style's font
  int average_width = 0;                         // the regular font's
  int line_height = 0;                           // regular height + external leading
  int head_line_height = 0;                      // the same for the headline font
  int columns = 62;                              // the reader's line width for column layouts
  int column_unit = 0;     // device units per column of a layout: average width + 3
  bool draw_lines = true;  // the printer can draw the rule under the header
};

// Makes the fonts of `styles` on `surface`, measures them and computes the page box from
// `margins`. A margin that leaves less than an inch of page is cut back so that text still fits.
PageSetup make_page_setup(graphics::Surface& surface, const REPORT_STYLES& styles,
                          const MARGINS& margins);

struct PrintedLine {
  int y = 0;  // top of the line from the page's top
  int height = 0;
  std::vector<files::LayoutRun> runs;  // x from the page's left edge
};

struct ReportPage {
  int number = 1;
  bool header = false;
  std::vector<PrintedLine> lines;
};

// Lays every block out; page numbers run from 1 whatever the range (pages outside it are laid out
// and not printed).
std::vector<ReportPage> lay_out_pages(const std::vector<PrintBlock>& blocks, const PageSetup& setup,
                                      const PRINT_OPTIONS& options);

// The header's four fields: "Name: %-50s", "Type: %-15s", "Comments: %-50s", "Page: %d".
struct PageHeaderTexts {
  std::string name, type, comments, page;
};
// The type's name: "Help" for -1, "Comment" for -2, "Invalid" for anything else below 1 or
// without a name.
std::string header_type_name(int chart_type);
PageHeaderTexts page_header_texts(const files::FILE_LIST_ENTRY& entry, int page);

// Paints one page: the header when the page has one (with a rule under it when the printer draws
// lines), then the lines in their styles.
void paint_report_page(graphics::Surface& surface, const PageSetup& setup, const ReportPage& page,
                       const files::FILE_LIST_ENTRY& entry);

}  // namespace velmo::print
