// The data file of a keyed database: records read and written one at a time, the file opened and
// closed around each, and its free-space list in the first 162 bytes (layout in
// free_space_list.h). Failures are reported with the file's path.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "app/db/free_space_list.h"

namespace velmo::db {

class DataFile {
 public:
  explicit DataFile(std::string path) : path_(std::move(path)) {}
  ~DataFile();
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  const std::string& path() const { return path_; }

  // Writes the record at `position`, or at the end when it is -1; the position written, or -1.
  // A free-space list given is written into the header in the same open, before the record.
  std::int32_t write_record(std::span<const std::uint8_t> bytes, std::int32_t position,
                            const FREE_SPACE_LIST* header = nullptr);
  // Reads `length` bytes at `position`; 0, or -1.
  int read_record(std::int32_t position, int length, std::uint8_t* out);
  // Sets a record's deleted flag (position + 2) to 1, then writes the free-space list if given.
  int mark_deleted(std::int32_t position, const FREE_SPACE_LIST* header = nullptr);
  // 1 when the list was read and is sound; 0 (reported) otherwise, the list then empty.
  int load_free_space(FREE_SPACE_LIST& list);
  int save_free_space(const FREE_SPACE_LIST& list);
  // A data file that does not exist gets its 162-byte header (no slots) before the first record.
  bool create_if_missing();

  // Keeps the file open from one record operation to the next instead of opening it for each;
  // only for measuring what the opening costs.
  void set_keep_open(bool keep);
  void close_kept();

 private:
  int open_for(bool write);
  void done(int fd);
  bool write_at(int fd, std::int64_t position, const void* data, std::size_t n);

  std::string path_;
  bool keep_open_ = false;
  int kept_fd_ = -1;
};

}  // namespace velmo::db
