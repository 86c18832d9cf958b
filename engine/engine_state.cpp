// The engine's static state and the data-path builder.
#include "engine/engine_state.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "platform/ini_file.h"
#include "platform/paths.h"

namespace velmo::engine {

EngineState& engine_state() {
  static EngineState state;
  return state;
}

namespace {

// The "Data" key as the settings file holds it. The file is read again only when it changed
// (another path, size, inode or modification time), so a chart does not parse it every time.
std::string settings_data_directory() {
  static std::string cached_path, cached_value;
  static struct stat cached_stat {};
  static bool cached = false;
  const std::string path = platform::settings_file_path();
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (!exists) st = {};
  if (cached && path == cached_path && st.st_size == cached_stat.st_size &&
      st.st_ino == cached_stat.st_ino && st.st_mtim.tv_sec == cached_stat.st_mtim.tv_sec &&
      st.st_mtim.tv_nsec == cached_stat.st_mtim.tv_nsec)
    return cached_value;
  platform::IniFile ini(path);
  cached_value = ini.get_string("Directories", "Data", "C:\\VELMOW");
  cached_path = path;
  cached_stat = st;
  cached = true;
  return cached_value;
}

}  // namespace

const char* data_file_path(const char* file_name) {
  EngineState& s = engine_state();
  std::string dir = settings_data_directory();
  // The stored folder is at most 118 characters, whatever the settings hold.
  std::size_t n = dir.size() < sizeof s.data_path - 1 ? dir.size() : sizeof s.data_path - 1;
  std::memcpy(s.data_path, dir.data(), n);
  s.data_path[n] = '\0';
  static std::string full;
  full.assign(s.data_path);
  if (full.empty() || (full.back() != '\\' && full.back() != '/')) full.push_back('\\');
  full.append(file_name ? file_name : "");
  full = platform::native_path(full);
  return full.c_str();
}

}  // namespace velmo::engine
