// The Data menu's entry dialogs and the chart options commands of the desktop frame.
#pragma once

namespace velmo::shell::ui {
class MainFrame;
}

namespace velmo::chart::ui {

// Binds 301-304, 306, 307 and 608-612, 614, 618.
void bind_data_entry_commands(shell::ui::MainFrame& frame);

}  // namespace velmo::chart::ui
