// The files of the two databases in the Database directory, and the location database that the
// installation ships, copied into a user's Database directory when it has none yet.
#pragma once

#include <string>

namespace velmo::db {

inline constexpr const char* kBirthData = "NBIRTHBS.DAT";
inline constexpr const char* kBirthIndex = "NBIRTHBS.NDX";
inline constexpr const char* kBirthPickList = "NBIRTHBS.LST";
inline constexpr const char* kLocationData = "NLOCATIN.DAT";
inline constexpr const char* kLocationIndex = "NLOCATIN.NDX";
inline constexpr const char* kLocationPickList = "NLOCATIN.LST";
inline constexpr const char* kLocationPickIndex = "LPOPLIST.NDX";

enum class InstallResult {
  kNothingToDo,  // the folder has its own location database, or is the installation's folder
  kInstalled,    // the shipped files were copied
  kNotShipped,   // the installation holds no location database
  kFailed,       // a copy failed (reported with the file's path)
};

// When `db_dir` has no "NLOCATIN.DAT", copies "NLOCATIN.DAT", "NLOCATIN.NDX", "NLOCATIN.LST" and
// "LPOPLIST.NDX" from `main_dir` into it (creating the folder), each through a temporary file so
// that no half-copied file is left. A folder that has its own data file is left alone, since
// the shipped index and pick lists would not match it.
InstallResult install_location_database(const std::string& db_dir, const std::string& main_dir);

}  // namespace velmo::db
