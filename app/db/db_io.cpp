// The database layer's changes to its files.
#include "app/db/db_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/ini_file.h"
#include "platform/paths.h"

namespace velmo::db::io {
namespace {

// Makes the database layer's changes to files: writes, truncations, syncs, renames and removals.
// Before such a change the functions call point(), where a hook can watch the step or cut a write
// short. They return false on failure and leave the reason in errno. replace_file() combines them
// into a replacement that swaps in a complete new file. The hook and the sync setting are shared
// by the whole process.
WriteHook g_hook = nullptr;
int g_sync = -1;  // -1: not yet read from the settings

// Runs the hook; the bytes the change may write (all of them unless the hook tears it).
std::size_t point(const char* what, std::size_t bytes = 0) {
  // Without a hook the full count is allowed; a hook can lower it, but a larger value is ignored.
  if (!g_hook) return bytes;
  std::size_t torn = bytes;
  WritePoint p{what, bytes, &torn};
  g_hook(p);
  return torn < bytes ? torn : bytes;
}

// "a.dat" gives ".", "/a.dat" gives "/" and "/db/a.dat" gives "/db".
std::string directory_part(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void set_write_hook(WriteHook hook) {
  g_hook = hook;
}

bool sync_enabled() {
  // The settings file is read once, at the first question, and the answer is kept until set_sync()
  // or a reset changes it.
  if (g_sync < 0) {
    const platform::IniFile settings(platform::settings_file_path());
    g_sync = settings.get_int("Database", "Sync", 1) != 0 ? 1 : 0;
  }
  return g_sync == 1;
}

void set_sync(bool on) {
  g_sync = on ? 1 : 0;
}

void reset_sync_from_settings() {
  g_sync = -1;
}

bool write_at(int fd, std::int64_t position, const void* data, std::size_t n) {
  const std::size_t allowed = point("write", n);
  const auto* p = static_cast<const std::uint8_t*>(data);
  std::size_t done = 0;
  // pwrite may take fewer bytes than asked, so the loop goes on from where it stopped, and an
  // interrupted call is repeated.
  while (done < allowed) {
    const ssize_t w = ::pwrite(fd, p + done, allowed - done, static_cast<off_t>(position + done));
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (w == 0) break;
    done += static_cast<std::size_t>(w);
  }
  if (done != n) {
    // If the hook allows 40 of 100 bytes, those 40 are written and the call still fails, reported
    // as a full disk.
    if (errno == 0 || done == allowed) errno = ENOSPC;
    return false;
  }
  return true;
}

bool truncate_to(int fd, std::int64_t size) {
  point("truncate");
  return ::ftruncate(fd, static_cast<off_t>(size)) == 0;
}

bool sync(int fd) {
  // A write point whether or not syncing is on, so that a test meets the same points.
  point(sync_enabled() ? "sync" : "sync (off)");
  if (!sync_enabled()) return true;
  return ::fdatasync(fd) == 0;
}

bool sync_both(int a, int b) {
  point(sync_enabled() ? "sync" : "sync (off)");
  // With syncing off this counts as success, so callers need no separate path.
  if (!sync_enabled()) return true;
  // Writing both out first lets the second wait find its work done by the first.
  ::sync_file_range(a, 0, 0, SYNC_FILE_RANGE_WRITE);
  ::sync_file_range(b, 0, 0, SYNC_FILE_RANGE_WRITE);
  return ::fdatasync(a) == 0 && ::fdatasync(b) == 0;
}

bool sync_directory_of(const std::string& path) {
  point(sync_enabled() ? "sync" : "sync (off)");
  if (!sync_enabled()) return true;
  const int fd = ::open(directory_part(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  // Closing may change errno, so the sync's own error is kept and put back.
  const int e = errno;
  ::close(fd);
  errno = e;
  return ok;
}

bool rename_file(const std::string& from, const std::string& to) {
  point("rename");
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool remove_file(const std::string& path) {
  point("remove");
  // A file that is already gone counts as removed.
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool replace_file(const std::string& path, std::span<const std::uint8_t> bytes) {
  struct stat st;
  // lstat does not follow links, so a symbolic link, which the rename would replace with a plain
  // file, is refused like a directory. A path that does not exist passes.
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    errno = EEXIST;
    return false;
  }
  // The copy lies in the same directory, so the rename stays within one file system, and the
  // process number keeps two processes from sharing a copy.
  const std::string tmp = path + ".tmp" + std::to_string(::getpid());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // The bytes are synced before the rename, or a crash could leave the final name on incomplete
  // content.
  bool ok = write_at(fd, 0, bytes.data(), bytes.size()) && sync(fd);
  int e = errno;
  // A close error counts too, but does not hide an earlier one.
  if (::close(fd) != 0 && ok) {
    ok = false;
    e = errno;
  }
  if (ok && !rename_file(tmp, path)) {
    ok = false;
    e = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    errno = e;
    return false;
  }
  // The new file is already in place here, so false now means only that the directory could not be
  // synced.
  return sync_directory_of(path);
}

}  // namespace velmo::db::io
