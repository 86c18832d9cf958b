// One print run over report files (.OUT) and graphic chart files (.GRA): every file is read and
// checked first, the pages are drawn into a PDF (the file asked for, or a spool file handed to a
// CUPS queue), and a failure leaves no partial output. What `velmo print`, velmow's Print
// commands and the conversion to PDF run. The interface carries no Qt types.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/files/file_list_entry.h"
#include "app/print/print_settings.h"

namespace velmo::print::ui {

struct PrintRequest {
  std::vector<std::string> files;
  // The list's entries of the files (the page header names them); empty: each file's header.
  std::vector<files::FILE_LIST_ENTRY> entries;
  std::string printer;   // a queue name; empty: the queue of "PrintData" / "GraphPrintOpt"
  std::string pdf_path;  // set: write this PDF instead of printing
  std::optional<PRINT_OPTIONS> options;  // none: "PrintData"'s, all pages
  // The abort dialog's view of the run: the page being printed and Cancel.
  std::function<void(const std::string& file, int page)> printing_page;
  std::function<bool()> cancelled;
};

struct PrintOutcome {
  bool ok = false;
  bool cancelled = false;
  int pages = 0;
  std::vector<int> jobs;  // CUPS job ids
  std::string error;      // why nothing was printed
};

// Needs a QGuiApplication (made offscreen when there is none).
PrintOutcome print_files(const PrintRequest& request);

// The report print job into a PDF file, for the conversion to PDF: true when `out_path` holds
// every page; false (with `error`, and no file left) otherwise.
bool print_reports_to_pdf(const std::vector<std::string>& files, const std::string& out_path,
                          const PRINT_OPTIONS& options, std::string* error);

// Whether a path names a graphic chart file (".GRA", or a header entry of a graphic type).
bool is_graphic_chart_file(const std::string& path);

}  // namespace velmo::print::ui
