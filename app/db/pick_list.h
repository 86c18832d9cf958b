// Pick lists: the blocks of names in the ".LST" files from which the name, country, state and
// location combo boxes are filled, and PICK_LIST, one block being built in memory.
//
// Pick-list block (blocks follow one another; a block's position is the file size before it
// was appended):
//   OFFSET  SIZE       CONTENT
//   0       2          count of names
//   2       2          width w of every slot: the longest name + 2
//   4       count * w  the names, each padded with blanks to w - 1 characters and ended by NUL
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::db {

inline constexpr int kBirthPickCapacity = 500;
inline constexpr int kLocationPickCapacity = 2200;
inline constexpr int kPickSlotSize = 52;
inline constexpr int kPickNameLimit = 77;  // longest name a block's reader takes

class PICK_LIST {
 public:
  explicit PICK_LIST(int capacity) : capacity_(capacity) {
    names_.reserve(static_cast<std::size_t>(capacity));
  }

  // Adds a name; a full list shows the "WARNING!!" box and drops it.
  void add(std::string_view name);
  void clear() {
    names_.clear();
    longest_ = 0;
  }

  int count() const { return static_cast<int>(names_.size()); }
  int capacity() const { return capacity_; }
  // The longest name's length + 1.
  int longest() const { return longest_; }
  const std::vector<std::string>& names() const { return names_; }

  // The block's bytes: count, width longest + 1, the padded names.
  std::vector<std::uint8_t> encode() const;

 private:
  int capacity_;
  int longest_ = 0;
  std::vector<std::string> names_;
};

// Appends the block at the end of an open pick-list file; its position, or -1 (reported with
// `path`).
std::int32_t write_pick_block(std::FILE* file, const std::string& path, const PICK_LIST& list);

// Reads the block at `position` of a pick-list file into `items` (emptied first): each name cut
// at its slot, at most 77 characters, without trailing blanks. 1, or 0 on a file error
// (reported with the path; `items` keeps the names read so far).
int read_pick_block(const std::string& path, std::int32_t position,
                    std::vector<std::string>& items);

}  // namespace velmo::db
