// velmo help [TOPIC] [--context N] [--plain] | --list: the help pages in the terminal, wrapped
// to its width, with headings in bold on a terminal.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/shell/help_pages.h"
#include "cli/command.h"

namespace velmo::cli {
namespace {

struct HelpArgs {
  std::string topic;
  int context = 0;
  bool plain = false;
  bool list = false;
  std::string folder;
};

// Only a terminal can report its size, so output into a pipe takes COLUMNS, and 80 when that holds
// no positive number. A terminal that reports 0 columns takes the same path. The result is capped:
// 200 columns give 100, while COLUMNS=60 gives 60.
int help_width() {
  struct winsize ws {};
  int width = 80;
  if (::isatty(STDOUT_FILENO) && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0)
    width = ws.ws_col;
  else if (const char* c = std::getenv("COLUMNS"); c && std::atoi(c) > 0)
    width = std::atoi(c);
  return std::min(width, 100);
}

void run(const HelpArgs& a) {
  shell::HelpLibrary library;
  std::string error;
  const std::string folder = a.folder.empty() ? shell::help_folder() : a.folder;
  if (!library.load(folder, &error)) {
    std::fprintf(stderr, "velmo help: %s\n", error.c_str());
    exit_status() = 1;
    return;
  }
  // Pages the library left out do not stop the command. They are named on stderr, so the list or
  // page on stdout stays unmixed.
  for (const std::string& p : library.problems())
    std::fprintf(stderr, "velmo help: left out %s\n", p.c_str());
  if (a.list) {
    for (const shell::HelpPage& p : library.pages()) {
      std::string contexts;
      // A page with the contexts 1301 and 1302 shows "1301,1302"; one without contexts shows "-",
      // so the column is never blank.
      for (int c : p.contexts) contexts += (contexts.empty() ? "" : ",") + std::to_string(c);
      std::printf("%-24s %-28s %s\n", p.topic.c_str(), contexts.empty() ? "-" : contexts.c_str(),
                  p.title.c_str());
    }
    return;
  }
  const shell::HelpPage* page = nullptr;
  // 0 stands for no --context; the option's range of 1 to 99999 keeps it from being typed. A
  // context given along with a topic wins, and the topic is not looked at.
  if (a.context) {
    page = library.by_context(a.context);
    if (!page) {
      std::fprintf(stderr,
                   "velmo help: no help page answers context %d (velmo help --list "
                   "shows the pages and their contexts)\n",
                   a.context);
      exit_status() = 1;
      return;
    }
  } else {
    page = library.by_topic(a.topic.empty() ? std::string(shell::kHelpContentsPage) : a.topic);
    if (!page) {
      std::fprintf(stderr,
                   "velmo help: there is no help page \"%s\" (velmo help --list shows "
                   "them)\n",
                   a.topic.c_str());
      exit_status() = 1;
      return;
    }
  }
  auto html = library.read_html(*page, &error);
  if (!html) {
    std::fprintf(stderr, "velmo help: %s\n", error.c_str());
    exit_status() = 1;
    return;
  }
  // Text going to a file or pipe gets no terminal attributes, with or without --plain.
  const bool attributes = !a.plain && ::isatty(STDOUT_FILENO);
  const std::string text = shell::html_to_text(*html, help_width(), attributes);
  std::fwrite(text.data(), 1, text.size(), stdout);
}

// The options write into args during parsing and the callback reads it after this lambda has
// returned, so the callback holds a shared pointer that keeps it alive.
const RegisterCommand reg([](CLI::App& app) {
  auto* cmd = app.add_subcommand("help", "Show a help page in the terminal");
  auto args = std::make_shared<HelpArgs>();
  cmd->add_option("topic", args->topic,
                  "The page's topic or title (see --list); the contents page without one");
  cmd->add_option("--context", args->context,
                  "The page of a help context (a command id, 1301 "
                  "the text viewer, ...)")
      ->check(CLI::Range(1, 99999));
  cmd->add_flag("--plain", args->plain, "No terminal attributes even on a terminal");
  cmd->add_flag("--list", args->list, "List every page with its topic and contexts");
  cmd->add_option("--folder", args->folder, "Read the pages from this folder");
  cmd->callback([args] { run(*args); });
});

}  // namespace
}  // namespace velmo::cli
