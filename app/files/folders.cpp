// Resolving the folders from "VELMOW.INI" and the environment.
#include "app/files/folders.h"

#include <cstdlib>

#include "platform/ini_file.h"
#include "platform/paths.h"

namespace velmo::files {

Folders resolve_folders() {
  platform::IniFile ini(platform::settings_file_path());
  Folders f;
  f.main = platform::native_path(ini.get_string("Directories", "Main", platform::main_directory()));
  f.data = platform::native_path(ini.get_string("Directories", "Data", f.main));
  // The installation may be read-only, so the user's files default to the user's data folder.
  f.user =
      platform::native_path(ini.get_string("Directories", "User", platform::user_data_directory()));
  const char* tmp = std::getenv("VLMTMP");
  f.temp = tmp && *tmp ? platform::native_path(tmp) : f.user;
  return f;
}

}  // namespace velmo::files
