// Start-up steps of the main program that need no window.
#include "app/shell/startup.h"

#include "app/shell/directories.h"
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

StartupResult start_up() {
  StartupResult result;
  result.settings_installed = install_default_settings();
  const platform::IniFile settings(platform::settings_file_path());
  set_up_directories(settings);
  read_chart_options(settings, chart_options());
  for (auto& r : session().rect) r.time_known = 1;
  // The shipped location database is copied into the DB folder by the databases' own start-up
  // step once that subsystem provides it.
  result.history_load = load_quietly(build_path(kHistoryFileName, kDirUser));
  result.session_load = load_quietly(build_path(kSessionFileName, kDirUser));
  return result;
}

}  // namespace velmo::shell
