// One line per subsystem that binds commands: a new window or dialog adds its call here, e.g.
//   files::ui::bind_viewer_commands(frame);
// Commands nobody binds answer that they are not available yet.
#include "app/shell/ui/subsystem_commands.h"

#include "app/shell/ui/help_window.h"
#include "app/shell/ui/main_frame.h"

namespace velmo::shell::ui {

void bind_subsystem_commands(MainFrame& frame) {
  (void)frame;
  bind_help_commands(frame);
}

}  // namespace velmo::shell::ui
