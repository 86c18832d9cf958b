// The directory set and the path builder.
#include "platform/directories.h"

#include <cstdlib>

#include "platform/ini_file.h"
#include "platform/paths.h"

namespace velmo::platform {
namespace {

constexpr const char* kSection = "Directories";

// A settings value as a native folder; one trailing separator is dropped.
std::string native_folder(std::string_view value) {
  std::string p = native_path(value);
  // The size test keeps the root folder "/" whole.
  if (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

// The empty default makes a missing key and a blank one look alike; the fallback is returned as
// given, without passing through native_folder.
std::string read_folder(const IniFile& ini, const char* key, const std::string& fallback) {
  std::string v = ini.get_string(kSection, key, "");
  return v.empty() ? fallback : native_folder(v);
}

}  // namespace

DirectorySet& directories() {
  static DirectorySet dirs = read_directories(IniFile(settings_file_path()));
  return dirs;
}

DirectorySet read_directories(const IniFile& ini) {
  DirectorySet d;
  const std::string candidate = native_folder(main_directory());
  const std::string user_data = user_data_directory();
  // Main has to come first because Help and Data take it as their default.
  d.main = read_folder(ini, "Main", candidate);
  d.help = read_folder(ini, "Help", d.main);
  d.db = read_folder(ini, "DB", user_data);
  d.data = read_folder(ini, "Data", d.main);
  d.user = read_folder(ini, "User", user_data);
  const char* tmp = std::getenv("VLMTMP");
  // User is already resolved here, so Temp can follow it.
  d.temp = tmp && *tmp ? native_folder(tmp) : d.user;
  return d;
}

void set_up_directories(const IniFile& settings) {
  DirectorySet d = read_directories(settings);
  // Main, Help and Data are left as they are, present or not.
  for (const std::string* dir : {&d.user, &d.db, &d.temp})
    if (!dir->empty() && !directory_exists(*dir)) make_directories(*dir);
  // The assignment replaces the shared set in place, so references handed out by directories()
  // show the new folders.
  directories() = std::move(d);
}

// Temp is not written because it comes from VLMTMP or User, not from a key.
bool write_directories(IniFile& ini, const DirectorySet& d) {
  if (!ini.write_string(kSection, "Main", d.main)) return false;
  bool ok = ini.write_string(kSection, "Help", d.help);
  // The write stands before `&& ok` so that it still runs after an earlier one has failed.
  ok = ini.write_string(kSection, "DB", d.db) && ok;
  ok = ini.write_string(kSection, "Data", d.data) && ok;
  ok = ini.write_string(kSection, "User", d.user) && ok;
  return ok;
}

std::string build_path(std::string_view name, int kind) {
  const DirectorySet& d = directories();
  const std::string* dir = nullptr;
  switch (kind) {
    case kDirMain:
    case kDirMainToo:
      dir = &d.main;
      break;
    case kDirData:
      dir = &d.data;
      break;
    case kDirHelp:
      dir = &d.help;
      break;
    case kDirUser:
      dir = &d.user;
      break;
    case kDirTemp:
      dir = &d.temp;
      break;
    case kDirDb:
      dir = &d.db;
      break;
    default:
      return std::string(name);
  }
  if (dir->empty()) dir = &d.main;
  return join_path(*dir, name);
}

}  // namespace velmo::platform
