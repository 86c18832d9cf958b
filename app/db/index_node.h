// INDEX_NODE and INDEX_ENTRY: the 512-byte node of a keyed index and the entries packed in it,
// and the 518-byte index header that holds the root.
//
// Index file:
//   OFFSET        SIZE  CONTENT
//   0             512   root node (INDEX_NODE below); its own-position field is 0
//   512           4     head of the free-node list: position of the first freed node, -1 none
//   516           2     tree height in levels, 1 for a tree that is only the root
//   518 + 512*k   512   further nodes
//
// INDEX_NODE (512 bytes):
//   OFFSET  SIZE  CONTENT
//   0       4     own position in the file; in a freed node the position of the next freed node
//   4       2     bytes of entries in use, 0..502
//   6       4     leftmost child (subtree of keys below the first entry); -1 in a leaf, -2 in a
//                 freed node
//   10      502   entries back to back in ascending key order; bytes after the last are junk
//
// INDEX_ENTRY (11 + key length bytes, at most 112):
//   OFFSET  SIZE        CONTENT
//   0       4           right child: subtree of keys between this entry and the next; -1 in a leaf
//   4       4           position of the record in the data file (pick-list index: of a block)
//   8       2           length of the record (pick-list index: -1)
//   10      key + 1     key text, ended by NUL
//
// All integers little-endian and signed. Within a node an entry is addressed by its byte offset
// from the start of the entry area; -1 means "before the first entry".
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace velmo::db {

inline constexpr int kNodeSize = 512;
inline constexpr int kNodeHeaderSize = 10;
inline constexpr int kNodeCapacity = 502;     // bytes of entries a node can hold
inline constexpr int kUnderFull = 251;        // a non-root node below this is under-full
inline constexpr int kIndexHeaderSize = 518;  // root + free-node head + height
inline constexpr int kEntryFixedSize = 11;    // entry without its key text
inline constexpr int kMaxEntrySize = 112;
inline constexpr std::int32_t kNoNode = -1;
inline constexpr std::int32_t kFreedNode = -2;

// One index entry in memory.
struct INDEX_ENTRY {
  std::int32_t right_child = kNoNode;
  std::int32_t record_position = -1;
  std::int16_t record_length = 0;
  std::string key;

  int size() const { return kEntryFixedSize + static_cast<int>(key.size()); }
};

// A node as its 512 bytes. Accessors assume the node passed validate(); the bytes of a node read
// from a file are checked by validate() before any other use.
class INDEX_NODE {
 public:
  INDEX_NODE() { bytes_.fill(0); }

  static INDEX_NODE empty(std::int32_t own_position);

  std::array<std::uint8_t, kNodeSize>& bytes() { return bytes_; }
  const std::array<std::uint8_t, kNodeSize>& bytes() const { return bytes_; }

  std::int32_t own_position() const { return get32(0); }
  void set_own_position(std::int32_t v) { put32(0, v); }
  int used() const { return get16u(4); }
  void set_used(int v) { put16(4, static_cast<std::uint16_t>(v)); }
  std::int32_t leftmost() const { return get32(6); }
  void set_leftmost(std::int32_t v) { put32(6, v); }
  bool is_leaf() const { return leftmost() == kNoNode; }

  // Entry fields at entry offset `off` (0 <= off < used()).
  std::int32_t right_at(int off) const { return get32(kNodeHeaderSize + off); }
  void set_right_at(int off, std::int32_t v) { put32(kNodeHeaderSize + off, v); }
  std::int32_t position_at(int off) const { return get32(kNodeHeaderSize + off + 4); }
  std::int16_t length_at(int off) const {
    return static_cast<std::int16_t>(get16u(kNodeHeaderSize + off + 8));
  }
  std::string_view key_at(int off) const;
  int entry_size_at(int off) const {
    return kEntryFixedSize + static_cast<int>(key_at(off).size());
  }
  INDEX_ENTRY entry_at(int off) const;

  // The child left of the entry after `off`: the leftmost child for -1, else the right child.
  std::int32_t child(int off) const { return off < 0 ? leftmost() : right_at(off); }
  // Offset of the entry after `off` (-1 gives 0); may equal used() (past the end).
  int next_offset(int off) const { return off < 0 ? 0 : off + entry_size_at(off); }
  // Offset of the entry before `off` (-1 when `off` is the first entry or -1).
  int previous_offset(int off) const;
  // Offset of the last entry, -1 when the node is empty.
  int last_offset() const { return previous_offset(used()); }

  // Opens a gap at `off` and writes the entry there; the caller has checked the room.
  void insert_at(int off, const INDEX_ENTRY& entry);
  void remove_at(int off);
  // Appends entries [from, to) of another node's entry area at the end of this one.
  void append_range(const INDEX_NODE& other, int from, int to);
  // Keeps only the entries before `off`.
  void truncate(int off) { set_used(off); }

  // Checks the node as read from a file at `position`: bytes in use, every entry within them
  // with a NUL-ended key of at most kMaxKeyLength bytes, and either all children -1 (a leaf) or
  // none of them. Returns an empty string when it is sound, else what is wrong.
  std::string validate(std::int32_t position) const;

 private:
  std::int32_t get32(int at) const {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes_[at]) |
                                     (static_cast<std::uint32_t>(bytes_[at + 1]) << 8) |
                                     (static_cast<std::uint32_t>(bytes_[at + 2]) << 16) |
                                     (static_cast<std::uint32_t>(bytes_[at + 3]) << 24));
  }
  std::uint16_t get16u(int at) const {
    return static_cast<std::uint16_t>(bytes_[at] | (bytes_[at + 1] << 8));
  }
  void put32(int at, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
  }
  void put16(int at, std::uint16_t v) {
    bytes_[at] = static_cast<std::uint8_t>(v);
    bytes_[at + 1] = static_cast<std::uint8_t>(v >> 8);
  }

  std::array<std::uint8_t, kNodeSize> bytes_;
};

// True for a position where a node other than the root can lie in a file of `file_size` bytes.
inline bool is_node_position(std::int64_t position, std::int64_t file_size) {
  return position >= kIndexHeaderSize && (position - kIndexHeaderSize) % kNodeSize == 0 &&
         position + kNodeSize <= file_size;
}

}  // namespace velmo::db
