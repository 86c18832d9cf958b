// The data file of a keyed database: records read and written one at a time, and its
// free-space list in the first 162 bytes (layout in free_space_list.h). The file stays open while
// the database is open. What an operation writes waits in memory until the database writes its
// change under the journal (write_changes) or gives it up (abandon_changes); reads see it.
// Failures are reported with the file's path.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/db/free_space_list.h"
#include "app/db/rollback_journal.h"

namespace velmo::db {

class DataFile {
 public:
  explicit DataFile(std::string path) : path_(std::move(path)) {}
  ~DataFile();
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  const std::string& path() const { return path_; }

  // Opens the file for reading and writing, first giving a file that does not exist its
  // 162-byte header (no slots); false when that fails (reported).
  bool open();
  void close();
  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // Writes the record at `position`, or at the end when it is -1; the position written, or -1.
  // A free-space list given goes into the header as well.
  std::int32_t write_record(std::span<const std::uint8_t> bytes, std::int32_t position,
                            const FREE_SPACE_LIST* header = nullptr);
  // Reads `length` bytes at `position`; 0, or -1.
  int read_record(std::int32_t position, int length, std::uint8_t* out);
  // Sets a record's deleted flag (position + 2) to 1, and writes the free-space list if given.
  int mark_deleted(std::int32_t position, const FREE_SPACE_LIST* header = nullptr);
  // 1 when the list was read and is sound; 0 (reported) otherwise, the list then empty.
  int load_free_space(FREE_SPACE_LIST& list);
  int save_free_space(const FREE_SPACE_LIST& list);

  // The size with what waits to be written, and as on disk.
  std::int64_t size() const { return disk_size_ + static_cast<std::int64_t>(tail_.size()); }
  std::int64_t disk_size() const { return disk_size_; }
  bool has_changes() const { return !writes_.empty() || !tail_.empty(); }
  bool collect_old_regions(int file_number, std::vector<RollbackJournal::Region>& out);
  bool write_changes();
  void changes_written();
  void abandon_changes();

 private:
  struct Write {
    std::int64_t position;
    std::vector<std::uint8_t> bytes;
  };
  bool ensure_open();
  // Reads bytes as on disk through the block cache; false (errno set) on a short read.
  bool read_disk(std::int64_t position, std::size_t n, std::uint8_t* out);
  void forget_blocks(std::int64_t from, std::int64_t to);
  void put(std::int64_t position, const std::uint8_t* data, std::size_t n);

  std::string path_;
  int fd_ = -1;
  std::int64_t disk_size_ = 0;
  std::vector<Write> writes_;       // inside the file as on disk, in the order made
  std::vector<std::uint8_t> tail_;  // beyond it
  // Blocks of the file as on disk that reads met: 4,096 of 4 KiB (16 MiB), the oldest leaving
  // first, so that gets and scans of a database read from memory.
  static constexpr std::int64_t kBlock = 4096;
  static constexpr std::size_t kBlocks = 4096;
  std::unordered_map<std::int64_t, std::vector<std::uint8_t>> blocks_;
  std::vector<std::int64_t> block_order_;
  std::size_t next_block_ = 0;
};

}  // namespace velmo::db
