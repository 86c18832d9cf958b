// The data file of a keyed database.
#include "app/db/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "app/db/db_messages.h"

namespace velmo::db {

DataFile::~DataFile() {
  close_kept();
}

void DataFile::set_keep_open(bool keep) {
  keep_open_ = keep;
  if (!keep) close_kept();
}

void DataFile::close_kept() {
  if (kept_fd_ >= 0) ::close(kept_fd_);
  kept_fd_ = -1;
}

int DataFile::open_for(bool write) {
  if (keep_open_) {
    if (kept_fd_ < 0) {
      kept_fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
      if (kept_fd_ < 0) report_file_error(path_, errno);
    }
    return kept_fd_;
  }
  const int fd = write ? ::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)
                       : ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) report_file_error(path_, errno);
  return fd;
}

void DataFile::done(int fd) {
  if (!keep_open_ && fd >= 0) ::close(fd);
}

bool DataFile::write_at(int fd, std::int64_t position, const void* data, std::size_t n) {
  errno = 0;
  const ssize_t w = ::pwrite(fd, data, n, static_cast<off_t>(position));
  if (w < 0 || static_cast<std::size_t>(w) != n) {
    report_file_error(path_, w < 0 ? errno : ENOSPC);
    return false;
  }
  return true;
}

std::int32_t DataFile::write_record(std::span<const std::uint8_t> bytes, std::int32_t position,
                                    const FREE_SPACE_LIST* header) {
  const int fd = open_for(true);
  if (fd < 0) return -1;
  std::int32_t result = -1;
  do {
    if (header) {
      const auto h = header->encode();
      if (!write_at(fd, 0, h.data(), h.size())) break;
    }
    std::int64_t at = position;
    if (position < 0) {
      const off_t end = ::lseek(fd, 0, SEEK_END);
      if (end < 0) {
        report_file_error(path_, errno);
        break;
      }
      at = end;
      // Records never go into the header's bytes, even of a file cut short.
      if (at < kDataHeaderSize) {
        if (!header) {
          const auto h = FREE_SPACE_LIST{}.encode();
          if (!write_at(fd, 0, h.data(), h.size())) break;
        }
        at = kDataHeaderSize;
      }
    }
    if (at + static_cast<std::int64_t>(bytes.size()) > INT32_MAX) {
      report_file_error(path_, EFBIG);
      break;
    }
    if (!write_at(fd, at, bytes.data(), bytes.size())) break;
    result = static_cast<std::int32_t>(at);
  } while (false);
  done(fd);
  return result;
}

int DataFile::read_record(std::int32_t position, int length, std::uint8_t* out) {
  if (position < 0 || length < 0) {
    report_file_error(path_, EINVAL);
    return -1;
  }
  const int fd = open_for(false);
  if (fd < 0) return -1;
  errno = 0;
  const ssize_t r = ::pread(fd, out, static_cast<std::size_t>(length), position);
  const int e = errno;
  done(fd);
  if (r < 0 || r != length) {
    report_file_error(path_, r < 0 ? e : 0);
    return -1;
  }
  return 0;
}

int DataFile::mark_deleted(std::int32_t position, const FREE_SPACE_LIST* header) {
  const int fd = open_for(true);
  if (fd < 0) return -1;
  const std::uint8_t flag[2] = {1, 0};
  bool ok = write_at(fd, static_cast<std::int64_t>(position) + 2, flag, 2);
  if (ok && header) {
    const auto h = header->encode();
    ok = write_at(fd, 0, h.data(), h.size());
  }
  done(fd);
  return ok ? 0 : -1;
}

int DataFile::load_free_space(FREE_SPACE_LIST& list) {
  list.clear();
  const int fd = open_for(false);
  if (fd < 0) return 0;
  struct stat st;
  std::uint8_t h[kDataHeaderSize];
  errno = 0;
  const bool stat_ok = ::fstat(fd, &st) == 0;
  const ssize_t r = stat_ok ? ::pread(fd, h, sizeof h, 0) : -1;
  const int e = errno;
  if (r != static_cast<ssize_t>(sizeof h)) {
    done(fd);
    report_file_error(path_, r < 0 ? e : 0);
    return 0;
  }
  std::string problem = list.decode(h, st.st_size);
  // Space offered for reuse must be a deleted record of that length: a list that says otherwise
  // would let a new record overwrite a live one.
  for (int i = 0; problem.empty() && i < list.count(); ++i) {
    const FREE_SPACE_LIST::Slot& slot = list.slots()[static_cast<std::size_t>(i)];
    if (slot.taken) continue;
    std::uint8_t head[4];
    if (::pread(fd, head, sizeof head, slot.position) != static_cast<ssize_t>(sizeof head) ||
        (head[0] | (head[1] << 8)) != slot.length || (head[2] | (head[3] << 8)) != 1)
      problem = "free-space slot " + std::to_string(i) + " is not a deleted record of its length";
  }
  done(fd);
  if (!problem.empty()) {
    list.clear();
    report_damaged_file(path_, problem);
    return 0;
  }
  return 1;
}

int DataFile::save_free_space(const FREE_SPACE_LIST& list) {
  const int fd = open_for(true);
  if (fd < 0) return 0;
  const auto h = list.encode();
  const bool ok = write_at(fd, 0, h.data(), h.size());
  done(fd);
  return ok ? 1 : 0;
}

bool DataFile::create_if_missing() {
  struct stat st;
  if (::stat(path_.c_str(), &st) == 0) return true;
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == EEXIST) return true;
    report_file_error(path_, errno);
    return false;
  }
  const auto h = FREE_SPACE_LIST{}.encode();
  const bool ok = write_at(fd, 0, h.data(), h.size());
  ::close(fd);
  return ok;
}

}  // namespace velmo::db
