// FREE_SPACE_LIST: the reusable space of a data file.
#include "app/db/free_space_list.h"

#include <algorithm>

#include "platform/byte_codec.h"
#include "platform/message_sink.h"

namespace velmo::db {

// The first count_ slots describe deleted records' space: give_back() adds to them and sorts by
// length, and take() scans them from the front. A slot that has been used is flagged and stays in
// place until give_back() overwrites it. encode() and decode() turn the list into the data file's
// header and back, and decode() accepts only a list whose free slots lie inside the file and do
// not overlap.
bool FREE_SPACE_LIST::take(int n, std::int32_t& position, int& length) {
  // The slots in use are sorted by length, so the first that fits is the best fit.
  for (int i = 0; i < count_; ++i) {
    Slot& s = slots_[static_cast<std::size_t>(i)];
    if (s.taken == 0 && s.length >= n) {
      s.taken = 1;
      position = s.position;
      length = s.length;
      // Only a slot at the end shortens the list. With lengths 30, 40 and 60, take(36) flags the
      // 40 and count_ stays 3; take(50) then uses the 60 and count_ drops to 2, the flagged 40
      // still counted.
      if (i == count_ - 1) --count_;
      return true;
    }
  }
  return false;
}

void FREE_SPACE_LIST::give_back(std::int32_t position, int length) {
  // A flagged slot is refilled before the list grows, so used slots do not crowd out new space.
  int at = -1;
  for (int i = 0; i < count_; ++i)
    if (slots_[static_cast<std::size_t>(i)].taken != 0) {
      at = i;
      break;
    }
  if (at < 0) {
    if (count_ >= kFreeSlots) return;
    at = count_++;
  }
  slots_[static_cast<std::size_t>(at)] = {position, static_cast<std::int16_t>(length), 0};
  std::stable_sort(slots_.begin(), slots_.begin() + count_,
                   [](const Slot& a, const Slot& b) { return a.length < b.length; });
}

std::vector<std::uint8_t> FREE_SPACE_LIST::encode() const {
  platform::ByteWriter w(kDataHeaderSize);
  w.i16(static_cast<std::int16_t>(count_));
  // All 20 slots are written, not just count_ of them, so the block is 2 + 20 * 8 = 162 bytes
  // whatever the list holds.
  for (const Slot& s : slots_) {
    w.i32(s.position);
    w.i16(s.length);
    w.i16(s.taken);
  }
  return w.take();
}

std::string FREE_SPACE_LIST::decode(std::span<const std::uint8_t> bytes, std::int64_t file_size) {
  clear();
  platform::ByteReader r(bytes);
  // Parsing goes into a local list that replaces *this only at the very end, so every error return
  // leaves the list as clear() made it.
  FREE_SPACE_LIST list;
  const int count = r.i16();
  for (Slot& s : list.slots_) {
    s.position = r.i32();
    s.length = r.i16();
    s.taken = r.i16();
  }
  if (!r.ok()) return "the free-space list is cut short";
  if (count < 0 || count > kFreeSlots)
    return platform::format("the free-space list claims %d slots", count);
  list.count_ = count;
  for (int i = 0; i < count; ++i) {
    const Slot& s = list.slots_[static_cast<std::size_t>(i)];
    if (s.taken != 0 && s.taken != 1)
      return platform::format("free-space slot %d has taken flag %d", i, s.taken);
    // take() skips flagged slots, so their position and length are never used and need not make
    // sense.
    if (s.taken != 0) continue;
    // The sum is made in 64 bits, as a position near the 32-bit limit would overflow. A slot at
    // 162 of length 30 needs a file of at least 192 bytes.
    if (s.position < kDataHeaderSize || s.length < kMinRecordLength ||
        s.length > kMaxRecordLength || static_cast<std::int64_t>(s.position) + s.length > file_size)
      return platform::format(
          "free-space slot %d (position %ld, length %d) is not space of the file", i,
          static_cast<long>(s.position), s.length);
  }
  // Two free slots over the same bytes would let two records share them.
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j) {
      // Ranges that merely touch are allowed: 162 with length 30 ends at 192, so a slot at 192
      // passes and one at 190 does not.
      const Slot& a = list.slots_[static_cast<std::size_t>(i)];
      const Slot& b = list.slots_[static_cast<std::size_t>(j)];
      if (a.taken == 0 && b.taken == 0 && a.position < b.position + b.length &&
          b.position < a.position + a.length)
        return platform::format("free-space slots %d and %d overlap", i, j);
    }
  *this = list;
  return {};
}

}  // namespace velmo::db
