// The location database that the installation ships.
#include "app/db/db_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <utility>
#include <vector>

#include "app/db/db_io.h"
#include "app/db/db_messages.h"
#include "app/db/keyed_db.h"
#include "app/db/rollback_journal.h"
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
  const std::string journal =
      KEYED_DB::journal_path_for(platform::join_path(db_dir, kLocationData));
  if (platform::file_exists(platform::join_path(db_dir, kLocationData)))
    return InstallResult::kNothingToDo;
  // An installation cut short is finished first (without a data file there is no change of
  // the database's own to roll back).
  if (platform::file_exists(journal)) {
    RollbackJournal left(journal);
    const int none[] = {-1, -1};
    left.recover(none);
    if (platform::file_exists(platform::join_path(db_dir, kLocationData)))
      return InstallResult::kInstalled;
  }
  if (platform::directory_exists(db_dir) && same_folder(db_dir, main_dir))
    return InstallResult::kNothingToDo;
  if (!platform::file_exists(platform::join_path(main_dir, kLocationData)))
    return InstallResult::kNotShipped;
  if (!platform::make_directories(db_dir)) {
    report_file_error(db_dir, errno);
    return InstallResult::kFailed;
  }
  // The files are copied beside their places and renamed into them together under the
  // location database's journal: a process that dies leaves none of them or all.
  std::vector<std::pair<std::string, std::string>> renames;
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
    const std::string copy = to + ".new";
    const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && io::write_at(fd, 0, bytes->data(), bytes->size()) && io::sync(fd);
    const int e = errno;
    if (fd >= 0) ::close(fd);
    if (!ok) {
      report_file_error(copy, e);
      io::remove_file(copy);
      return InstallResult::kFailed;
    }
    renames.emplace_back(copy, to);
  }
  RollbackJournal set(journal);
  if (!set.rename_all(renames)) {
    report_file_error(db_dir, errno);
    return InstallResult::kFailed;
  }
  return InstallResult::kInstalled;
}

}  // namespace velmo::db
