// velmo view FILE: a report file as a person reads it, laid out to the terminal's width with its
// headings, bold and emphasis as terminal attributes (plain text when stdout is not a terminal).
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/files/file_list_entry.h"
#include "app/files/report_expansion.h"
#include "app/files/report_text.h"
#include "app/files/text_render.h"
#include "cli/chart_file_arg.h"
#include "cli/command.h"
#include "platform/directories.h"
#include "platform/paths.h"
#include "platform/progress.h"

namespace velmo::cli {
namespace {

// Finds the named report through resolve_chart_file(), expands it to a line width, renders the
// expanded store to one string and writes that to stdout. run() does this in order and stops at
// the first failure with exit status 1. The width is settled once and passed to both expansion and
// rendering, so that both lay out the same lines.
struct ViewArgs {
  std::string file;
  // 0 means not given; the parser accepts 20 to 20000, so a user cannot enter 0.
  int width = 0;
  bool plain = false;
};

// Asks the terminal only when stdout is one, so piped output takes COLUMNS, or else 80. atoi()
// gives 0 for text such as "wide", which also ends at 80.
int terminal_width() {
  struct winsize ws {};
  if (::isatty(STDOUT_FILENO) && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0)
    return ws.ws_col;
  if (const char* c = std::getenv("COLUMNS")) {
    const int n = std::atoi(c);
    if (n > 0) return n;
  }
  return 80;
}

void run(const ViewArgs& a) {
  std::string error;
  const auto found = resolve_chart_file(a.file, files::kKindReports, error);
  if (!found) {
    std::fprintf(stderr, "velmo view: %s\n", error.c_str());
    exit_status() = 1;
    return;
  }
  const std::string& path = *found;
  files::ExpansionOptions options;
  options.line_width = a.width > 0 ? a.width : terminal_width();
  options.ansi_text = files::ansi_text_setting();
  platform::NullProgress progress;
  auto report = files::expand_report_file(path, options, progress);
  if (!report) {
    exit_status() = 1;
    return;
  }
  files::RenderOptions render;
  render.width = options.line_width;
  render.terminal_attributes = !a.plain && ::isatty(STDOUT_FILENO);
  const std::string text = files::render_text(report->store, render);
  std::fwrite(text.data(), 1, text.size(), stdout);
}

const RegisterCommand reg([](CLI::App& app) {
  auto* cmd = app.add_subcommand("view", "Show a report file (.OUT) as a person reads it");
  // Shared ownership keeps the fields alive after this setup returns: the parser writes into them
  // later, and the callback holds the pointer.
  auto args = std::make_shared<ViewArgs>();
  cmd->add_option("file", args->file,
                  "The report file: a path, a file name of the chart folder (NATAL0.OUT), "
                  "or an entry of the chart file list by its slot or its name")
      ->required();
  cmd->add_option("--width", args->width, "Line width in characters (default: the terminal's)")
      ->check(CLI::Range(20, 20000));
  cmd->add_flag("--plain", args->plain, "No terminal attributes even on a terminal");
  cmd->callback([args] { run(*args); });
});

}  // namespace
}  // namespace velmo::cli
