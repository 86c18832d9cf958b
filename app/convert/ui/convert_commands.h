// The conversion in velmow: Export of report entries (one, or all checked into one document),
// the "ct " switch, command 602 "Text &File Conversion...", and the entry point the helper
// files window uses.
#pragma once

#include <QString>

#include <string>
#include <vector>

class QWidget;

namespace velmo::shell::ui {
class MainFrame;
}

namespace velmo::convert::ui {

// Command 602 and the frame's convert_text hook.
void bind_convert_commands(shell::ui::MainFrame& frame);

// Asks for the output file (proposing `default_name`: "TEXT.DOC" for reports, "TEXT.TXT" for
// helper files) and the settings, then converts `paths` in order into one document. False when
// the user cancelled or the conversion failed.
bool convert_with_dialogs(QWidget* parent, const std::vector<std::string>& paths,
                          const QString& default_name);

// Command 602: the settings alone; written on OK.
bool edit_conversion_settings(QWidget* parent);

}  // namespace velmo::convert::ui
