// KEYED_INDEX: one open index file, a B-tree of 512-byte nodes with variable-length keys that
// maps a text key to a record's position and length (or, in the location pick-list index, to the
// position of a list block). Nodes read from the file pass through the shared NODE_CACHE; the nodes
// and the header an operation changes wait in memory until they are written: at the end of each
// operation, or, for an index that belongs to a database with a rollback journal, when the
// database commits its change (write_changes) or gives it up (abandon_changes). Results are the
// system's: 1 done, 0 not found or refused, -1 failure (already reported with the file's path),
// -2 past either end.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/db/index_node.h"
#include "app/db/rollback_journal.h"

namespace velmo::db {

class KEYED_INDEX {
 public:
  // Levels the path stack can hold. The system's own files stay far below this depth; 32-bit
  // node positions limit a file to fewer nodes than a tree this deep would need.
  static constexpr int kMaxLevels = 16;

  KEYED_INDEX() = default;
  ~KEYED_INDEX();
  KEYED_INDEX(const KEYED_INDEX&) = delete;
  KEYED_INDEX& operator=(const KEYED_INDEX&) = delete;

  // `prepare`, when given, runs with the locked file before its header is read (the database's
  // journal is rolled back there); false fails the open.
  std::int16_t open(const std::string& path, bool duplicates_allowed,
                    const std::function<bool(int fd)>& prepare = {});
  // Creates or truncates the file and writes an empty tree: an empty root, no free nodes, height 1.
  std::int16_t create(const std::string& path, bool duplicates_allowed);
  // Writes what is still waiting (unless it belongs to a change of the database's) and closes.
  std::int16_t close();

  // Builds the tree of an empty index from entries in ascending key order, nodes filled to
  // `fill` bytes, bottom level first; the entries' right children are overwritten.
  std::int16_t bulk_load(std::vector<INDEX_ENTRY>& sorted, int fill = 440);

  // The changes of a database's operation: kept in memory while `hold` is set, until the
  // database writes them under its journal or gives them up.
  void hold_changes(bool hold) { hold_ = hold; }
  bool has_changes() const;
  // The old bytes of every region of the file the waiting changes overwrite; false (reported)
  // when they cannot be read.
  bool collect_old_regions(int file_number, std::vector<RollbackJournal::Region>& out);
  // Writes the waiting nodes and the header; false (reported) on failure. changes_written()
  // then makes them the state on disk; abandon_changes() forgets them instead (after a rollback
  // of the file, or before anything was written).
  bool write_changes();
  void changes_written();
  void abandon_changes();
  // The size of the file as on disk (without nodes that wait to be written).
  std::int64_t disk_size() const { return disk_size_; }
  int fd() const { return fd_; }

  // Finds the first entry met on the way down whose key begins with the entry's key (the prefix
  // rule) and copies it, key included, over the argument.
  std::int16_t find(INDEX_ENTRY& entry);
  // As find, but an entry whose key equals the search key wins over longer keys that only begin
  // with it.
  std::int16_t find_preferring_exact(INDEX_ENTRY& entry);
  // Inserts; refused (0) when a stored key begins with the new key and duplicates are off.
  std::int16_t insert(const INDEX_ENTRY& entry);
  // Inserts; refused only when the very key is stored (used when records are taken from a data
  // file, so that a name that begins another name keeps its entry whatever the file's order).
  std::int16_t insert_unique(const INDEX_ENTRY& entry);
  // Deletes the entry with this key (and, with duplicates, this record position).
  std::int16_t remove(const INDEX_ENTRY& entry);

  std::int16_t first();
  std::int16_t last();
  std::int16_t next(INDEX_ENTRY& entry);
  std::int16_t previous(INDEX_ENTRY& entry);
  // Positions before the first entry whose key is not below `key`, so that next() returns it.
  std::int16_t seek(std::string_view key);

  bool is_open() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }
  bool duplicates_allowed() const { return duplicates_; }
  int height() const { return height_; }
  std::int32_t free_head() const { return free_head_; }
  std::int64_t file_size() const { return file_size_; }
  const INDEX_NODE& root() const { return root_; }
  int current_level() const { return level_; }
  // Reads one node (through the cache) for checks of the tree; -1 when it cannot be read or is
  // damaged (reported).
  std::int16_t read_node(std::int32_t position, INDEX_NODE& node);
  // A freed node's link and marker, for checks of the free-node list.
  std::int16_t read_free_link(std::int32_t position, std::int32_t& next, std::int32_t& marker);

 private:
  struct Failure {};  // unwinds to the public operation after the failure was reported
  struct Level {
    std::int32_t node = 0;
    int offset = -1;
  };
  enum class Match { kPrefix, kExact, kLowerBound };

  [[noreturn]] void fail_errno(int error_number);
  [[noreturn]] void fail_damaged(const std::string& detail);
  [[noreturn]] void fail_silent() { throw Failure{}; }

  // Runs a public operation: a failure inside unwinds here and gives -1; an operation on an
  // index that is not held writes its changes at its end.
  template <class F>
  std::int16_t guarded(F&& operation);
  void read_raw(std::int64_t position, void* out, std::size_t n);
  void write_raw(std::int64_t position, const void* data, std::size_t n);
  std::vector<std::uint8_t> header_bytes(const INDEX_NODE& root, std::int32_t free_head,
                                         int height) const;
  bool header_changed() const;
  void check_node(const INDEX_NODE& node, std::int32_t position) const;
  // The level below `level` on a way down: a tree deeper than its height is damaged.
  int level_below(int level);
  // A freed node's link (the next freed node) and its marker (-2 in a freed node).
  void free_link(std::int32_t position, std::int32_t& next, std::int32_t& marker);

  // The node at a position, through the cache; the reference is valid until the next cache use.
  const INDEX_NODE& node_ref(std::int32_t position);
  const INDEX_NODE& node_at_level(int level) {
    return level == 0 ? root_ : node_ref(stack_[level].node);
  }
  // Puts a changed node back: the root into memory, any other among the waiting changes.
  void store(const INDEX_NODE& node);
  void write_new_node(std::int32_t position, const INDEX_NODE& node);
  std::int32_t allocate_node();
  void free_node(std::int32_t position, INDEX_NODE node);

  // Descends from the root filling the path stack; stops at an equal entry when stop_at_equal.
  // Returns whether an equal entry was met; `found` receives it.
  bool descend(std::string_view key, Match match, bool stop_at_equal, INDEX_ENTRY* found);
  std::int16_t insert_with(const INDEX_ENTRY& entry, Match match);
  // Inserts x after the remembered offset of `level`, splitting upwards as needed; returns the
  // level that `level` has afterwards (one more when the root split). The path stack then leads
  // through the inserted entry at that level.
  int insert_at(int level, INDEX_ENTRY x);
  // Rebalances the under-full node at `level` with a sibling; true when two nodes merged, with
  // the offset of the parent's separator that must go next.
  bool rebalance(int level, int& separator_offset);
  void count_step();
  void reset_steps() { steps_ = 0; }

  int fd_ = -1;
  std::string path_;
  bool duplicates_ = false;
  int level_ = 0;
  std::array<Level, kMaxLevels> stack_{};
  bool position_valid_ = false;
  INDEX_NODE root_;
  std::int32_t free_head_ = -1;
  int height_ = 1;
  std::int64_t file_size_ = 0;
  // The header and size as on disk, and the nodes changed since.
  INDEX_NODE disk_root_;
  std::int32_t disk_free_head_ = -1;
  int disk_height_ = 1;
  std::int64_t disk_size_ = 0;
  std::unordered_map<std::int32_t, INDEX_NODE> pending_;
  bool hold_ = false;
  std::int64_t steps_ = 0;  // next/previous steps since the last positioning, bounded by the file
};

}  // namespace velmo::db
