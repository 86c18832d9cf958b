// The location database that the installation ships.
#include "app/db/db_folder.h"

#include <cerrno>
#include <filesystem>

#include "app/db/db_messages.h"
#include "platform/paths.h"

namespace velmo::db {
namespace {

bool same_folder(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec);
}

}  // namespace

InstallResult install_location_database(const std::string& db_dir, const std::string& main_dir) {
  if (db_dir.empty() || main_dir.empty()) return InstallResult::kNothingToDo;
  if (platform::file_exists(platform::join_path(db_dir, kLocationData)))
    return InstallResult::kNothingToDo;
  if (platform::directory_exists(db_dir) && same_folder(db_dir, main_dir))
    return InstallResult::kNothingToDo;
  if (!platform::file_exists(platform::join_path(main_dir, kLocationData)))
    return InstallResult::kNotShipped;
  if (!platform::make_directories(db_dir)) {
    report_file_error(db_dir, errno);
    return InstallResult::kFailed;
  }
  // The data file goes last: while it is missing the copy is not complete and is done again.
  for (const char* name : {kLocationIndex, kLocationPickList, kLocationPickIndex, kLocationData}) {
    const std::string from = platform::join_path(main_dir, name);
    const std::string to = platform::join_path(db_dir, name);
    if (!platform::file_exists(from)) continue;
    errno = 0;
    const auto bytes = platform::read_file(from);
    if (!bytes) {
      report_file_error(from, errno);
      return InstallResult::kFailed;
    }
    if (!platform::write_file_atomic(to, *bytes)) {
      report_file_error(to, errno);
      return InstallResult::kFailed;
    }
  }
  return InstallResult::kInstalled;
}

}  // namespace velmo::db
