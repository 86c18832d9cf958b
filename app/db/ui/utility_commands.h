// The Utilities menu's database commands in the desktop frame: re-index (704-706), make the pick
// lists (707-709) and merge another data file in (710, 711), each with the progress box and its
// Cancel.
#pragma once

#include <optional>
#include <string>

namespace velmo::shell::ui {
class MainFrame;
}

namespace velmo::db::ui {

void bind_utility_commands(shell::ui::MainFrame& frame);

// Runs one of the commands with the frame's progress box; the result of the command (0 done).
int run_utility(shell::ui::MainFrame& frame, int command);

}  // namespace velmo::db::ui
