// The conversion commands of velmow.
#include "app/convert/ui/convert_commands.h"

#include <QTimer>

#include <memory>

#include "app/convert/conversion.h"
#include "app/convert/format_list.h"
#include "app/convert/ui/conversion_dialogs.h"
#include "app/files/report_text.h"
#include "app/shell/ui/command_table.h"
#include "app/shell/ui/main_frame.h"
#include "app/shell/ui/progress_box.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

namespace velmo::convert::ui {
namespace {

// What a dialog session works on: read_settings fills it from the ini file, settings_dialog edits
// it and writes it back, and convert_with_dialogs copies it into the ConversionRun.
struct Settings {
  CONV_OPTIONS options;
  ConversionStyles styles = default_conversion_styles();
};

Settings read_settings(const platform::IniFile& ini) {
  Settings s;
  read_conv_options(ini, s.options);
  // A stored format number that the format list does not know falls back to 0 here, before the
  // dialog or the conversion sees it.
  if (!format_info(s.options.file_format)) s.options.file_format = 0;
  read_conversion_styles(ini, s.styles);
  return s;
}

// Shows CONV_OPT on the settings; on OK writes them back (a file that cannot be written keeps
// the chosen values for this run).
bool settings_dialog(QWidget* parent, platform::IniFile& ini, Settings& s) {
  ConvOptDialog d(parent, s.options, s.styles);
  if (d.exec() != QDialog::Accepted) return false;
  d.take(s.options, s.styles);
  // The styles are written after the options have gone through. The result is true either way, so
  // a failed write does not stop the conversion that follows.
  if (write_conv_options(ini, s.options)) write_conversion_styles(ini, s.styles);
  return true;
}

// Entries that Export hands over one after the other (all checked reports) make one document:
// they are gathered until the frame's loop runs again.
std::vector<std::string>& pending() {
  static std::vector<std::string> paths;
  return paths;
}

}  // namespace

bool edit_conversion_settings(QWidget* parent) {
  platform::IniFile ini(platform::settings_file_path());
  Settings s = read_settings(ini);
  return settings_dialog(parent, ini, s);
}

// The output file is asked for first, so Cancel there leaves the settings unread and unwritten.
// Settings accepted with OK stay written even when the conversion then fails.
bool convert_with_dialogs(QWidget* parent, const std::vector<std::string>& paths,
                          const QString& default_name) {
  if (paths.empty()) return false;
  const auto output = choose_output_file(parent, default_name);
  if (!output) return false;
  platform::IniFile ini(platform::settings_file_path());
  Settings s = read_settings(ini);
  if (!settings_dialog(parent, ini, s)) return false;
  ConversionRun run;
  run.inputs = paths;
  run.output = *output;
  run.options = s.options;
  run.styles = s.styles;
  run.ansi_text = files::ansi_text_setting();
  run.search_folders = default_search_folders();
  std::unique_ptr<shell::ui::ProgressBox> box;
  // Without a main frame, or when it hands back no box, the conversion runs with NullProgress
  // instead.
  if (auto* frame = shell::ui::main_frame()) box = frame->open_progress(" Converting File ");
  if (box) return convert_files(run, *box) == ConversionStatus::kDone;
  platform::NullProgress none;
  return convert_files(run, none) == ConversionStatus::kDone;
}

void bind_convert_commands(shell::ui::MainFrame& frame) {
  frame.commands().bind(shell::ui::kCmdConversionOptions,
                        [&frame] { edit_conversion_settings(&frame); });
  frame.file_actions().convert_text = [&frame](const std::string& path,
                                               const files::FILE_LIST_ENTRY*) {
    // The first path starts the timer and later ones just join the list: for A, B, C the sizes are
    // 1, 2, 3, so one call converts all three in that order.
    pending().push_back(path);
    if (pending().size() > 1) return;
    QTimer::singleShot(0, &frame, [&frame] {
      const std::vector<std::string> paths = std::move(pending());
      // A moved-from vector has no guaranteed content, so it is emptied explicitly. This must
      // happen before the dialogs open, because they run their own event loop and an export
      // arriving then has to begin a new batch.
      pending().clear();
      convert_with_dialogs(&frame, paths, QStringLiteral("TEXT.DOC"));
    });
  };
}

}  // namespace velmo::convert::ui
