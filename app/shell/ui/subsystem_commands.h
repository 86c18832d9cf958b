// Where each subsystem's windows and dialogs bind their commands to the frame.
#pragma once

namespace velmo::shell::ui {

class MainFrame;

// Calls every subsystem's binding function; the frame runs it once, after its own commands.
void bind_subsystem_commands(MainFrame& frame);

}  // namespace velmo::shell::ui
