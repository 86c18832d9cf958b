// FREE_SPACE_LIST: the space of deleted records that a data file offers for reuse, kept in the
// first 162 bytes of the data file.
//
// Data file:
//   OFFSET  SIZE     CONTENT
//   0       2        slots in use, 0..20
//   2       20 * 8   slots: record position (32-bit), length (16-bit), taken flag (16-bit: 0 free
//                    space, 1 the slot no longer describes free space)
//   162     ...      records back to back
//
// Record (30..254 bytes, always even):
//   OFFSET  SIZE  CONTENT
//   0       2     length of the record including this header
//   2       2     deleted flag: 0 live, 1 deleted
//   4       ...   payload, then zeros up to the length
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velmo::db {

inline constexpr int kFreeSlots = 20;
inline constexpr int kDataHeaderSize = 162;
inline constexpr int kMinRecordLength = 30;
inline constexpr int kMaxRecordLength = 254;

class FREE_SPACE_LIST {
 public:
  struct Slot {
    std::int32_t position = 0;
    std::int16_t length = 0;
    std::int16_t taken = 0;
  };

  // Takes the best-fitting free space for a record of n bytes: the slot's position and its
  // length (which may exceed n); false when none fits.
  bool take(int n, std::int32_t& position, int& length);
  // Offers the space of a deleted record for reuse; forgotten when all 20 slots hold free space.
  void give_back(std::int32_t position, int length);
  void clear() { *this = FREE_SPACE_LIST{}; }

  int count() const { return count_; }
  bool operator==(const FREE_SPACE_LIST& o) const {
    if (count_ != o.count_) return false;
    for (int i = 0; i < count_; ++i) {
      const Slot& a = slots_[static_cast<std::size_t>(i)];
      const Slot& b = o.slots_[static_cast<std::size_t>(i)];
      if (a.position != b.position || a.length != b.length || a.taken != b.taken) return false;
    }
    return true;
  }
  const std::array<Slot, kFreeSlots>& slots() const { return slots_; }

  std::vector<std::uint8_t> encode() const;
  // Reads bytes 0..161 of a data file of `file_size` bytes; an empty string when they are sound,
  // else what is wrong (the list is then left empty).
  std::string decode(std::span<const std::uint8_t> bytes, std::int64_t file_size);

 private:
  int count_ = 0;
  std::array<Slot, kFreeSlots> slots_{};
};

}  // namespace velmo::db
