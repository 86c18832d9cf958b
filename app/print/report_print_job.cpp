// The report print job without a printer.
#include "app/print/report_print_job.h"

#include <cerrno>
#include <cstring>

#include "app/files/chart_file.h"
#include "platform/paths.h"

namespace velmo::print {

std::optional<ReportToPrint> load_report_for_print(const std::string& path, std::string* error) {
  // errno is cleared first so that a failed read reports its own cause; while it stays 0 the
  // message falls back to "cannot be read".
  errno = 0;
  auto bytes = platform::read_file(path);
  if (!bytes) {
    if (error) *error = path + ": " + (errno ? std::strerror(errno) : "cannot be read");
    return std::nullopt;
  }
  std::string problem;
  auto header = files::parse_chart_file_header(*bytes, &problem);
  if (!header) {
    if (error) *error = path + ": damaged report file: " + problem;
    return std::nullopt;
  }
  // An offset equal to the size passes and gives an empty body; a larger one would put the start
  // of the copy below beyond the end of the bytes.
  if (header->body_offset > bytes->size()) {
    if (error) *error = path + ": damaged report file: chart data blocks run past its end";
    return std::nullopt;
  }
  ReportToPrint r;
  r.path = path;
  // Without a header the file's own name fills the entry's name and file name, each cut to its
  // field's limit.
  if (header->kind == files::HeaderKind::kNone) {
    r.entry.name = platform::file_name_of(path).substr(0, files::kEntryTextLimit);
    r.entry.file_name = platform::file_name_of(path).substr(0, files::kEntryFileNameLimit);
  } else {
    r.entry = header->entry;
  }
  r.body.assign(bytes->begin() + static_cast<std::ptrdiff_t>(header->body_offset), bytes->end());
  return r;
}

bool decode_print_blocks(const ReportToPrint& report, int columns, bool ansi_text,
                         std::vector<PrintBlock>& blocks, std::string* problem) {
  files::DecodeOptions options;
  options.line_width = columns;
  options.ansi_text = ansi_text;
  // The viewer already warns about narrow layouts; a print run does not ask again.
  options.warn_narrow = false;
  PrintBlockReader reader;
  const files::DecodeResult r = files::decode_report_body(report.body, options, reader);
  // The blocks are handed over before the problem is looked at, so on false `blocks` has already
  // been replaced and must not be taken for a whole report.
  blocks = reader.finish();
  if (!r.problem.empty()) {
    if (problem) *problem = report.path + ": damaged report file: " + r.problem;
    return false;
  }
  return true;
}

void print_report_pages(const ReportToPrint& report, const std::vector<ReportPage>& pages,
                        const PageSetup& setup, const PRINT_OPTIONS& options, PageTarget& target,
                        PrintProgress& progress) {
  for (const ReportPage& page : pages) {
    if (!page_in_range(options, page.number)) continue;
    // The count runs over the whole run and skips pages outside the range. With range 2 to 3 in a
    // fresh run, page 2 uses the surface already open and next_page() is called once, before page
    // 3; a second report with the same progress starts on a new page.
    if (progress.pages_printed > 0 && !target.next_page()) {
      progress.failed = true;
      return;
    }
    paint_report_page(target.surface(), setup, page, report.entry);
    ++progress.pages_printed;
    target.printing_page(page.number);
    // Cancel stops after the page that is being printed.
    if (target.cancelled()) {
      progress.cancelled = true;
      return;
    }
  }
}

}  // namespace velmo::print
