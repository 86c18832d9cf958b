// The engine's static state and the data-path builder.
#include "engine/engine_state.h"

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <utility>

#include "platform/change_watch.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

namespace velmo::engine {

EngineState& engine_state() {
  static EngineState state;
  return state;
}

namespace {

// The "Data" key as the settings file holds it. The file is read again only when it may have
// changed: the kernel's change reports say so where the file can be watched; otherwise its path,
// size, inode and modification time are looked up for every call.
const std::string& settings_data_directory() {
  static std::string cached_path, cached_value;
  static struct stat cached_stat {};
  static bool cached = false;
  static platform::ChangeWatch watch;
  static bool watching = false;
  const std::string path = platform::settings_file_path();
  struct stat st {};
  if (cached && path == cached_path) {
    if (watching) {
      if (watch.unchanged()) return cached_value;
    } else {
      if (::stat(path.c_str(), &st) != 0) st = {};
      if (st.st_size == cached_stat.st_size && st.st_ino == cached_stat.st_ino &&
          st.st_mtim.tv_sec == cached_stat.st_mtim.tv_sec &&
          st.st_mtim.tv_nsec == cached_stat.st_mtim.tv_nsec)
        return cached_value;
    }
  }
  // Watching starts before the read, so a change made while the file is read is seen next time;
  // without a watch the file's state is kept for the next comparison.
  watching = watch.watch(path);
  if (!watching && ::stat(path.c_str(), &st) != 0) st = {};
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
  const std::string& dir = settings_data_directory();
  // The stored folder is at most 118 characters, whatever the settings hold.
  std::size_t n = dir.size() < sizeof s.data_path - 1 ? dir.size() : sizeof s.data_path - 1;
  std::memcpy(s.data_path, dir.data(), n);
  s.data_path[n] = '\0';
  // The full path of the last folder and name asked for is kept (a chart asks for the same one),
  // together with the main directory that the old default folder stands for.
  static std::string last_folder, last_name, last_main, full;
  static bool have_last = false;
  const char* name = file_name ? file_name : "";
  std::string main = platform::main_directory();
  if (have_last && last_folder == s.data_path && last_name == name && last_main == main)
    return full.c_str();
  full.assign(s.data_path);
  if (full.empty() || (full.back() != '\\' && full.back() != '/')) full.push_back('\\');
  full.append(name);
  full = platform::native_path(full);
  last_folder = s.data_path;
  last_name = name;
  last_main = std::move(main);
  have_last = true;
  return full.c_str();
}

}  // namespace velmo::engine
