// The run-time directory set (Main, Help, DB, Data, User, Temp) and the path builder every
// subsystem uses to find its files: the one resolver of the folders of "VELMOW.INI".
#pragma once

#include <string>
#include <string_view>

namespace velmo::platform {

class IniFile;

// Directory kinds of the path builder.
enum DirectoryKind : int {
  kDirMain = 0,  // 0 and 1 both give Main
  kDirMainToo = 1,
  kDirData = 2,
  kDirHelp = 3,
  kDirUser = 4,
  kDirTemp = 5,
  kDirDb = 6,
};

struct DirectorySet {
  std::string main;  // the installed data
  std::string help;  // help, interpretation and helper files
  std::string db;    // birth and location databases
  std::string data;  // engine data and chart data
  std::string user;  // session files and the chart file list
  std::string temp;  // chart files and temporary files
};

// The directory set of this run: read from the settings file on first use unless the start-up
// code (or a test) set it up before.
DirectorySet& directories();

// Reads section "Directories" of the settings: "Main" (default: the installed data folder),
// "Help" and "Data" (default Main), "DB" and "User" (default: the user's data folder, since the
// installation may be read-only); Temp is $VLMTMP, else User. Values written the old way
// ("C:\VELMOW\...") are made native.
DirectorySet read_directories(const platform::IniFile& settings);
// read_directories into directories(), creating the user's folders that do not exist yet.
void set_up_directories(const platform::IniFile& settings);
// Writes the five keys back; when "Main" cannot be written the others are not. False on failure.
bool write_directories(platform::IniFile& settings, const DirectorySet& dirs);

// The full path of a file in a directory of the set: kinds 0 and 1 Main, 2 Data, 3 Help, 4 User,
// 5 Temp, 6 DB; an empty directory falls back to Main; any other kind gives the name unchanged.
std::string build_path(std::string_view name, int kind);

}  // namespace velmo::platform
