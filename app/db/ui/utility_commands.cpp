/*
 * Connects the database menu commands to one runner. The runner opens the frame's progress box
 * with a text that suits the command, then hands the command, the database folder, a file chooser
 * and the box to run_utility_command. The chooser is a callback, so the file dialog belongs to
 * this layer and the database code sees just a path or nullopt.
 */
#include "app/db/ui/utility_commands.h"

#include <QFileDialog>

#include "app/db/db_utilities.h"
#include "app/shell/ui/main_frame.h"
#include "app/shell/ui/progress_box.h"
#include "platform/directories.h"

namespace velmo::db::ui {

namespace {

const char* first_message(int command) {
  switch (command) {
    case kReindexBirth:
    case kReindexLocation:
    case kReindexAll:
      return "Re-Indexing Database...";
    case kPopupBirth:
    case kPopupLocation:
    case kPopupAll:
      return "Making Popup Lists...";
    default:
      return "Merging Databases...";
  }
}

}  // namespace

int run_utility(shell::ui::MainFrame& frame, int command) {
  // The data file to merge in, chosen with the desktop's file dialog.
  const FileChooser choose = [&frame](const char* title,
                                      const char* filter) -> std::optional<std::string> {
    const QString path = QFileDialog::getOpenFileName(
        &frame, QString::fromLatin1(title), QString::fromStdString(platform::directories().db),
        QString::fromLatin1(filter));
    // A dismissed dialog yields an empty path, which becomes nullopt.
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
  };
  std::unique_ptr<shell::ui::ProgressBox> box = frame.open_progress(first_message(command));
  return run_utility_command(command, platform::directories().db, choose, *box);
}

void bind_utility_commands(shell::ui::MainFrame& frame) {
  // Needs consecutive command numbers from kReindexBirth to kMergeLocation. Each handler copies
  // its number but refers to the frame.
  for (int command = kReindexBirth; command <= kMergeLocation; ++command)
    frame.commands().bind(command, [&frame, command] { run_utility(frame, command); });
}

}  // namespace velmo::db::ui
