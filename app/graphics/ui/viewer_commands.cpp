// The viewers' commands.
#include "app/graphics/ui/viewer_commands.h"

#include "app/files/ui/text_viewer.h"
#include "app/graphics/ui/graphics_options_dialogs.h"
#include "app/graphics/ui/graphics_viewer.h"
#include "app/shell/ui/main_frame.h"

namespace velmo::graphics::ui {

// Connects the viewers to the main frame: the text viewer's commands, the hook that opens a
// graphics file and the options command. The lambdas hold the frame by reference, so it must exist
// whenever they run.
void bind_viewer_commands(shell::ui::MainFrame& frame) {
  files::ui::bind_text_viewer_commands(frame);
  frame.file_actions().view_graphic = [&frame](const std::string& path,
                                               const files::FILE_LIST_ENTRY* entry) {
    view_graphic_file(frame, path, entry);
  };
  frame.commands().bind(shell::ui::kCmdGraphicsOptions, [&frame] { run_graphics_options(frame); });
}

}  // namespace velmo::graphics::ui
