// velmo compile KIND: compiles a chart of the session (or of a session file) as the Chart menu
// does — default, signs, houses, aspects, complete (the natal kinds), compat, transits — into a
// report file and a graphic chart file listed in the chart file list, with progress on stderr;
// Ctrl-C cancels the compile between its steps. Prints the paths of the files made.
#include <signal.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/chart/chart_data.h"
#include "app/compile/chart_job.h"
#include "app/files/chart_file_list.h"
#include "app/shell/session_data.h"
#include "app/shell/startup.h"
#include "app/reports/text_library.h"
#include "app/chart/house_systems.h"
#include "cli/command.h"
#include "platform/code_page.h"
#include "platform/directories.h"
#include "platform/paths.h"
#include "platform/progress.h"

namespace velmo::cli {
namespace {

// Starts at 0 and is never put back once it is 1. The signal handler writes it and cancelled() and
// run() read it; volatile sig_atomic_t is the type the language lets a handler store to.
volatile std::sig_atomic_t g_interrupted = 0;

// Only sets the flag, since a signal can arrive in the middle of an allocation or a print, where
// calling such functions again is not allowed. The work stops when the job next asks cancelled().
void on_interrupt(int) {
  g_interrupted = 1;
}

// Progress on stderr whose Cancel is Ctrl-C.
class CompileProgress : public platform::Progress {
 public:
  void set_message(std::string_view message) override { progress_.set_message(message); }
  void set_fraction(double fraction) override { progress_.set_fraction(fraction); }
  bool cancelled() const override { return g_interrupted != 0; }

 private:
  platform::StderrProgress progress_;
};

// The naming dialog answered from the options: the given name and comments, else the defaults.
class CompileDialogs : public files::ChartFileDialogs {
 public:
  // nullopt means the option was absent and selects the default. An empty string that was given
  // counts as an answer and is used as it is.
  CompileDialogs(std::optional<std::string> name, std::optional<std::string> comments)
      : name_(std::move(name)), comments_(std::move(comments)) {}
  std::optional<files::NameAnswer> name_chart(const std::string& default_name,
                                              const std::string& default_comments,
                                              const std::string&) override {
    // Each field falls back on its own: with a name "Anna" and no comments, the answer is "Anna"
    // with default_comments.
    return files::NameAnswer{name_ ? *name_ : default_name,
                             comments_ ? *comments_ : default_comments};
  }
  // Nobody can be asked here, so the answer is the cancel button, with ask handed back unchanged.
  files::KillAnswer confirm_kill(const files::FILE_LIST_ENTRY&, bool ask) override {
    return {files::kButtonCancel, ask};
  }
  std::optional<files::NameAnswer> edit_entry(const files::FILE_LIST_ENTRY&) override {
    return std::nullopt;
  }
  int quit_question() override { return files::kButtonOk; }

 private:
  std::optional<std::string> name_, comments_;
};

// Filled in when the command line is parsed. Empty session and house mean "not given"; for name
// and comments that is told by the option counts passed to run(), because an empty text is valid
// there.
struct CompileArgs {
  std::string kind;
  std::string session;
  bool sample = false;
  std::string name, comments;
  std::string house;
  bool json = false;
};

// Compares exactly, so "Signs" is unknown. Unknown words give 0, which works as the error value
// only while no kind constant in the table is 0.
int kind_of(const std::string& k) {
  static const std::pair<const char*, int> kKinds[] = {
      {"default", compile::kDefaultChart},   {"signs", compile::kSignsOnly},
      {"houses", compile::kSignsHouses},     {"aspects", compile::kSignsHousesAspects},
      {"complete", compile::kCompleteChart}, {"compat", compile::kCompatibility},
      {"transits", compile::kTransits}};
  for (const auto& [name, kind] : kKinds)
    if (k == name) return kind;
  return 0;
}

// Records the exit status and returns instead of ending the process, so callers must return
// themselves. Messages go to stderr, leaving stdout to the paths or the JSON.
void fail(const std::string& message, int status = 1) {
  std::fprintf(stderr, "velmo compile: %s\n", message.c_str());
  exit_status() = status;
}

// The kind and the sample/session conflict are checked before start_up(), so those mistakes end
// the command before any setup. Session, directories and options are read only after it.
void run(const CompileArgs& a, bool name_given, bool comments_given) {
  const int kind = kind_of(a.kind);
  if (kind == 0)
    return fail("KIND must be one of default, signs, houses, aspects, complete, compat, transits");
  if (a.sample && !a.session.empty()) return fail("give either --sample or --session, not both");

  shell::start_up();
  // A local copy: birth data loaded below replace it for this run without being assigned to the
  // shell's session.
  shell::SessionData session = shell::session();
  if (a.sample || !a.session.empty()) {
    const std::string path =
        a.sample ? platform::join_path(platform::main_directory(), "SAMPLE.DAT") : a.session;
    shell::SessionData loaded;
    // Set before the load, so that a record whose flag the load does not write counts as having a
    // known time.
    for (auto& r : loaded.rect) r.time_known = 1;
    // 0 is success and -1 a file that could not be opened; another value is reported as the step
    // at which reading failed.
    const int r = shell::load_session(loaded, path, true);
    if (r == -1) return fail("cannot open " + path);
    if (r != 0)
      return fail(path + " cannot be read as a birth data file (step " + std::to_string(r) + ")");
    session = loaded;
  }

  const platform::DirectorySet& dirs = platform::directories();
  files::CHART_FILE_LIST list(dirs.user, dirs.temp);
  list.load();
  CompileDialogs dialogs(
      name_given ? std::optional(platform::utf8_to_ansi(a.name)) : std::nullopt,
      comments_given ? std::optional(platform::utf8_to_ansi(a.comments)) : std::nullopt);
  CompileProgress progress;
  static chart::CHART_DATA chart;

  // The empty braces zero sa_flags, so SA_RESTART is not set. The earlier action is kept in
  // previous, to be put back after the job.
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  struct sigaction previous {};
  sigaction(SIGINT, &action, &previous);

  // --house holds for this compile only: the job reads a copy of the records.
  shell::ChartOptions options = shell::chart_options();
  if (!a.house.empty()) {
    const auto h = chart::parse_house_system(a.house);
    // Tests whether a value came back, not the value itself, so house system 0 is accepted.
    if (!h) return fail("--house: \"" + a.house + "\" is not a house system");
    for (auto& r : options) r.house_system = static_cast<std::int16_t>(*h);
  }
  // Holds plain pointers to the objects above, which must outlive the job. The job is declared
  // after them and is therefore destroyed first.
  compile::JobContext context;
  context.session = &session;
  context.options = &options;
  context.file_list = &list;
  context.dialogs = &dialogs;
  context.progress = &progress;
  context.chart = &chart;
  std::unique_ptr<compile::CHART_JOB> job = compile::make_chart_job(context, kind);
  // The result is dropped on purpose: this clears failures noted earlier, so that the second call
  // below lists only those of this run.
  reports::text_libraries().take_failed_opens();
  const int ok = job->run();
  const std::vector<std::string> missing = reports::text_libraries().take_failed_opens();
  sigaction(SIGINT, &previous, nullptr);
  list.free_list();

  const std::vector<std::string> made = job->files_made();
  if (a.json) {
    nlohmann::json out;
    out["kind"] = a.kind;
    // Independent of "cancelled": a Ctrl-C after the job's last check can leave both true, and the
    // exit status is then 130.
    out["completed"] = ok != 0;
    out["missing_libraries"] = missing;
    out["cancelled"] = g_interrupted != 0;
    out["files"] = made;
    // JSON text must be UTF-8, and dump() throws on invalid bytes, so the ANSI strings of the
    // entry are converted back.
    out["name"] = platform::ansi_to_utf8(job->entry().name);
    out["comments"] = platform::ansi_to_utf8(job->entry().comments);
    std::printf("%s\n", out.dump(2).c_str());
  } else {
    for (const std::string& path : made) std::printf("%s\n", path.c_str());
  }
  // Cancellation is tested first so that a cancelled job is not reported as a plain failure. 130
  // is the shell convention of 128 plus SIGINT's 2. Missing text libraries also give status 1,
  // although the report was written.
  if (g_interrupted)
    fail(made.empty() ? "cancelled" : "cancelled; the files made so far are kept", 130);
  else if (!ok)
    fail("the chart was not compiled");
  else if (!missing.empty()) {
    std::string names;
    for (const std::string& m : missing) names += (names.empty() ? "" : ", ") + m;
    fail("the report was written without the paragraphs of " + names +
         (missing.size() == 1 ? ": that text library" : ": those text libraries") +
         " could not be read from " + platform::directories().data);
  }
}

RegisterCommand reg([](CLI::App& app) {
  auto* cmd = app.add_subcommand(
      "compile", "Compile a chart of the session into a report file and a graphic chart file");
  // Shared because the options write into it and the callback reads it after this lambda has
  // returned; the callback's copy of the pointer keeps it alive.
  auto args = std::make_shared<CompileArgs>();
  cmd->footer(
      "KIND: default, signs, houses, aspects, complete (natal charts of the first person),\n"
      "compat (first and second person), transits (first person and the transit event).\n"
      "The birth data are the session's (\"VELMODAT.DEF\" in the User folder, see velmo session),\n"
      "or --session FILE, or --sample. The chart options are the settings file's. The chart's\n"
      "name defaults to the person's (both names for compat), its comments to the chart type.\n"
      "Ctrl-C cancels between steps; the files made so far stay in the chart file list.");
  cmd->add_option("kind", args->kind, "default|signs|houses|aspects|complete|compat|transits")
      ->required();
  cmd->add_option("--session", args->session, "Take the birth data from a session file (*.DAT)");
  cmd->add_flag("--sample", args->sample, "Take the birth data from the shipped sample session");
  auto* name = cmd->add_option("--name", args->name, "Name of the chart in the chart file list");
  auto* comments =
      cmd->add_option("--comments", args->comments, "Comments of the chart in the file list");
  cmd->add_option("--house", args->house,
                  "House system for this compile only (the settings keep theirs): equal, koch, "
                  "placidus, m-house, campanus, regiomontanus, morinus, or 0..6");
  cmd->add_flag("--json", args->json, "Print the result as JSON");
  cmd->callback([args, name, comments]() { run(*args, name->count() > 0, comments->count() > 0); });
});

}  // namespace
}  // namespace velmo::cli
