// The Directory Setup dialog ("DIRECTORIES", command 601): the Main, Help, Database, Data and
// User folders of section "Directories".
#pragma once

#include "platform/directories.h"

class QWidget;

namespace velmo::shell::ui {

// Shows the dialog over the current directory set; on OK writes the five keys back (none when
// "Main" cannot be written) and sets the directory set up again. True when written.
bool run_directory_dialog(QWidget* parent);

}  // namespace velmo::shell::ui
