// INDEX_NODE and INDEX_ENTRY: the 512-byte node of a keyed index and its entries.
#include "app/db/index_node.h"

#include "app/db/key_compare.h"
#include "platform/message_sink.h"

namespace velmo::db {

// Packs entries back to back in a node's byte area and reads them out again, each addressed by its
// byte offset. Entries vary in length, so an offset is found by walking from the first entry, and
// adding or removing one shifts the bytes behind it and changes used(). A node read from a file
// has to pass validate() before the other methods can rely on its lengths.
INDEX_NODE INDEX_NODE::empty(std::int32_t own_position) {
  INDEX_NODE node;
  node.set_own_position(own_position);
  node.set_used(0);
  node.set_leftmost(kNoNode);
  return node;
}

std::string_view INDEX_NODE::key_at(int off) const {
  // validate() guarantees an entry here with its NUL; the checks only keep a node that was not
  // validated from being read outside its 512 bytes.
  const int limit = used() < kNodeCapacity ? used() : kNodeCapacity;
  if (off < 0 || off + 10 >= limit) return {};
  const auto* start = reinterpret_cast<const char*>(bytes_.data() + kNodeHeaderSize + off + 10);
  const auto* end = reinterpret_cast<const char*>(bytes_.data() + kNodeHeaderSize + limit);
  const void* nul = std::memchr(start, 0, static_cast<std::size_t>(end - start));
  // Without a NUL the key ends at the limit, so the view still stays inside the node.
  return std::string_view(start, nul ? static_cast<const char*>(nul) - start : end - start);
}

INDEX_ENTRY INDEX_NODE::entry_at(int off) const {
  INDEX_ENTRY e;
  e.right_child = right_at(off);
  e.record_position = position_at(off);
  e.record_length = length_at(off);
  e.key = std::string(key_at(off));
  return e;
}

// Entries hold no link backwards, so this walks from the first one. With entries at 0, 13 and 28,
// offset 28 gives 13 and offset 0 gives -1.
int INDEX_NODE::previous_offset(int off) const {
  int prev = -1;
  for (int o = 0; o < off && o < used(); o = next_offset(o)) prev = o;
  return prev;
}

void INDEX_NODE::insert_at(int off, const INDEX_ENTRY& entry) {
  const int size = entry.size();
  std::uint8_t* area = bytes_.data() + kNodeHeaderSize;
  // The ranges overlap, hence memmove. With 30 bytes used, a 15-byte entry put at 13 moves 17
  // bytes up to 28, and used() becomes 45.
  std::memmove(area + off + size, area + off, static_cast<std::size_t>(used() - off));
  set_used(used() + size);
  put32(kNodeHeaderSize + off, entry.right_child);
  put32(kNodeHeaderSize + off + 4, entry.record_position);
  put16(kNodeHeaderSize + off + 8, static_cast<std::uint16_t>(entry.record_length));
  std::memcpy(area + off + 10, entry.key.data(), entry.key.size());
  area[off + 10 + entry.key.size()] = 0;
}

void INDEX_NODE::remove_at(int off) {
  // The size is read from the key text, so it must be taken before the bytes move.
  const int size = entry_size_at(off);
  std::uint8_t* area = bytes_.data() + kNodeHeaderSize;
  std::memmove(area + off, area + off + size, static_cast<std::size_t>(used() - off - size));
  set_used(used() - size);
}

// Both bounds must be entry boundaries of the other node, and the caller must have checked that
// the range fits here.
void INDEX_NODE::append_range(const INDEX_NODE& other, int from, int to) {
  std::memcpy(bytes_.data() + kNodeHeaderSize + used(),
              other.bytes_.data() + kNodeHeaderSize + from, static_cast<std::size_t>(to - from));
  set_used(used() + to - from);
}

std::string INDEX_NODE::validate(std::int32_t position) const {
  const int n = used();
  if (n > kNodeCapacity)
    return platform::format("node at %ld uses %d bytes of entries, more than 502",
                            static_cast<long>(position), n);
  const std::int32_t left = leftmost();
  if (left == kFreedNode)
    return platform::format("node at %ld is a freed node", static_cast<long>(position));
  const bool leaf = left == kNoNode;
  int off = 0;
  while (off < n) {
    // The fixed 11 bytes include the NUL, so past this check at least one key byte can be
    // searched.
    if (off + kEntryFixedSize > n)
      return platform::format("node at %ld: entry at %d runs past the bytes in use",
                              static_cast<long>(position), off);
    const auto* key = bytes_.data() + kNodeHeaderSize + off + 10;
    const void* nul = std::memchr(key, 0, static_cast<std::size_t>(n - off - 10));
    if (!nul)
      return platform::format("node at %ld: key at %d has no end", static_cast<long>(position),
                              off);
    const auto key_len = static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - key);
    if (key_len > kMaxKeyLength)
      return platform::format("node at %ld: key at %d longer than 101 bytes",
                              static_cast<long>(position), off);
    // The leftmost child decides whether the node is a leaf; each entry must agree with it.
    const bool child_leaf = right_at(off) == kNoNode;
    if (child_leaf != leaf)
      return platform::format("node at %ld: entry at %d mixes leaf and inner children",
                              static_cast<long>(position), off);
    off += kEntryFixedSize + static_cast<int>(key_len);
  }
  return {};
}

}  // namespace velmo::db
