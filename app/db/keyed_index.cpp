// KEYED_INDEX: the B-tree index file of a keyed database.
#include "app/db/keyed_index.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "app/db/db_io.h"
#include "app/db/db_messages.h"
#include "app/db/key_compare.h"
#include "app/db/node_cache.h"
#include "platform/byte_codec.h"
#include "platform/message_sink.h"

namespace velmo::db {
namespace {

// The offset of the last entry that starts before half the bytes in use plus 4.
int split_point(const INDEX_NODE& node) {
  // With 500 bytes in use and entries of 20 bytes, half is 254, so the result is 240: 240 bytes
  // stay left of the entry at 240 and 240 bytes remain after it. An empty node gives 0.
  const int half = node.used() / 2 + 4;
  int sp = 0;
  for (int off = 0; off < node.used() && off < half; off = node.next_offset(off)) sp = off;
  return sp;
}

std::string at(std::int64_t position) {
  return std::to_string(position);
}

}  // namespace

KEYED_INDEX::~KEYED_INDEX() {
  // Closing here also writes changes that are still waiting, unless they are held; a failure at
  // this point is reported but cannot be returned.
  if (is_open()) close();
}

// ---------------------------------------------------------------- file access and failures

void KEYED_INDEX::fail_errno(int error_number) {
  // The fail functions report first and then throw Failure, which guarded() turns into -1. They do
  // not return, so the code after a call can rely on the check having passed.
  report_file_error(path_, error_number);
  throw Failure{};
}

void KEYED_INDEX::fail_damaged(const std::string& detail) {
  report_damaged_file(path_, detail);
  throw Failure{};
}

template <class F>
std::int16_t KEYED_INDEX::guarded(F&& operation) {
  // Runs one public operation as a unit. Outside a hold its changes go to disk before it returns,
  // and a failure puts the state in memory back to the last one written. During a hold the changes
  // stay in pending_ even after a failure, and whoever holds must write or abandon them.
  // Operations nest: next() calls first() and last(), which are guarded themselves.
  if (!is_open()) return -1;
  try {
    const std::int16_t r = operation();
    if (!hold_ && has_changes()) {
      if (!write_changes()) {
        abandon_changes();
        position_valid_ = false;
        return -1;
      }
      // Without this step the nodes would stay in pending_, and the next guarded operation would
      // write them again.
      changes_written();
    }
    return r;
  } catch (const Failure&) {
    position_valid_ = false;
    if (!hold_) abandon_changes();
    return -1;
  }
}

void KEYED_INDEX::read_raw(std::int64_t position, void* out, std::size_t n) {
  errno = 0;
  const ssize_t r = ::pread(fd_, out, n, static_cast<off_t>(position));
  if (r < 0) fail_errno(errno);
  // A read that ends early sets no errno, so 0 is passed on in place of an error number.
  if (static_cast<std::size_t>(r) != n) fail_errno(0);
}

void KEYED_INDEX::write_raw(std::int64_t position, const void* data, std::size_t n) {
  errno = 0;
  // errno is cleared beforehand so that a write that fell short without an error can be told
  // apart; it is reported as a full disk.
  if (!io::write_at(fd_, position, data, n)) fail_errno(errno ? errno : ENOSPC);
}

std::vector<std::uint8_t> KEYED_INDEX::header_bytes(const INDEX_NODE& root, std::int32_t free_head,
                                                    int height) const {
  // The header is the root node followed by the free-node head (4 bytes) and the height (2 bytes).
  // The root therefore has no node position of its own beyond 0 and is written together with these
  // two fields.
  platform::ByteWriter w(kIndexHeaderSize);
  w.bytes(root.bytes().data(), kNodeSize);
  w.i32(free_head);
  w.i16(static_cast<std::int16_t>(height));
  return w.take();
}

bool KEYED_INDEX::header_changed() const {
  // Compares values with the copies last read or written instead of keeping a flag, so a change
  // that was undone in memory costs no write.
  return free_head_ != disk_free_head_ || height_ != disk_height_ ||
         root_.bytes() != disk_root_.bytes();
}

void KEYED_INDEX::check_node(const INDEX_NODE& node, std::int32_t position) const {
  auto damaged = [&](const std::string& what) {
    report_damaged_file(path_, what);
    throw Failure{};
  };
  // Runs on the root at open and on nodes as they come from the file; those found in pending_ or
  // the cache are not checked again. A freed node holds a free-list link in this field, so a tree
  // that leads to one normally fails here.
  if (node.own_position() != position)
    damaged("node at " + at(position) + " names itself " + at(node.own_position()));
  std::string problem = node.validate(position);
  if (!problem.empty()) damaged(problem);
  if (node.is_leaf()) return;
  if (!is_node_position(node.leftmost(), file_size_))
    damaged("node at " + at(position) + ": leftmost child " + at(node.leftmost()) +
            " is not a node of the file");
  for (int off = 0; off < node.used(); off = node.next_offset(off))
    if (!is_node_position(node.right_at(off), file_size_))
      damaged("node at " + at(position) + ": child " + at(node.right_at(off)) +
              " is not a node of the file");
}

int KEYED_INDEX::level_below(int level) {
  // Levels index stack_, and open() limits height_ to kMaxLevels, so this check keeps a descent
  // inside the stack. It also ends a descent through children that form a loop.
  if (level + 1 >= height_) fail_damaged("the tree is deeper than its height");
  return level + 1;
}

// ---------------------------------------------------------------- nodes and the cache

const INDEX_NODE& KEYED_INDEX::node_ref(std::int32_t position) {
  if (!is_node_position(position, file_size_))
    fail_damaged("child position " + at(position) + " is not a node of the file");
  // pending_ must be asked before the cache: until changes_written() the cache and the file still
  // hold the node as it was before the change. The result refers to the stored node, so code that
  // edits a node takes a copy and hands it to store().
  const auto waiting = pending_.find(position);
  if (waiting != pending_.end()) {
    if (waiting->second.leftmost() == kFreedNode)
      fail_damaged("the tree reaches the freed node at " + at(position));
    return waiting->second;
  }
  NODE_CACHE* cache = NODE_CACHE::get();
  if (!cache) fail_silent();
  if (const INDEX_NODE* n = cache->find(this, position)) return *n;
  INDEX_NODE node;
  read_raw(position, node.bytes().data(), kNodeSize);
  check_node(node, position);
  return cache->put(this, position, node);
}

void KEYED_INDEX::store(const INDEX_NODE& node) {
  const std::int32_t position = node.own_position();
  // Position 0 is the root, which lives in root_ and goes to disk with the header. The node's own
  // position decides where it is kept, so it must be set before the call.
  if (position == 0) {
    root_ = node;
    return;
  }
  pending_[position] = node;
}

void KEYED_INDEX::write_new_node(std::int32_t position, const INDEX_NODE& node) {
  pending_[position] = node;
}

void KEYED_INDEX::free_link(std::int32_t position, std::int32_t& next, std::int32_t& marker) {
  if (!is_node_position(position, file_size_))
    fail_damaged("free-node list points to " + at(position) + ", outside the nodes of the file");
  // A freed node keeps the node layout: the first field holds the next free position instead of
  // its own, and the leftmost child holds kFreedNode. The two bytes between them are skipped. A
  // node freed by the running operation is found in pending_, since the file still has its old
  // contents.
  std::uint8_t link[10];
  const auto waiting = pending_.find(position);
  if (waiting != pending_.end())
    std::memcpy(link, waiting->second.bytes().data(), sizeof link);
  else
    read_raw(position, link, sizeof link);
  platform::ByteReader r(link, sizeof link);
  next = r.i32();
  r.skip(2);
  marker = r.i32();
}

std::int32_t KEYED_INDEX::allocate_node() {
  if (free_head_ != kNoNode) {
    const std::int32_t position = free_head_;
    std::int32_t next = 0;
    std::int32_t marker = 0;
    free_link(position, next, marker);
    if (marker != kFreedNode)
      fail_damaged("free-node list reaches the node in use at " + at(position));
    // The cached copy must go, because the position is about to hold a different node. The caller
    // has to store that node before anything reads the position again.
    if (NODE_CACHE::allocated()) NODE_CACHE::get()->drop(this, position);
    free_head_ = next;
    return position;
  }
  // Positions are 32-bit, so the file may not grow past INT32_MAX. Growth is noted in file_size_
  // alone; disk_size_ keeps the old end, to which abandon_changes() returns.
  if (file_size_ + kNodeSize > INT32_MAX) fail_errno(EFBIG);
  const auto position = static_cast<std::int32_t>(file_size_);
  file_size_ += kNodeSize;
  return position;
}

void KEYED_INDEX::free_node(std::int32_t position, INDEX_NODE node) {
  // Pushes the node on the front of the free list. If the head is 518 and the node at 1030 is
  // freed, 1030 gets the link 518 and becomes the head, so the next allocate_node() hands out
  // 1030.
  node.set_own_position(free_head_);
  node.set_leftmost(kFreedNode);
  if (NODE_CACHE::allocated()) NODE_CACHE::get()->drop(this, position);
  pending_[position] = node;
  free_head_ = position;
}

void KEYED_INDEX::count_step() {
  // A damaged file whose children share subtrees could make a walk visit entries without end;
  // no sound tree has more entries than its nodes can hold.
  const std::int64_t nodes = (file_size_ - kIndexHeaderSize) / kNodeSize + 1;
  // next() and previous() share this count, and descend(), first() and last() start it again. Code
  // that steps through a tree in some new way has to call one of these first.
  if (++steps_ > nodes * (kNodeCapacity / kEntryFixedSize) * 4 + 64)
    fail_damaged("a walk through the index does not end");
}

// ---------------------------------------------------------------- the changes of an operation

bool KEYED_INDEX::has_changes() const {
  return !pending_.empty() || header_changed();
}

bool KEYED_INDEX::collect_old_regions(int file_number, std::vector<RollbackJournal::Region>& out) {
  // Must run before write_changes(), since it gathers the bytes that the writes will replace. The
  // old header is built from the disk copies and needs no read.
  if (header_changed())
    out.push_back({file_number, 0, header_bytes(disk_root_, disk_free_head_, disk_height_)});
  const NODE_CACHE* cache = NODE_CACHE::allocated() ? NODE_CACHE::get() : nullptr;
  for (const auto& [position, node] : pending_) {
    if (position + kNodeSize > disk_size_) continue;  // beyond the old end: cut off on rollback
    RollbackJournal::Region r{file_number, position, std::vector<std::uint8_t>(kNodeSize)};
    // The cache can supply the old bytes because changed nodes enter it in changes_written(),
    // after the writes. Nodes freed or reused in this change were dropped from it and are read
    // from the file.
    if (const INDEX_NODE* n = cache ? cache->find(this, position) : nullptr) {
      std::memcpy(r.old.data(), n->bytes().data(), kNodeSize);
    } else {
      errno = 0;
      if (::pread(fd_, r.old.data(), kNodeSize, position) != kNodeSize) {
        report_file_error(path_, errno);
        return false;
      }
    }
    out.push_back(std::move(r));
  }
  return true;
}

bool KEYED_INDEX::write_changes() {
  try {
    // Nodes in file order, runs of neighbours in one write.
    std::vector<std::int32_t> positions;
    // Positions 518, 1030 and 2054 give two writes: the first two nodes touch and go out as 1024
    // bytes, the third starts a new run. A run that has reached 1 MiB is written out before the
    // next node is added.
    positions.reserve(pending_.size());
    for (const auto& p : pending_) positions.push_back(p.first);
    std::sort(positions.begin(), positions.end());
    std::vector<std::uint8_t> run;
    std::int64_t run_start = -1;
    auto flush = [&] {
      if (!run.empty()) write_raw(run_start, run.data(), run.size());
      run.clear();
    };
    for (std::int32_t p : positions) {
      if (run.empty() || run_start + static_cast<std::int64_t>(run.size()) != p ||
          run.size() >= (1u << 20)) {
        flush();
        run_start = p;
      }
      const auto& bytes = pending_[p].bytes();
      run.insert(run.end(), bytes.begin(), bytes.end());
    }
    flush();
    // The header goes last, after the nodes it leads to. pending_ is left as it is here;
    // changes_written() or abandon_changes() must follow to settle it.
    if (header_changed()) {
      const auto h = header_bytes(root_, free_head_, height_);
      write_raw(0, h.data(), h.size());
    }
    return true;
  } catch (const Failure&) {
    return false;
  }
}

void KEYED_INDEX::changes_written() {
  NODE_CACHE* cache = NODE_CACHE::get();
  for (const auto& [position, node] : pending_) {
    if (!cache) break;
    // A freed node must not enter the cache, because node_ref() looks for the freed mark in
    // pending_ but hands out cached nodes unchecked.
    if (node.leftmost() == kFreedNode)
      cache->drop(this, position);
    else
      cache->put(this, position, node);
  }
  pending_.clear();
  // From here on the disk copies equal the current state, so has_changes() is false until the next
  // edit, and a later abandon_changes() returns to this point.
  disk_root_ = root_;
  disk_free_head_ = free_head_;
  disk_height_ = height_;
  disk_size_ = file_size_;
}

void KEYED_INDEX::abandon_changes() {
  // Restores memory to the last written state. Bytes already written to the file are not touched
  // here; putting those back is the work of the rollback journal.
  pending_.clear();
  root_ = disk_root_;
  free_head_ = disk_free_head_;
  height_ = disk_height_;
  file_size_ = disk_size_;
  // A rollback may have put back bytes of nodes that the cache holds in their changed form.
  if (NODE_CACHE::allocated()) NODE_CACHE::get()->forget(this);
  position_valid_ = false;
}

// ---------------------------------------------------------------- open, create, close

std::int16_t KEYED_INDEX::open(const std::string& path, bool duplicates_allowed,
                               const std::function<bool(int fd)>& prepare) {
  if (is_open()) close();
  if (!NODE_CACHE::get()) return -1;
  path_ = path;
  duplicates_ = duplicates_allowed;
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    report_file_error(path_, errno);
    path_.clear();
    return -1;
  }
  // Other writers are kept out while the index is open, as the system's share mode did.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // errno is saved first because close() may change it before the report.
    const int e = errno;
    ::close(fd);
    report_file_error(path_, e);
    path_.clear();
    return -1;
  }
  fd_ = fd;
  pending_.clear();
  const std::int16_t r = guarded([&]() -> std::int16_t {
    // The caller's step runs with the file locked but before its size or header is read, so
    // changes it makes to the file, such as a rollback, are seen by everything below.
    if (prepare && !prepare(fd_)) fail_silent();
    struct stat st;
    if (::fstat(fd_, &st) != 0) fail_errno(errno);
    if (st.st_size < kIndexHeaderSize) fail_damaged("shorter than the 518-byte index header");
    // Bytes after the last whole node are ignored: a file of 1600 bytes counts as 518 + 2 * 512 =
    // 1542. The loop after it leaves out nodes whose end would exceed a 32-bit position.
    std::int64_t size =
        kIndexHeaderSize + ((st.st_size - kIndexHeaderSize) / kNodeSize) * kNodeSize;
    while (size > INT32_MAX) size -= kNodeSize;
    file_size_ = disk_size_ = size;
    std::uint8_t header[kIndexHeaderSize];
    read_raw(0, header, sizeof header);
    platform::ByteReader hr(header, sizeof header);
    hr.bytes_into(root_.bytes().data(), kNodeSize);
    free_head_ = hr.i32();
    height_ = hr.i16();
    // The disk copies must match before this operation ends; otherwise guarded() would see a
    // changed header and write it back to a file that was merely opened.
    disk_root_ = root_;
    disk_free_head_ = free_head_;
    disk_height_ = height_;
    if (height_ < 1 || height_ > kMaxLevels)
      fail_damaged("tree height " + std::to_string(height_) + " outside 1.." +
                   std::to_string(kMaxLevels));
    check_node(root_, 0);
    // Height 1 means that the root is itself the leaf, so each of the two facts must imply the
    // other.
    if ((height_ == 1) != root_.is_leaf()) fail_damaged("root does not match the tree height");
    // The free-node list must end inside the file, at freed nodes only, without a loop.
    const std::int64_t nodes = (file_size_ - kIndexHeaderSize) / kNodeSize;
    std::int64_t seen = 0;
    for (std::int32_t p = free_head_; p != kNoNode;) {
      if (++seen > nodes) fail_damaged("free-node list loops");
      std::int32_t next = 0;
      std::int32_t marker = 0;
      free_link(p, next, marker);
      if (marker != kFreedNode) fail_damaged("free-node list reaches the node in use at " + at(p));
      p = next;
    }
    level_ = 0;
    stack_[0] = {0, -1};
    position_valid_ = false;
    return 1;
  });
  // first() also walks down the left edge, so a tree whose leaves do not lie at the stated height
  // there is refused at open. Nodes cached on the way have to be forgotten, as this object may
  // open another file later.
  if (r != 1 || first() != 1) {
    if (NODE_CACHE::allocated()) NODE_CACHE::get()->forget(this);
    ::close(fd_);
    fd_ = -1;
    path_.clear();
    return -1;
  }
  return 1;
}

std::int16_t KEYED_INDEX::create(const std::string& path, bool duplicates_allowed) {
  if (is_open()) close();
  if (!NODE_CACHE::get()) return -1;
  path_ = path;
  duplicates_ = duplicates_allowed;
  // Takes errno by value as an argument, before the closes below can change it. A descriptor of -1
  // is one that was never opened.
  auto failed = [&](int fd, int old, int e) -> std::int16_t {
    if (fd >= 0) ::close(fd);
    if (old >= 0) ::close(old);
    report_file_error(path_, e);
    path_.clear();
    fd_ = -1;
    return -1;
  };
  // An index in use elsewhere is not replaced; the old file stays locked until the new one,
  // complete, has taken its name, so that a process that dies leaves one or the other.
  const int old = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (old >= 0 && ::flock(old, LOCK_EX | LOCK_NB) != 0) return failed(-1, old, errno);
  const std::string fresh = path + ".new";
  const int fd = ::open(fresh.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return failed(-1, old, errno);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return failed(fd, old, errno);
  fd_ = fd;
  pending_.clear();
  if (NODE_CACHE::allocated()) NODE_CACHE::get()->forget(this);
  // Current and disk copies are set alike, so the empty tree does not count as a change. The
  // header is written directly below.
  root_ = disk_root_ = INDEX_NODE::empty(0);
  free_head_ = disk_free_head_ = kNoNode;
  height_ = disk_height_ = 1;
  file_size_ = disk_size_ = kIndexHeaderSize;
  const auto header = header_bytes(root_, free_head_, height_);
  // The order matters: the contents are written and synced before the rename gives them the final
  // name, and the directory is synced last so that the rename itself lasts. Any failing step ends
  // the chain with its errno.
  if (!io::write_at(fd, 0, header.data(), header.size()) || !io::sync(fd) ||
      !io::rename_file(fresh, path) || !io::sync_directory_of(path)) {
    const int e = errno;
    ::unlink(fresh.c_str());
    return failed(fd, old, e);
  }
  if (old >= 0) ::close(old);
  if (first() != 1) {
    ::close(fd_);
    fd_ = -1;
    path_.clear();
    return -1;
  }
  return 1;
}

std::int16_t KEYED_INDEX::close() {
  if (!is_open()) return 1;
  bool ok = true;
  // Changes under a hold are dropped, not written: a hold means that their owner has yet to commit
  // them.
  if (!hold_ && has_changes()) {
    ok = write_changes();
    if (ok) changes_written();
  }
  pending_.clear();
  hold_ = false;
  if (NODE_CACHE::allocated()) NODE_CACHE::get()->forget(this);
  // The descriptor is closed even when writing failed. A close error is reported only if nothing
  // failed earlier, so the user sees one message.
  if (::close(fd_) != 0 && ok) {
    report_file_error(path_, errno);
    ok = false;
  }
  fd_ = -1;
  path_.clear();
  position_valid_ = false;
  return ok ? 1 : -1;
}

// ---------------------------------------------------------------- searching

bool KEYED_INDEX::descend(std::string_view key, Match match, bool stop_at_equal,
                          INDEX_ENTRY* found) {
  // Walks down from the root and records in stack_, for each level, the node and the last entry
  // the key lies behind; -1 stands for the leftmost child. Among ADAMS, BAKER and CLARK the key
  // BELL remembers BAKER and goes on to its right child. Without stop_at_equal it continues to a
  // leaf, where an insertion belongs. With kLowerBound an equal entry ends the scan unremembered,
  // so the result is false.
  reset_steps();
  position_valid_ = false;
  bool met = false;
  int level = 0;
  std::int32_t position = 0;
  const INDEX_NODE* node = &root_;
  for (;;) {
    int remembered = -1;
    bool equal = false;
    for (int off = 0; off < node->used();) {
      const std::string_view stored = node->key_at(off);
      const int c =
          match == Match::kPrefix ? compare_key_prefix(key, stored) : compare_key_full(key, stored);
      if (c > 0) {
        remembered = off;
        off += kEntryFixedSize + static_cast<int>(stored.size());
        continue;
      }
      if (c == 0 && match != Match::kLowerBound) {
        remembered = off;
        equal = true;
      }
      break;
    }
    stack_[level] = {position, remembered};
    if (equal) {
      // Keeps the first match on the way down, the one nearest the root, even if the walk meets
      // more below it.
      if (!met && found) *found = node->entry_at(remembered);
      met = true;
      if (stop_at_equal) break;
    }
    const std::int32_t child = node->child(remembered);
    if (child == kNoNode) {
      // Leaves lie at level height_ - 1 throughout the tree; insertion and removal rely on it when
      // they change the height at the root alone.
      if (level != height_ - 1) fail_damaged("a leaf lies above the bottom level of the tree");
      break;
    }
    level = level_below(level);
    position = child;
    node = &node_ref(child);
  }
  level_ = level;
  position_valid_ = true;
  return met;
}

std::int16_t KEYED_INDEX::find(INDEX_ENTRY& entry) {
  return guarded([&]() -> std::int16_t {
    // The match goes to a separate entry, so the caller's is unchanged when 0 is returned. The
    // position stays on the match, and next() continues behind it. With duplicates this need not
    // be the first match in key order.
    INDEX_ENTRY found;
    if (!descend(entry.key, Match::kPrefix, true, &found)) return 0;
    entry = std::move(found);
    return 1;
  });
}

std::int16_t KEYED_INDEX::find_preferring_exact(INDEX_ENTRY& entry) {
  return guarded([&]() -> std::int16_t {
    INDEX_ENTRY found;
    // The second descent runs only when the whole tree holds no exact match. One pass would not
    // do, since a prefix match may lie above the exact one.
    if (!descend(entry.key, Match::kExact, true, &found) &&
        !descend(entry.key, Match::kPrefix, true, &found))
      return 0;
    entry = std::move(found);
    return 1;
  });
}

std::int16_t KEYED_INDEX::seek(std::string_view key) {
  return guarded([&]() -> std::int16_t {
    // Returns 1 whether or not the key exists. The position is left just before the first entry
    // not below the key, so next() delivers that entry.
    descend(key, Match::kLowerBound, false, nullptr);
    return 1;
  });
}

// ---------------------------------------------------------------- inserting

std::int16_t KEYED_INDEX::insert(const INDEX_ENTRY& entry) {
  return insert_with(entry, Match::kPrefix);
}

std::int16_t KEYED_INDEX::insert_unique(const INDEX_ENTRY& entry) {
  return insert_with(entry, Match::kExact);
}

std::int16_t KEYED_INDEX::insert_with(const INDEX_ENTRY& entry, Match match) {
  if (!is_open()) return -1;
  // An empty key or one with a zero byte is refused without a message, while a key that is too
  // long is reported.
  if (entry.key.empty() || entry.key.find('\0') != std::string::npos) return -1;
  if (entry.key.size() > kMaxKeyLength) {
    database_error_key(entry.key, kKeyTooLong);
    return -1;
  }
  return guarded([&]() -> std::int16_t {
    // The descent must reach a leaf even after a match, because new entries are added at the
    // bottom level; level_ and stack_ then name the place. 0 means that the key was there already
    // and nothing changed.
    const bool met = descend(entry.key, match, false, nullptr);
    if (met && !duplicates_) return 0;
    INDEX_ENTRY x = entry;
    // A leaf entry has no child, so whatever the caller left in this field is cleared.
    x.right_child = kNoNode;
    insert_at(level_, std::move(x));
    return 1;
  });
}

int KEYED_INDEX::insert_at(int level, INDEX_ENTRY x) {
  // Puts x behind the entry remembered at this level and carries a promoted entry upward while
  // nodes split. stack_ is kept in step throughout. The result is the level where the starting
  // level now lies: the same number, or one more if the root split.
  const int start_level = level;
  // Whether the path stack at this level must lead through the entry being inserted (else
  // through the remembered entry), and whether that entry is the caller's own.
  bool through_new = true;
  bool x_original = true;
  // The level that holds the caller's entry. It moves up with that entry for as long as it is the
  // one being promoted.
  int current = level;
  for (;;) {
    INDEX_NODE node = node_at_level(level);
    const int r = stack_[level].offset;
    const int i = node.next_offset(r);
    if (node.used() + x.size() <= kNodeCapacity) {
      node.insert_at(i, x);
      store(node);
      if (through_new) stack_[level].offset = i;
      level_ = current;
      position_valid_ = true;
      return start_level;
    }
    // Split: the old node keeps the entries before the split point, a new one takes the rest,
    // and one entry goes up.
    const int sp = split_point(node);
    const std::int32_t new_position = allocate_node();
    INDEX_NODE right = INDEX_NODE::empty(new_position);
    INDEX_ENTRY promoted;
    bool parent_through_new = false;
    // The new entry falls exactly between the halves, so it goes up itself. Its right child holds
    // the keys directly behind it and becomes the leftmost child of the right node.
    if (i == sp) {
      right.append_range(node, sp, node.used());
      right.set_leftmost(x.right_child);
      node.truncate(sp);
      promoted = x;
      if (through_new) {
        stack_[level] = {new_position, -1};
        parent_through_new = true;
        if (x_original) current = level - 1;
      }
    } else {
      // The entry at the split point goes up and x joins one of the halves. With 20-byte entries
      // and a split point of 240, an insertion at 100 stays in the left node, and one at 300 lands
      // at 300 - 240 - 20 = 40 in the right node.
      promoted = node.entry_at(sp);
      const int esz = promoted.size();
      right.append_range(node, sp + esz, node.used());
      right.set_leftmost(promoted.right_child);
      node.truncate(sp);
      if (i < sp) {
        node.insert_at(i, x);
        if (through_new) stack_[level].offset = i;
      } else {
        const int ni = i - sp - esz;
        right.insert_at(ni, x);
        if (through_new)
          stack_[level] = {new_position, ni};
        else
          stack_[level] = {new_position, r == sp ? -1 : r - sp - esz};
        parent_through_new = true;
      }
      x_original = false;
    }
    promoted.right_child = new_position;
    write_new_node(new_position, right);
    store(node);
    if (level == 0) {
      // The root split: its remaining half moves to a fresh node and the root keeps only the
      // promoted entry.
      if (height_ >= kMaxLevels)
        fail_damaged("the tree would grow beyond " + std::to_string(kMaxLevels) + " levels");
      const std::int32_t fresh = allocate_node();
      // store() has just put the remaining half into root_, so this copy must come after it. The
      // root itself stays at position 0, in the header.
      INDEX_NODE moved = root_;
      moved.set_own_position(fresh);
      write_new_node(fresh, moved);
      // The tree gains a level at the top, so the recorded path moves down by one. A path node
      // still named 0 was in the left half, which now lives at the fresh position.
      for (int k = height_; k >= 1; --k) stack_[k] = stack_[k - 1];
      if (stack_[1].node == 0) stack_[1].node = fresh;
      root_ = INDEX_NODE::empty(0);
      root_.insert_at(0, promoted);
      root_.set_leftmost(fresh);
      stack_[0] = {0, parent_through_new ? 0 : -1};
      ++height_;
      // If the caller's entry was promoted out of the old root, current is -1 and this gives 0,
      // the new root.
      level_ = current + 1;
      position_valid_ = true;
      return start_level + 1;
    }
    x = std::move(promoted);
    through_new = parent_through_new;
    --level;
  }
}

// ---------------------------------------------------------------- deleting

std::int16_t KEYED_INDEX::remove(const INDEX_ENTRY& entry) {
  if (!is_open()) return -1;
  if (entry.key.empty()) return 0;
  return guarded([&]() -> std::int16_t {
    if (duplicates_) {
      // Among equal keys the one with this record position: from the first of them in key
      // order (the first met on the way down may have equal keys before it).
      descend(entry.key, Match::kLowerBound, false, nullptr);
      for (;;) {
        INDEX_ENTRY n;
        const std::int16_t r = next(n);
        if (r == -1) fail_silent();
        // Reaching the end or a different key means that no entry has both this key and this
        // record position, so nothing is removed.
        if (r != 1 || !keys_equal(n.key, entry.key)) return 0;
        if (n.record_position == entry.record_position) break;
      }
    } else {
      INDEX_ENTRY found;
      bool ok = descend(entry.key, Match::kExact, true, &found);
      if (!ok) ok = descend(entry.key, Match::kPrefix, true, &found);
      if (!ok) return 0;
    }
    int level = level_;
    int off = stack_[level].offset;
    INDEX_NODE node = node_at_level(level);
    if (off < 0 || off >= node.used()) fail_damaged("an entry to remove lies outside its node");
    if (!node.is_leaf()) {
      // An inner entry gives way to its in-order successor, which then leaves its leaf.
      const INDEX_ENTRY gone = node.entry_at(off);
      int lv = level;
      for (std::int32_t child = gone.right_child; child != kNoNode;) {
        lv = level_below(lv);
        // Goes to the right child once and then to the left as far as possible; the first entry of
        // that leaf is the successor in key order.
        stack_[lv] = {child, -1};
        child = node_ref(child).leftmost();
      }
      const INDEX_NODE& leaf = node_ref(stack_[lv].node);
      if (leaf.used() == 0) fail_damaged("an empty leaf at " + at(stack_[lv].node));
      INDEX_ENTRY successor = leaf.entry_at(0);
      successor.right_child = gone.right_child;
      node.remove_at(off);
      store(node);
      // Stepping back one entry makes insert_at() put the successor where the removed entry was.
      // It takes over the removed entry's right child, so the subtree stays attached.
      stack_[level].offset = node.previous_offset(off);
      // The successor's key may be longer than the removed one, so this can split nodes and even
      // raise the tree. The path is therefore walked again from the returned level. Whether the
      // successor stayed there or was promoted, the child recorded there is still the old right
      // subtree, whose first leaf entry is now the duplicate to delete.
      const int now = insert_at(level, std::move(successor));
      lv = now;
      for (std::int32_t child = node_at_level(now).child(stack_[now].offset); child != kNoNode;) {
        lv = level_below(lv);
        stack_[lv] = {child, -1};
        child = node_ref(child).leftmost();
      }
      level = lv;
      off = 0;
    }
    for (;;) {
      INDEX_NODE n = node_at_level(level);
      if (off < 0 || off >= n.used()) fail_damaged("an entry to remove lies outside its node");
      n.remove_at(off);
      store(n);
      // A node left with fewer than kUnderFull bytes is joined with a sibling or refilled. A join
      // makes the separator in the parent surplus, so the loop repeats one level up with that
      // entry. The root may be as small as it likes.
      if (level == 0 || n.used() >= kUnderFull) break;
      int separator = -1;
      if (!rebalance(level, separator)) break;
      --level;
      off = separator;
    }
    // The last join emptied the root, so its one remaining child moves into it and the tree loses
    // a level. An empty root without a child is an empty index and stays.
    if (root_.used() == 0 && root_.leftmost() != kNoNode) {
      const std::int32_t child = root_.leftmost();
      INDEX_NODE c = node_ref(child);
      root_ = c;
      root_.set_own_position(0);
      free_node(child, c);
      --height_;
    }
    // The path may pass through freed or moved nodes. A next() after this begins again at the
    // first entry.
    position_valid_ = false;
    return 1;
  });
}

bool KEYED_INDEX::rebalance(int level, int& separator) {
  // Returns true only after a join, with separator as the parent's entry the caller must still
  // delete. It returns false when nothing was done or one entry was moved through the parent, as
  // neither leaves work above.
  const int up = level - 1;
  INDEX_NODE parent = node_at_level(up);
  const int c = stack_[up].offset;
  const std::int32_t n_pos = stack_[level].node;
  const int s_off = parent.next_offset(c);
  if (s_off < parent.used()) {
    // A right sibling R behind the parent's entry S.
    INDEX_ENTRY s = parent.entry_at(s_off);
    INDEX_NODE n = node_ref(n_pos);
    const int b = n.used();
    if (b + s.size() >= kNodeCapacity) return false;
    const std::int32_t r_pos = s.right_child;
    INDEX_NODE r = node_ref(r_pos);
    // Gives up if the two nodes cannot be joined and moving an entry would not even them out. With
    // N at 100, S at 20 and R at 400 bytes, a join is too big, but 120 is below 400, so one entry
    // moves.
    if (r.used() + b + s.size() >= kNodeCapacity && b + s.size() >= r.used()) return false;
    // S comes down between the two nodes, so its right child must be what lay before R's first
    // entry: R's leftmost child.
    s.right_child = r.leftmost();
    n.insert_at(n.used(), s);
    if (n.used() + r.used() < kNodeCapacity) {
      n.append_range(r, 0, r.used());
      store(n);
      free_node(r_pos, r);
      separator = s_off;
      return true;
    }
    INDEX_ENTRY f = r.entry_at(0);
    r.remove_at(0);
    // F leaves R for the parent, and the keys behind F become R's leftmost subtree. F then points
    // to R, just as S did.
    r.set_leftmost(f.right_child);
    store(r);
    store(n);
    f.right_child = r_pos;
    parent.remove_at(s_off);
    // The parent must be stored and its offset set before insert_at(), which reads both again. F
    // may be longer than S, so the parent can split here.
    store(parent);
    stack_[up].offset = c;
    insert_at(up, std::move(f));
    return false;
  }
  // N is the rightmost child: its left sibling L lies before the separator S at c.
  if (c < 0) fail_damaged("an inner node without entries");
  INDEX_ENTRY s = parent.entry_at(c);
  INDEX_NODE n = node_ref(n_pos);
  const int b = n.used();
  if (b + s.size() >= kNodeCapacity) return false;
  const int before = parent.previous_offset(c);
  const std::int32_t l_pos = parent.child(before);
  INDEX_NODE l = node_ref(l_pos);
  if (l.used() + b + s.size() >= kNodeCapacity && b + s.size() >= l.used()) return false;
  const std::int32_t s_right = s.right_child;
  // The mirror case: S comes down to the front of N and takes N's leftmost child. In a join N's
  // entries, now led by S, are appended to L and N is the node freed.
  s.right_child = n.leftmost();
  n.insert_at(0, s);
  if (l.used() + n.used() < kNodeCapacity) {
    l.append_range(n, 0, n.used());
    store(l);
    free_node(n_pos, n);
    separator = c;
    return true;
  }
  const int e_off = l.last_offset();
  INDEX_ENTRY e = l.entry_at(e_off);
  l.remove_at(e_off);
  // L's last entry goes up in place of S. The keys behind it become N's leftmost subtree, and it
  // takes over the link to N saved in s_right.
  n.set_leftmost(e.right_child);
  store(l);
  store(n);
  e.right_child = s_right;
  parent.remove_at(c);
  store(parent);
  stack_[up].offset = before;
  insert_at(up, std::move(e));
  return false;
}

// ---------------------------------------------------------------- walking

std::int16_t KEYED_INDEX::first() {
  return guarded([&]() -> std::int16_t {
    reset_steps();
    int level = 0;
    // Offset -1 stands before the first entry of a node, so the position ends up ahead of the
    // whole index and the next next() delivers the first entry.
    stack_[0] = {0, -1};
    const INDEX_NODE* node = &root_;
    while (node->leftmost() != kNoNode) {
      level = level_below(level);
      const std::int32_t child = node->leftmost();
      stack_[level] = {child, -1};
      node = &node_ref(child);
    }
    if (level != height_ - 1) fail_damaged("a leaf lies above the bottom level of the tree");
    level_ = level;
    position_valid_ = true;
    return 1;
  });
}

std::int16_t KEYED_INDEX::last() {
  return guarded([&]() -> std::int16_t {
    reset_steps();
    int level = 0;
    std::int32_t position = 0;
    const INDEX_NODE* node = &root_;
    for (;;) {
      const int lo = node->last_offset();
      const std::int32_t child = node->child(lo);
      if (child == kNoNode) {
        // The offset in the leaf is set behind its last entry, the counterpart of -1 in first().
        // Inner levels keep their last entry, whose right child was taken.
        stack_[level] = {position, node->used()};
        break;
      }
      stack_[level] = {position, lo};
      level = level_below(level);
      position = child;
      node = &node_ref(child);
    }
    if (level != height_ - 1) fail_damaged("a leaf lies above the bottom level of the tree");
    level_ = level;
    position_valid_ = true;
    return 1;
  });
}

std::int16_t KEYED_INDEX::next(INDEX_ENTRY& entry) {
  if (!is_open()) return -1;
  if (!position_valid_ && first() != 1) return -1;
  return guarded([&]() -> std::int16_t {
    count_step();
    int level = level_;
    const INDEX_NODE* node = &node_at_level(level);
    int off = stack_[level].offset;
    if (off < node->used()) {
      // Behind an inner entry come the keys of its right subtree, beginning with its leftmost
      // leaf. In a leaf there is no child, and the walk just moves on by one entry.
      for (std::int32_t child = node->child(off); child != kNoNode; child = node->leftmost()) {
        level = level_below(level);
        stack_[level] = {child, -1};
        node = &node_ref(child);
      }
      off = node->next_offset(stack_[level].offset);
    }
    // This node is used up, so the walk climbs to the first ancestor with an entry behind the
    // recorded one. That entry separates the finished subtree from the next and is itself the next
    // in order.
    while (off >= node->used()) {
      if (level == 0) {
        // The end returns -2 and leaves the position behind the last entry, so a repeated next()
        // gives -2 again and previous() gives the last entry.
        if (last() != 1) fail_silent();
        return -2;
      }
      --level;
      node = &node_at_level(level);
      const int o = stack_[level].offset;
      off = o < node->used() ? node->next_offset(o) : node->used();
    }
    stack_[level].offset = off;
    level_ = level;
    entry = node->entry_at(off);
    return 1;
  });
}

std::int16_t KEYED_INDEX::previous(INDEX_ENTRY& entry) {
  if (!is_open()) return -1;
  if (!position_valid_ && last() != 1) return -1;
  return guarded([&]() -> std::int16_t {
    count_step();
    int level = level_;
    const INDEX_NODE* node = &node_at_level(level);
    int off = stack_[level].offset;
    if (off >= 0) {
      // The subtree before an inner entry hangs on the entry preceding it, or on the leftmost
      // child if there is none, so the offset steps back first and the descent then keeps to the
      // right. An offset behind the end is brought back to the end.
      off = node->previous_offset(off > node->used() ? node->used() : off);
      stack_[level].offset = off;
      for (std::int32_t child = node->child(off); child != kNoNode;) {
        level = level_below(level);
        const INDEX_NODE& down = node_ref(child);
        const int lo = down.last_offset();
        stack_[level] = {child, lo};
        node = &down;
        child = down.child(lo);
      }
      off = stack_[level].offset;
    }
    while (off < 0) {
      if (level == 0) {
        if (first() != 1) fail_silent();
        return -2;
      }
      --level;
      node = &node_at_level(level);
      // No step back is needed after climbing: the recorded entry is the one whose right subtree
      // was just finished, so it comes next in descending order.
      off = stack_[level].offset;
    }
    level_ = level;
    entry = node->entry_at(off);
    return 1;
  });
}

// ---------------------------------------------------------------- checks

std::int16_t KEYED_INDEX::read_node(std::int32_t position, INDEX_NODE& node) {
  return guarded([&]() -> std::int16_t {
    // Copies the node, so the caller's copy does not depend on what later happens to pending_ or
    // the cache.
    node = node_ref(position);
    return 1;
  });
}

std::int16_t KEYED_INDEX::read_free_link(std::int32_t position, std::int32_t& next,
                                         std::int32_t& marker) {
  return guarded([&]() -> std::int16_t {
    free_link(position, next, marker);
    return 1;
  });
}

// ---------------------------------------------------------------- bulk loading

std::int16_t KEYED_INDEX::bulk_load(std::vector<INDEX_ENTRY>& sorted, int fill) {
  // Needs an empty index as create() leaves it: the nodes are written from the end of the header
  // on, and their positions count from file_size_. The entries must be in key order, which is not
  // checked here, and their right_child fields are overwritten.
  if (root_.used() != 0 || height_ != 1) return -1;
  // Two entries always fit below the fill, so that a node left behind a separator is never
  // empty.
  fill = std::clamp(fill, 2 * kMaxEntrySize, kNodeCapacity);
  return guarded([&]() -> std::int16_t {
    struct Item {
      INDEX_ENTRY* entry;
      std::int32_t right;
    };
    std::vector<Item> items;
    items.reserve(sorted.size());
    for (INDEX_ENTRY& e : sorted) items.push_back({&e, kNoNode});
    std::int32_t leftmost = kNoNode;
    int levels = 1;
    std::vector<std::uint8_t> out;
    auto entry_of = [](const Item& it) -> const INDEX_ENTRY& {
      // The child link is filled in as the entry is packed, because the position of the node
      // behind a separator is known only after the level below has been laid out.
      it.entry->right_child = it.right;
      return *it.entry;
    };
    // Each pass packs one level into nodes; the entries between nodes go up to the next.
    while (items.size() * kEntryFixedSize > 0) {
      std::size_t bytes = 0;
      for (const Item& it : items) bytes += static_cast<std::size_t>(it.entry->size());
      // What fits into one node becomes the root. The full capacity counts here, not the fill. An
      // empty input does not enter the loop and gives an empty root.
      if (bytes <= static_cast<std::size_t>(kNodeCapacity)) break;
      std::vector<std::vector<Item>> nodes(1);
      std::vector<std::int32_t> leftmosts{leftmost};
      std::vector<Item> up;
      int used = 0;
      for (std::size_t i = 0; i < items.size(); ++i) {
        const int size = items[i].entry->size();
        // With a fill of 400 and entries of 20 bytes, a node takes 20 entries, the 21st goes up as
        // separator and the 22nd opens the next node.
        if (used + size <= fill) {
          nodes.back().push_back(items[i]);
          used += size;
          continue;
        }
        Item separator = items[i];
        if (i + 1 == items.size()) {
          // The last entry would be left alone in a node of its own with nothing after the
          // separator: the node's own last entry goes up instead.
          separator = nodes.back().back();
          nodes.back().pop_back();
          nodes.emplace_back(1, items[i]);
          leftmosts.push_back(separator.right);
          up.push_back(separator);
          used = size;
          continue;
        }
        up.push_back(separator);
        nodes.emplace_back();
        // The separator's right child from the level below becomes the leftmost child of the node
        // behind it, since the separator is about to get that node as its new right child.
        leftmosts.push_back(separator.right);
        used = 0;
      }
      // Positions in the order the nodes are made; the separators' right children are the
      // nodes that follow them.
      std::vector<std::int32_t> positions;
      for (std::size_t k = 0; k < nodes.size(); ++k) {
        if (file_size_ + kNodeSize > INT32_MAX) fail_errno(EFBIG);
        positions.push_back(static_cast<std::int32_t>(file_size_));
        file_size_ += kNodeSize;
        INDEX_NODE node = INDEX_NODE::empty(positions.back());
        node.set_leftmost(leftmosts[k]);
        for (const Item& it : nodes[k]) node.insert_at(node.used(), entry_of(it));
        out.insert(out.end(), node.bytes().begin(), node.bytes().end());
      }
      // There is one separator fewer than there are nodes, so k + 1 stays in range.
      for (std::size_t k = 0; k < up.size(); ++k) up[k].right = positions[k + 1];
      leftmost = positions.front();
      items = std::move(up);
      ++levels;
      if (levels > kMaxLevels) fail_damaged("the tree would grow beyond its levels");
    }
    // The nodes go straight to the file in one write, past pending_. The header still counts as
    // changed, so guarded() writes it afterwards, or the holder does if there is a hold.
    write_raw(kIndexHeaderSize, out.data(), out.size());
    root_ = INDEX_NODE::empty(0);
    root_.set_leftmost(leftmost);
    for (const Item& it : items) root_.insert_at(root_.used(), entry_of(it));
    height_ = levels;
    // The new nodes are already in the file, so its old end moves with them, and a later change
    // takes their previous bytes into the journal.
    disk_size_ = file_size_;
    if (NODE_CACHE::allocated()) NODE_CACHE::get()->forget(this);
    position_valid_ = false;
    return 1;
  });
}

}  // namespace velmo::db
