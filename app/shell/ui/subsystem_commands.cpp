// One line per subsystem that binds commands: a new window or dialog adds its call here, e.g.
//   files::ui::bind_viewer_commands(frame);
// Commands nobody binds answer that they are not available yet.
#include "app/shell/ui/subsystem_commands.h"

#include "app/compile/ui/compile_commands.h"
#include "app/convert/ui/convert_commands.h"
#include "app/graphics/ui/viewer_commands.h"
#ifdef VELMO_HAVE_PRINT
#include "app/print/ui/print_commands.h"
#endif
#include "app/shell/ui/help_window.h"
#include "app/shell/ui/main_frame.h"

namespace velmo::shell::ui {

void bind_subsystem_commands(MainFrame& frame) {
#ifdef VELMO_HAVE_PRINT
  print::ui::bind_print_commands(frame);
#endif
  convert::ui::bind_convert_commands(frame);
  graphics::ui::bind_viewer_commands(frame);
  compile::ui::bind_data_and_chart_commands(frame);
  bind_help_commands(frame);
}

}  // namespace velmo::shell::ui
