// NODE_CACHE: the four node slots shared by every open index file. A node is known by its file
// (the KEYED_INDEX that owns it) and its position; slots are reused round-robin, a dirty one being
// written to its own file first. The roots never go through the cache.
#pragma once

#include <array>
#include <cstdint>

#include "app/db/index_node.h"

namespace velmo::db {

class KEYED_INDEX;

class NODE_CACHE {
 public:
  static constexpr int kSlots = 4;

  struct Slot {
    bool dirty = false;
    KEYED_INDEX* owner = nullptr;
    std::int32_t position = -1;  // -1: empty
    INDEX_NODE node;
  };

  // The cache, allocated zero-filled on first use; nullptr (after the out-of-memory report) when
  // the memory cannot be had.
  static NODE_CACHE* get();
  // Writes back every dirty slot and frees the cache; the next use allocates it again. False when
  // a write-back failed (reported with that file's path).
  static bool release();
  static bool allocated();

  Slot* find(const KEYED_INDEX* owner, std::int32_t position);
  // The next slot in round-robin order, emptied: a dirty node in it is written back first.
  // nullptr when that write failed (already reported).
  Slot* take_next();
  // Empties the slot of one node without writing it (a freed node).
  void drop(const KEYED_INDEX* owner, std::int32_t position);
  // Writes back the dirty slots of one file; false on the first failure.
  bool flush(const KEYED_INDEX* owner);
  // Empties every slot of one file without writing.
  void forget(const KEYED_INDEX* owner);

  const std::array<Slot, kSlots>& slots() const { return slots_; }

 private:
  NODE_CACHE() = default;
  bool write_back(Slot& slot);

  std::array<Slot, kSlots> slots_{};
  int last_ = kSlots - 1;  // the slot used last; the first take is slot 0
};

}  // namespace velmo::db
