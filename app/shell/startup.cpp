// Start-up steps of the main program that need no window.
#include "app/shell/startup.h"

#include "app/db/db_folder.h"
#include "platform/directories.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

namespace velmo::shell {

namespace {

// A file that fails to load at start-up leaves the session as it was, and is not reported.
int load_quietly(const std::string& path) {
  SessionData loaded = session();
  const int result = load_session(loaded, path, false);
  if (result == 0) session() = loaded;
  return result;
}

}  // namespace

SessionData& session() {
  static SessionData data;
  return data;
}

bool install_default_settings() {
  const std::string target = platform::settings_file_path();
  if (platform::file_exists(target) || platform::directory_exists(target)) return false;
  const std::string source = platform::join_path(platform::main_directory(), kSettingsFileName);
  auto bytes = platform::read_file(source, 1u << 20);
  if (!bytes) return false;
  return platform::write_file_atomic(target, *bytes);
}

void read_settings_only() {
  std::string path = platform::settings_file_path();
  if (!platform::file_exists(path))
    path = platform::join_path(platform::main_directory(), kSettingsFileName);
  const platform::IniFile settings(path);
  platform::directories() = platform::read_directories(settings);
  read_chart_options(settings, chart_options());
}

StartupResult start_up() {
  StartupResult result;
  result.settings_installed = install_default_settings();
  const platform::IniFile settings(platform::settings_file_path());
  platform::set_up_directories(settings);
  read_chart_options(settings, chart_options());
  for (auto& r : session().rect) r.time_known = 1;
  // A user's Database folder starts with the location database the installation ships.
  db::install_location_database(platform::directories().db, platform::directories().main);
  result.history_load = load_quietly(platform::build_path(kHistoryFileName, platform::kDirUser));
  result.session_load = load_quietly(platform::build_path(kSessionFileName, platform::kDirUser));
  return result;
}

}  // namespace velmo::shell
