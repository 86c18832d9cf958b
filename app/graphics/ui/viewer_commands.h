// The two viewers' commands on the frame: the view_text and view_graphic hooks, "&Viewer
// Setup..." and "&Graphics Options...".
#pragma once

namespace velmo::shell::ui {
class MainFrame;
}

namespace velmo::graphics::ui {

void bind_viewer_commands(shell::ui::MainFrame& frame);

}  // namespace velmo::graphics::ui
