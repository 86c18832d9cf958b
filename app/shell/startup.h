// The start of the main program without its windows: the default settings of a fresh user, the
// directory set, the chart option records and the last session's birth data.
#pragma once

#include <string>

#include "app/shell/chart_options.h"
#include "app/shell/session_data.h"

namespace velmo::shell {

inline constexpr const char* kSettingsFileName = "VELMOW.INI";

// The session of this run: three persons, their rectification records, the transit parameters.
SessionData& session();

// Copies the installation's default settings file (Main/VELMOW.INI) to the user's settings path
// when the user has none yet; an existing file is never touched. True when a file was copied.
bool install_default_settings();

// For work without a session (the command line's charts): the directory set and the chart option
// records from the user's settings file, or from the installation's default settings when the
// user has none yet. Nothing is written.
void read_settings_only();

struct StartupResult {
  bool settings_installed = false;  // a fresh user got the default settings
  int history_load = -1;            // load result of "VELMODAT.HIS"
  int session_load = -1;            // load result of "VELMODAT.DEF"
};

// Start-up: default settings for a fresh user, then (1) the directory set, with the shipped
// location database copied into a Database folder that has none, (2) the ten chart option
// records, (3) every rectification record marked "time known", (4) "VELMODAT.HIS" and then
// "VELMODAT.DEF" from the User directory, each failing load leaving what was there.
StartupResult start_up();

}  // namespace velmo::shell
