// The data file of a keyed database.
#include "app/db/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "app/db/db_io.h"
#include "app/db/db_messages.h"

namespace velmo::db {

// Reads and changes the data file while holding the changes in memory until they are committed.
// put() splits each change at disk_size_: bytes inside the file go to writes_, bytes beyond it to
// tail_, and read_record() lays both over what the disk holds. To commit, the owner collects the
// old bytes, calls write_changes() and then changes_written(), which moves disk_size_ forward;
// abandon_changes() drops everything instead. Disk blocks are cached as they stand on disk, so
// they must be forgotten whenever the file changes under them.
DataFile::~DataFile() {
  close();
}

bool DataFile::open() {
  if (fd_ >= 0) return true;
  writes_.clear();
  tail_.clear();
  int fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    // A new data file gets its header before the first record.
    fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      // The empty list is written and synced before the file is used, so a later load finds a
      // complete header.
      const auto h = FREE_SPACE_LIST{}.encode();
      if (!io::write_at(fd, 0, h.data(), h.size()) || !io::sync(fd)) {
        report_file_error(path_, errno);
        ::close(fd);
        return false;
      }
      io::sync_directory_of(path_);
    } else if (errno == EEXIST) {
      // Another process created the file between the two opens, so its file is used and its header
      // is not overwritten.
      fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
    }
  }
  if (fd < 0) {
    report_file_error(path_, errno);
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    report_file_error(path_, errno);
    ::close(fd);
    return false;
  }
  fd_ = fd;
  // From here on this size is the border between writes_ and tail_, so it has to match the real
  // file.
  disk_size_ = st.st_size;
  return true;
}

// Changes still waiting are dropped, not written.
void DataFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  writes_.clear();
  tail_.clear();
  blocks_.clear();
  block_order_.clear();
  next_block_ = 0;
}

// Goes block by block: 4000 bytes from position 5000 take 3192 bytes from offset 904 of block 1,
// then 808 from the start of block 2.
bool DataFile::read_disk(std::int64_t position, std::size_t n, std::uint8_t* out) {
  while (n > 0) {
    const std::int64_t block = position / kBlock;
    auto it = blocks_.find(block);
    if (it == blocks_.end()) {
      std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kBlock));
      errno = 0;
      const ssize_t r = ::pread(fd_, bytes.data(), bytes.size(), block * kBlock);
      if (r < 0) return false;
      bytes.resize(static_cast<std::size_t>(r));
      // Until the list is full new blocks are appended; after that next_block_ walks round it and
      // each new block takes the place of the one listed there. A block already forgotten may
      // still be listed, and erasing it then does nothing.
      if (block_order_.size() < kBlocks) {
        block_order_.push_back(block);
      } else {
        blocks_.erase(block_order_[next_block_]);
        block_order_[next_block_] = block;
        next_block_ = (next_block_ + 1) % kBlocks;
      }
      it = blocks_.emplace(block, std::move(bytes)).first;
    }
    const auto at = static_cast<std::size_t>(position - block * kBlock);
    const std::vector<std::uint8_t>& b = it->second;
    if (at >= b.size()) {
      // An errno of 0 tells the caller that the file ended, as opposed to a read error.
      errno = 0;
      return false;
    }
    const std::size_t take = std::min(n, b.size() - at);
    std::memcpy(out, b.data() + at, take);
    out += take;
    position += static_cast<std::int64_t>(take);
    n -= take;
    // A block read short is the end of the file: what it lacks is not there.
    if (n > 0 && b.size() < static_cast<std::size_t>(kBlock)) {
      // The short block is dropped so that a later read fetches it again, with whatever the file
      // has gained.
      blocks_.erase(block);
      errno = 0;
      return false;
    }
  }
  return true;
}

void DataFile::forget_blocks(std::int64_t from, std::int64_t to) {
  // The block holding `to` goes as well, though `to` is one past the last byte: 0 to 4096 drops
  // blocks 0 and 1.
  for (std::int64_t b = from / kBlock; b <= to / kBlock; ++b) blocks_.erase(b);
}

bool DataFile::ensure_open() {
  return fd_ >= 0 || open();
}

// With 1000 bytes on disk, 40 bytes at position 980 become a 20-byte write at 980 and 20 bytes at
// the start of the tail.
void DataFile::put(std::int64_t position, const std::uint8_t* data, std::size_t n) {
  // The part inside the file as on disk waits as a write; the rest extends the tail.
  if (position < disk_size_) {
    const std::size_t inside = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(n), disk_size_ - position));
    writes_.push_back({position, std::vector<std::uint8_t>(data, data + inside)});
    position += static_cast<std::int64_t>(inside);
    data += inside;
    n -= inside;
  }
  if (n == 0) return;
  const auto at = static_cast<std::size_t>(position - disk_size_);
  // A gap between the old end and the new bytes is filled with zeros. A change inside the tail
  // overwrites it in place, so the tail needs no list of writes.
  if (tail_.size() < at + n) tail_.resize(at + n, 0);
  std::memcpy(tail_.data() + at, data, n);
}

std::int32_t DataFile::write_record(std::span<const std::uint8_t> bytes, std::int32_t position,
                                    const FREE_SPACE_LIST* header) {
  if (!ensure_open()) return -1;
  std::int64_t at = position;
  if (position < 0) {
    // Records never go into the header's bytes, even of a file cut short.
    at = std::max<std::int64_t>(size(), kDataHeaderSize);
    // A file shorter than its header gets an empty one first; a list given by the caller is
    // written further down instead.
    if (size() < kDataHeaderSize && !header) {
      const auto h = FREE_SPACE_LIST{}.encode();
      put(0, h.data(), h.size());
    }
  }
  // Positions are 32-bit, so a record must end at or below INT32_MAX. The sum is made in 64 bits
  // and cannot wrap.
  if (at + static_cast<std::int64_t>(bytes.size()) > INT32_MAX) {
    report_file_error(path_, EFBIG);
    return -1;
  }
  if (header) {
    const auto h = header->encode();
    put(0, h.data(), h.size());
  }
  put(at, bytes.data(), bytes.size());
  return static_cast<std::int32_t>(at);
}

int DataFile::read_record(std::int32_t position, int length, std::uint8_t* out) {
  if (position < 0 || length < 0) {
    report_file_error(path_, EINVAL);
    return -1;
  }
  if (!ensure_open()) return -1;
  const std::int64_t end = static_cast<std::int64_t>(position) + length;
  // The end is compared with the size including the tail, so a record not yet on disk can be read.
  // Nothing is copied for a range that runs past it.
  if (end > size()) {
    report_file_error(path_, 0);
    return -1;
  }
  // From the disk what lies there, then what waits to be written over it.
  const std::int64_t on_disk = std::min(end, disk_size_);
  if (position < on_disk &&
      !read_disk(position, static_cast<std::size_t>(on_disk - position), out)) {
    report_file_error(path_, errno);
    return -1;
  }
  // The order matters: where two writes overlap, the later one must be copied last. For a read of
  // 100 to 200 and a write of 100 bytes at 150, a is 150 and b is 200, so 50 bytes land at out +
  // 50.
  for (const Write& w : writes_) {
    const std::int64_t a = std::max<std::int64_t>(w.position, position);
    const std::int64_t b =
        std::min<std::int64_t>(w.position + static_cast<std::int64_t>(w.bytes.size()), end);
    if (a < b)
      std::memcpy(out + (a - position), w.bytes.data() + (a - w.position),
                  static_cast<std::size_t>(b - a));
  }
  if (end > disk_size_) {
    // A record may begin on disk and end in the tail, so only the part from disk_size_ on comes
    // from here.
    const std::int64_t a = std::max<std::int64_t>(position, disk_size_);
    std::memcpy(out + (a - position), tail_.data() + (a - disk_size_),
                static_cast<std::size_t>(end - a));
  }
  return 0;
}

int DataFile::mark_deleted(std::int32_t position, const FREE_SPACE_LIST* header) {
  if (!ensure_open()) return -1;
  // The flag is a 16-bit 1 with its low byte first. The record's length before it stays, as a
  // free-space slot is later checked against it.
  const std::uint8_t flag[2] = {1, 0};
  put(static_cast<std::int64_t>(position) + 2, flag, 2);
  if (header) {
    const auto h = header->encode();
    put(0, h.data(), h.size());
  }
  return 0;
}

int DataFile::load_free_space(FREE_SPACE_LIST& list) {
  list.clear();
  if (!ensure_open()) return 0;
  std::uint8_t h[kDataHeaderSize];
  errno = 0;
  // This reads the disk directly, so a header still waiting in writes_ is not seen here.
  const ssize_t r = ::pread(fd_, h, sizeof h, 0);
  if (r != static_cast<ssize_t>(sizeof h)) {
    report_file_error(path_, r < 0 ? errno : 0);
    return 0;
  }
  std::string problem = list.decode(h, disk_size_);
  // Space offered for reuse must be a deleted record of that length: a list that says otherwise
  // would let a new record overwrite a live one.
  for (int i = 0; problem.empty() && i < list.count(); ++i) {
    const FREE_SPACE_LIST::Slot& slot = list.slots()[static_cast<std::size_t>(i)];
    // Slots marked as taken offer no space, so their records are not checked.
    if (slot.taken) continue;
    std::uint8_t head[4];
    if (::pread(fd_, head, sizeof head, slot.position) != static_cast<ssize_t>(sizeof head) ||
        (head[0] | (head[1] << 8)) != slot.length || (head[2] | (head[3] << 8)) != 1)
      problem = "free-space slot " + std::to_string(i) + " is not a deleted record of its length";
  }
  if (!problem.empty()) {
    // After damage the caller gets an empty list, so new records go to the end of the file and no
    // doubtful space is reused.
    list.clear();
    report_damaged_file(path_, problem);
    return 0;
  }
  return 1;
}

int DataFile::save_free_space(const FREE_SPACE_LIST& list) {
  if (!ensure_open()) return 0;
  const auto h = list.encode();
  put(0, h.data(), h.size());
  return 1;
}

// Has to run before write_changes(), while the disk still holds the old bytes. Overlapping writes
// each record the same original content. The tail needs no region, since there was nothing there
// before.
bool DataFile::collect_old_regions(int file_number, std::vector<RollbackJournal::Region>& out) {
  for (const Write& w : writes_) {
    RollbackJournal::Region r{file_number, w.position, std::vector<std::uint8_t>(w.bytes.size())};
    errno = 0;
    if (::pread(fd_, r.old.data(), r.old.size(), w.position) !=
        static_cast<ssize_t>(r.old.size())) {
      report_file_error(path_, errno);
      return false;
    }
    out.push_back(std::move(r));
  }
  return true;
}

bool DataFile::write_changes() {
  // Kept in the order made, so that the newest bytes win where writes overlap.
  for (const Write& w : writes_)
    if (!io::write_at(fd_, w.position, w.bytes.data(), w.bytes.size())) {
      report_file_error(path_, errno);
      return false;
    }
  // The tail starts at the old end of the file. disk_size_ stays unchanged until
  // changes_written(), so a failure here leaves the border where it was.
  if (!tail_.empty() && !io::write_at(fd_, disk_size_, tail_.data(), tail_.size())) {
    report_file_error(path_, errno);
    return false;
  }
  return true;
}

void DataFile::changes_written() {
  for (const Write& w : writes_)
    forget_blocks(w.position, w.position + static_cast<std::int64_t>(w.bytes.size()));
  // Uses the old disk_size_, so this must come before the addition below. With 5000 bytes on disk,
  // block 1 may be cached with 904 bytes and would hide the new ones if it stayed.
  if (!tail_.empty())
    forget_blocks(disk_size_, disk_size_ + static_cast<std::int64_t>(tail_.size()));
  disk_size_ += static_cast<std::int64_t>(tail_.size());
  writes_.clear();
  tail_.clear();
}

// Call this after any rollback, since the size is taken from the file as it is now.
void DataFile::abandon_changes() {
  writes_.clear();
  tail_.clear();
  // A rollback may have put back bytes of blocks held here.
  blocks_.clear();
  block_order_.clear();
  next_block_ = 0;
  // A rollback may have cut the file back.
  struct stat st;
  if (fd_ >= 0 && ::fstat(fd_, &st) == 0) disk_size_ = st.st_size;
}

}  // namespace velmo::db
