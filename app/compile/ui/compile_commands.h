// The Chart menu's compile commands in the desktop frame: each runs its compile job with the
// progress box and its Cancel, then the list windows show the new entries with the new report
// selected.
#pragma once

#include <string>

namespace velmo::shell::ui {
class MainFrame;
}

namespace velmo::compile::ui {

// Binds 401-405, 409 and 410.
void bind_compile_commands(shell::ui::MainFrame& frame);
// The data entry dialogs, the chart options, the database utilities and the compile commands.
void bind_data_and_chart_commands(shell::ui::MainFrame& frame);

// Runs the job of a Chart menu command; true when the chart was compiled.
bool compile_from_menu(shell::ui::MainFrame& frame, int command);

}  // namespace velmo::compile::ui
