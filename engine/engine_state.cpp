// The engine's static state and the data-path builder.
#include "engine/engine_state.h"

#include <cstring>
#include <string>

#include "platform/ini_file.h"
#include "platform/paths.h"

namespace velmo::engine {

EngineState& engine_state() {
  static EngineState state;
  return state;
}

const char* data_file_path(const char* file_name) {
  EngineState& s = engine_state();
  platform::IniFile ini(platform::settings_file_path());
  std::string dir = ini.get_string("Directories", "Data", "C:\\VELMOW");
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
