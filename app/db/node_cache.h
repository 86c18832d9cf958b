// NODE_CACHE: the nodes read from the index files, shared by every open index and known by their
// file (the KEYED_INDEX that owns them) and position. It holds only nodes as they stand on disk;
// a change's nodes wait in their index until the change is written. When full, the node that
// came in first leaves. The roots never go through the cache.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "app/db/index_node.h"

namespace velmo::db {

class KEYED_INDEX;

class NODE_CACHE {
 public:
  // 16,384 nodes (8 MiB): the whole index of some 150,000 persons.
  static constexpr int kSlots = 16384;

  // The cache, allocated on first use; nullptr (after the out-of-memory report) when the memory
  // cannot be had.
  static NODE_CACHE* get();
  // Frees the cache; the next use allocates it again.
  static void release();
  static bool allocated();

  // The cached node, or nullptr. Valid until the next put().
  const INDEX_NODE* find(const KEYED_INDEX* owner, std::int32_t position) const;
  const INDEX_NODE& put(const KEYED_INDEX* owner, std::int32_t position, const INDEX_NODE& node);
  void drop(const KEYED_INDEX* owner, std::int32_t position);
  // Forgets every node of one file.
  void forget(const KEYED_INDEX* owner);
  std::size_t size() const { return nodes_.size(); }

 private:
  struct Key {
    const KEYED_INDEX* owner;
    std::int32_t position;
    bool operator==(const Key& o) const { return owner == o.owner && position == o.position; }
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      return std::hash<const void*>()(k.owner) ^
             (static_cast<std::size_t>(k.position) * 0x9E3779B97F4A7C15ull);
    }
  };
  NODE_CACHE() = default;

  std::unordered_map<Key, INDEX_NODE, KeyHash> nodes_;
  std::vector<Key> order_;  // ring of the keys in the order they came in
  std::size_t next_ = 0;
};

}  // namespace velmo::db
