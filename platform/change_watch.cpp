// Change reports for one file over inotify: one watch per folder from the root down to the
// file's own folder, each report filtered to the entry the path goes through.
#include "platform/change_watch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace velmo::platform {
namespace {

// What can change the file or the way its path resolves. Reads (access, open, close without
// writing) are left out: the watcher's own reads must not count as changes. The folders above
// the file's own are watched for their entries only: a report about their files' contents or
// permissions would make the kernel mark every entry it holds for such a folder (milliseconds
// for a busy /tmp), so a change of permissions on a folder above the file's own is not seen.
constexpr std::uint32_t kEntryEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr std::uint32_t kFileEvents = kEntryEvents | IN_ATTRIB | IN_MODIFY | IN_CLOSE_WRITE;

// The path's folders and the entry taken in each: "/a/b/f" gives ("/", "a"), ("/a", "b"),
// ("/a/b", "f"). Empty when the path is not absolute or has "." or ".." parts.
std::vector<std::pair<std::string, std::string>> walk(const std::string& path) {
  std::vector<std::pair<std::string, std::string>> out;
  if (path.empty() || path[0] != '/') return {};
  std::string folder = "/";
  std::size_t pos = 1;
  while (pos <= path.size()) {
    std::size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty()) continue;  // doubled or trailing slash
    if (part == "." || part == "..") return {};
    out.emplace_back(folder, part);
    if (folder.back() != '/') folder.push_back('/');
    folder += part;
  }
  return out;
}

// Whether the kernel reports every change made to files in this folder. File systems served by
// another machine (NFS, SMB, FUSE, 9P), and the kernel's own (proc, sys), change without
// reports; only local disk and memory file systems are trusted.
bool reports_every_change(const std::string& folder) {
  struct statfs fs {};
  if (::statfs(folder.c_str(), &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // XFS
    case 0x9123683E:  // Btrfs
    case 0x01021994:  // tmpfs
    case 0x858458F6:  // ramfs
    case 0xF2F52010:  // F2FS
    case 0x2FC12FC1:  // ZFS
    case 0x794C7630:  // overlayfs
    case 0x73717368:  // SquashFS (read-only)
    case 0x9660:      // ISO 9660 (read-only)
      return true;
    default:
      return false;
  }
}

}  // namespace

ChangeWatch::~ChangeWatch() {
  clear();
}

void ChangeWatch::clear() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  steps_.clear();
  changed_ = true;
}

bool ChangeWatch::watch(const std::string& path) {
  clear();
  const auto parts = walk(path);
  if (parts.empty()) return false;
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) return false;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const auto& [folder, name] = parts[i];
    const bool last = i + 1 == parts.size();
    if (!reports_every_change(folder)) {
      clear();
      return false;
    }
    // Every part must be what it seems: a real folder on the way, a real file at the end.
    // IN_DONT_FOLLOW and IN_ONLYDIR make the kernel refuse a folder that is a link.
    const int wd = ::inotify_add_watch(fd_, folder.c_str(),
                                       (last ? kFileEvents : kEntryEvents) | IN_ONLYDIR |
                                           IN_DONT_FOLLOW);
    if (wd < 0) {
      clear();
      return false;
    }
    steps_.push_back({wd, name});
  }
  // The file itself may be missing (its creation is a change the folder reports), but not a link.
  struct stat st {};
  const bool found = ::lstat(path.c_str(), &st) == 0;
  if ((found && S_ISLNK(st.st_mode)) || (!found && errno != ENOENT)) {
    clear();
    return false;
  }
  changed_ = false;
  return true;
}

bool ChangeWatch::unchanged() {
  if (fd_ < 0) return false;
  if (changed_) return false;
  // One read a call: a busy folder cannot keep it reading. A buffer that came back nearly full
  // may have left reports in the queue, and is taken as a change.
  alignas(inotify_event) char buffer[4096];
  ssize_t got;
  do {
    got = ::read(fd_, buffer, sizeof buffer);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    if (errno != EAGAIN && errno != EWOULDBLOCK) changed_ = true;
    return !changed_;
  }
  if (static_cast<std::size_t>(got) > sizeof buffer - sizeof(inotify_event) - NAME_MAX - 1)
    changed_ = true;
  for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
    inotify_event event;
    std::memcpy(&event, buffer + at, sizeof event);
    const char* name = buffer + at + sizeof(inotify_event);
    at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
    if (event.mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
      changed_ = true;
      continue;
    }
    for (const Step& step : steps_) {
      // A report about the folder itself (its permissions) or about the entry on the path.
      if (step.descriptor == event.wd && (event.len == 0 || step.name == name)) changed_ = true;
    }
  }
  return !changed_;
}

}  // namespace velmo::platform
