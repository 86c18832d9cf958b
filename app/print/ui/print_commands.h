// The frame's printing commands: Page Setup (119, 120), Print Setup (121, 122), the Print hooks
// of the list windows and the command line ("pt ", "pg "), and Print Preview in the File menu.
#pragma once

namespace velmo::shell::ui {
class MainFrame;
}

namespace velmo::print::ui {

void bind_print_commands(velmo::shell::ui::MainFrame& frame);

}  // namespace velmo::print::ui
