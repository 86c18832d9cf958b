// The report print job without a printer: a report file read and checked before anything is
// printed, its body cut into blocks for the printer's column width, and its pages sent one by one
// to a page target (a printer, a PDF file, a preview, or a test's recording surface).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/files/file_list_entry.h"
#include "app/graphics/surface.h"
#include "app/print/report_pages.h"

namespace velmo::print {

struct ReportToPrint {
  std::string path;
  files::FILE_LIST_ENTRY entry;  // the header's entry unless the caller gives the list's
  std::vector<std::uint8_t> body;
};

// Reads the file and its header. nullopt with `error` set when the file cannot be read, its
// header is cut short or its chart data run past its end.
std::optional<ReportToPrint> load_report_for_print(const std::string& path, std::string* error);

// Cuts the body into blocks for `columns` reader columns. False with `problem` when the body is
// damaged (an unterminated command, a malformed column layout, overlong person words).
bool decode_print_blocks(const ReportToPrint& report, int columns, bool ansi_text,
                         std::vector<PrintBlock>& blocks, std::string* problem);

class PageTarget {
 public:
  virtual ~PageTarget() = default;
  // The surface of the page being printed.
  virtual graphics::Surface& surface() = 0;
  // Called before every printed page but the first of the run; false when the page cannot be
  // started (the job is then abandoned).
  virtual bool next_page() = 0;
  // The abort dialog's "Now Printing Page: " and its Cancel, asked after each page.
  virtual void printing_page(int /*number*/) {}
  virtual bool cancelled() const { return false; }
};

struct PrintProgress {
  int pages_printed = 0;  // in the whole run
  bool cancelled = false;
  bool failed = false;
};

// Prints the pages of one report that fall in the options' range, continuing `progress`.
void print_report_pages(const ReportToPrint& report, const std::vector<ReportPage>& pages,
                        const PageSetup& setup, const PRINT_OPTIONS& options, PageTarget& target,
                        PrintProgress& progress);

}  // namespace velmo::print
