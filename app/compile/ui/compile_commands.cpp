/*
 * Turns a compile command of the Chart menu into a finished job and shows its result in the frame.
 * Each bound command calls compile_from_menu, which maps it to a job kind, gathers the session,
 * options, file list, dialogs and progress box into a context, and runs the job. The job works on
 * one static chart, so a later compile reuses the same storage. Afterwards the file list is
 * announced as changed, and on success the caret moves to the new report.
 */
#include "app/compile/ui/compile_commands.h"

#include "app/chart/ui/data_entry_commands.h"
#include "app/compile/chart_job.h"
#include "app/db/ui/utility_commands.h"
#include "app/files/ui/file_list_model.h"
#include "app/files/ui/file_list_window.h"
#include "app/shell/startup.h"
#include "app/shell/ui/main_frame.h"
#include "app/shell/ui/progress_box.h"

namespace velmo::compile::ui {

namespace {

// Moves the text list window's caret onto the entry whose file is `file_name`.
void select_report(shell::ui::MainFrame& frame, const std::string& file_name) {
  files::ui::FileListWindow* window = frame.text_list();
  if (!window || file_name.empty()) return;
  files::CHART_FILE_LIST& list = frame.file_list().list();
  int wanted = -1;
  for (int slot = 0; slot < list.slot_count(); ++slot) {
    const files::FILE_LIST_ENTRY* e = list.entry(slot);
    if (e && e->used() && e->file_name == file_name) {
      wanted = slot;
      break;
    }
  }
  if (wanted < 0) return;
  // Rows and slots are numbered separately, so the caret is moved row by row until the window
  // reports the wanted slot.
  for (int row = 0; row < window->rows(); ++row) {
    window->set_caret(row);
    if (window->current_slot() == wanted) return;
  }
}

}  // namespace

bool compile_from_menu(shell::ui::MainFrame& frame, int command) {
  const int kind = kind_of_command(command);
  // Kind 0 marks a command that compiles nothing; it leaves before a progress box is opened.
  if (kind == 0) return false;
  // The computed chart stays after the job, for the windows that show it.
  static chart::CHART_DATA chart;
  std::unique_ptr<shell::ui::ProgressBox> box = frame.open_progress(kCompilingText);
  JobContext context;
  context.session = &shell::session();
  context.options = &shell::chart_options();
  context.file_list = &frame.file_list().list();
  context.dialogs = &frame.file_dialogs();
  context.progress = box.get();
  context.chart = &chart;
  std::unique_ptr<CHART_JOB> job = make_chart_job(context, kind);
  if (!job) return false;
  const int ok = job->run();
  // The context holds a plain pointer to the box, so the box may go only once run has returned.
  box.reset();
  // Sent after a failed job too, and before select_report, which searches the window's rows.
  frame.file_list().notify();
  if (ok) select_report(frame, job->entry().file_name);
  return ok != 0;
}

void bind_compile_commands(shell::ui::MainFrame& frame) {
  using namespace shell::ui;
  for (int command :
       {kCmdNatalDefault, kCmdNatalSigns, kCmdNatalSignsHouses, kCmdNatalSignsHousesAspects,
        kCmdNatalComplete, kCmdCompileCompat, kCmdCompileTransits})
    frame.commands().bind(command, [&frame, command] { compile_from_menu(frame, command); });
}

void bind_data_and_chart_commands(shell::ui::MainFrame& frame) {
  chart::ui::bind_data_entry_commands(frame);
  db::ui::bind_utility_commands(frame);
  bind_compile_commands(frame);
}

}  // namespace velmo::compile::ui
