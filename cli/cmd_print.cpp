// velmo print FILE...: prints report files (.OUT) and graphic chart files (.GRA) with the report
// print job and the wheel's printer page, to a CUPS queue or into a PDF file; --list-printers
// names the queues CUPS knows.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/files/file_list_entry.h"
#include "cli/chart_file_arg.h"
#include "cli/command.h"
#include "platform/directories.h"
#include "platform/paths.h"

#ifdef VELMO_HAVE_PRINT
#include "app/print/ui/cups_queue.h"
#include "app/print/ui/print_run.h"
#endif

// Read only by LeakSanitizer (the sanitizer build): fontconfig and D-Bus keep caches for the life
// of the process, which it would count as leaks.
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer looks this function up by its plain C name, hence the extern "C". It returns one
  // suppression per line, each matching leaks whose call stack passes through the named library.
  return "leak:libdbus-1.so\nleak:libfontconfig.so\n";
}

namespace velmo::cli {
namespace {

struct PrintArgs {
  std::vector<std::string> files;
  std::string printer;
  std::string pdf;
  // 0 means no range was asked for; the option itself accepts 1 to 999.
  int from = 0;
  int to = 0;
  bool header_on_first_page = false;
  bool list_printers = false;
};

int fail(const std::string& message) {
  std::fprintf(stderr, "velmo: %s\n", message.c_str());
  exit_status() = 1;
  return 1;
}

#ifdef VELMO_HAVE_PRINT
// Checks the arguments, resolves the file names, lays the command line over the stored print
// options and starts one print run for all files. Each failure sets the exit status and returns.
void run(const PrintArgs& a) {
  // Comes before the other checks, so listing needs no file and ignores the remaining options.
  if (a.list_printers) {
    for (const auto& q : print::ui::cups_queues())
      std::printf("%s%s%s%s\n", q.name.c_str(), q.is_default ? " (default)" : "",
                  q.accepting ? "" : " (not accepting jobs)",
                  q.description.empty() ? "" : ("  " + q.description).c_str());
    return;
  }
  if (a.files.empty()) {
    fail("name at least one file to print");
    return;
  }
  if (!a.pdf.empty() && !a.printer.empty()) {
    fail("--printer and --pdf exclude each other");
    return;
  }
  // Refuses only --to without --from. --from 5 alone passes because to is 0, which runs to the
  // last page number; --to 7 alone has from at 0 and is refused.
  if ((a.from > 0) != (a.to > 0) && a.to != 0) {
    fail("--from and --to go together");
    return;
  }
  print::ui::PrintRequest request;
  // All names are resolved before printing starts, so one that cannot be found keeps the others
  // from being printed too.
  for (const auto& f : a.files) {
    std::string error;
    const auto path = resolve_chart_file(f, files::kKindAll, error);
    if (!path) {
      std::fprintf(stderr, "velmo print: %s\n", error.c_str());
      exit_status() = 1;
      return;
    }
    request.files.push_back(*path);
  }
  request.printer = a.printer;
  request.pdf_path = a.pdf;
  // The stored options are the starting point. The flag can turn the first page's header on but
  // not off, and without --from the stored range stays in force.
  print::PRINT_OPTIONS options = print::read_print_options();
  if (a.header_on_first_page) options.header_on_page1 = true;
  if (a.from > 0) {
    options.range = 1;
    options.from = a.from;
    options.to = a.to;  // 0 runs through 999
  }
  request.options = options;
  // Progress goes to stderr, leaving stdout to the result lines: the PDF path with its page count,
  // or one "job N" line per job.
  request.printing_page = [](const std::string& file, int page) {
    std::fprintf(stderr, "Now Printing Page: %d (%s)\n", page,
                 platform::file_name_of(file).c_str());
  };
  const print::ui::PrintOutcome outcome = print::ui::print_files(request);
  if (!outcome.ok) {
    fail(outcome.error);
    return;
  }
  if (!a.pdf.empty()) {
    std::printf("%s: %d page%s\n", a.pdf.c_str(), outcome.pages, outcome.pages == 1 ? "" : "s");
  } else {
    for (int job : outcome.jobs) std::printf("job %d\n", job);
  }
}
#else
// Has the same signature as the printing version, so the registration below serves both builds;
// here the command parses its options and then fails.
void run(const PrintArgs&) {
  fail("this velmo was built without printing (Qt 6 PrintSupport and libcups)");
}
#endif

const RegisterCommand reg([](CLI::App& app) {
  auto* cmd = app.add_subcommand(
      "print", "Print report files (.OUT) and wheels (.GRA) to a printer or a PDF file");
  auto args = std::make_shared<PrintArgs>();
  cmd->add_option("files", args->files,
                  "Report and graphic chart files; a bare name of the chart file list is looked "
                  "for in the chart folder");
  cmd->add_option("--printer", args->printer,
                  "The CUPS queue (default: the one chosen in Print Setup, else the system's)");
  cmd->add_option("--pdf", args->pdf, "Write the pages into this PDF file instead");
  cmd->add_option("--from", args->from, "First page of a range")->check(CLI::Range(1, 999));
  // Unlike --from, this accepts 0, which is also the default, so typing it and leaving it out mean
  // the same.
  cmd->add_option("--to", args->to, "Last page of a range (0: through page 999)")
      ->check(CLI::Range(0, 999));
  cmd->add_flag("--header-on-first-page", args->header_on_first_page,
                "Print the page header on page 1 too");
  cmd->add_flag("--list-printers", args->list_printers, "List the printers CUPS knows");
  cmd->callback([args] { run(*args); });
});

}  // namespace
}  // namespace velmo::cli
