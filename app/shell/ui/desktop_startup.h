// Start-up of the desktop program around the core's start_up(): what it could not read is told
// to the user before anything is written over it.
#pragma once

#include <string>
#include <vector>

#include "app/shell/startup.h"

namespace velmo::shell::ui {

// Lines of a settings file that are neither a section, a key, a comment nor blank (they are kept
// as they are and otherwise ignored).
int unreadable_settings_lines(const std::string& path);

// The problems of a start-up, one text each: a damaged "VELMODAT.HIS" or "VELMODAT.DEF" (missing
// files are normal), unreadable lines of the settings file.
std::vector<std::string> startup_problems(const StartupResult& result);

// start_up(), then one box naming what was skipped, when anything was.
StartupResult start_up_and_report();

}  // namespace velmo::shell::ui
