// Index, data and pick-list files with damaged bytes: every operation fails with a message that
// names the file, never reads or writes outside its buffers, never loops without end, and the
// live records survive for Rebuild index.
#include <gtest/gtest.h>

#include <random>

#include "app/db/index_check.h"
#include "app/db/pick_list.h"
#include "app/db/tests/db_test_support.h"
#include "platform/test_support/test_environment.h"

namespace velmo::db {
namespace {

using testing::file_bytes;
using testing::key_record;
using testing::KeyRecordDb;
using testing::put16;
using testing::put32;
using testing::write_bytes;

// Builds one sound database, keeps its index and data bytes in memory, and then lets each test
// write altered copies to disk and use them through the normal operations. A case passes when a
// call fails with a box that names the file, or when a walk ends within a step limit. Most tests
// finish by putting the good data bytes back and rebuilding the index from them. The damage is
// written at fixed byte positions, so these tests depend on the file layout. Keys are zero-padded,
// as in \"key 0007\", so that their text order is their number order.
std::string key_of(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "key %04d", i);
  return buf;
}

// Enough records for the index to grow inner nodes; the walk test asks for a height of at least 2.
constexpr int kRecords = 400;

// SetUp runs anew for each test, so index_ and data_ hold the undamaged bytes throughout. Damage
// goes into copies of them.
class DamagedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = velmo::testing::fresh_directory("damaged");
    KeyRecordDb db(dir_);
    ASSERT_EQ(db.open(), 0);
    for (int i = 0; i < kRecords; ++i) ASSERT_EQ(db.add(key_record(key_of(i), 40), key_of(i)), 0);
    // Free some nodes so that the file has a free-node list.
    for (int i = 100; i < 220; ++i) ASSERT_EQ(db.remove(key_of(i)), 0);
    // Keys 100 to 219 come back, and the next loop takes out 300 to 389 for good. That leaves 400
    // - 90 = 310 live records.
    for (int i = 100; i < 220; ++i) ASSERT_EQ(db.add(key_record(key_of(i), 40), key_of(i)), 0);
    for (int i = 300; i < 390; ++i) ASSERT_EQ(db.remove(key_of(i)), 0);
    // Closed before the bytes are read, so that the images in memory are those of a finished file.
    ASSERT_EQ(db.close(), 0);
    index_ = file_bytes(ndx());
    data_ = file_bytes(dat());
    testing::clear_boxes();
  }
  std::string ndx() const { return dir_ + "/TEST.NDX"; }
  std::string dat() const { return dir_ + "/TEST.DAT"; }
  // Mirrors the deletions in SetUp and has to change with them.
  bool live(int i) const { return i < 300 || i >= 390; }

  // Some node of the tree below the root, and a freed one.
  std::int32_t some_node() const { return testing::le32(index_, 6); }
  // The root fills bytes 0 to 511. The head of the free list follows at 512 and the height at 516,
  // so the other nodes start at 518 and lie 512 bytes apart. A head of -1 means that no node is
  // free.
  std::int32_t free_head() const { return testing::le32(index_, 512); }

  // Boxes pile up until they are cleared, so a caller clears them before the step it wants to
  // judge.
  bool reported_with_path(const std::string& path) {
    for (const auto& m : testing::boxes())
      if (m.caption == "ERROR!!" && m.text.find(path) != std::string::npos) return true;
    return false;
  }

  // Whatever the damage did, Rebuild index brings back every live record.
  void expect_rebuild_restores() {
    // Only the data file is put back. The index stays as the test left it, so the rebuild must do
    // without it.
    write_bytes(dat(), data_);
    KeyRecordDb db(dir_);
    platform::NullProgress progress;
    ASSERT_EQ(db.rebuild_index("...", progress), 0);
    ASSERT_EQ(db.open(), 0);
    const IndexReport r = check_index(*db.index());
    EXPECT_TRUE(r.problems.empty());
    int n = 0;
    for (int i = 0; i < kRecords; ++i)
      if (live(i)) {
        ++n;
        EXPECT_EQ(db.get(key_of(i)), 0) << key_of(i);
      }
    // Both counts should be 310. Finding each live key does not rule out entries for deleted
    // records; the equal totals do.
    EXPECT_EQ(static_cast<int>(r.entries.size()), n);
  }

  std::string dir_;
  std::vector<std::uint8_t> index_;
  std::vector<std::uint8_t> data_;
};

TEST_F(DamagedFiles, IndexFilesThatCannotBeOpened) {
  // Without a freed node the free-list cases would use -1 as a byte position.
  ASSERT_NE(free_head(), -1);
  const auto freed = static_cast<std::size_t>(free_head());
  // Within a node, the bytes in use are at 4, the first child at 6 and the entries from 10 on,
  // which leaves 512 - 10 = 502 bytes for entries. A valid child position is 518 plus a multiple
  // of 512, so 600 falls between the nodes at 518 and 1030.
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  } cases[] = {
      {"cut inside the header", [](auto& b) { b.resize(300); }},
      {"empty", [](auto& b) { b.clear(); }},
      {"root uses more than 502 bytes", [](auto& b) { put16(b, 4, 600); }},
      {"root's child beyond the file", [](auto& b) { put32(b, 6, 518 + 512 * 5000); }},
      {"root's child between nodes", [](auto& b) { put32(b, 6, 600); }},
      {"root's child is the root", [](auto& b) { put32(b, 6, 0); }},
      {"height 0", [](auto& b) { put16(b, 516, 0); }},
      {"height 40", [](auto& b) { put16(b, 516, 40); }},
      {"height 1 over an inner root", [](auto& b) { put16(b, 516, 1); }},
      {"key without its end",
       [](auto& b) { std::fill(b.begin() + 10, b.begin() + 10 + testing::le16(b, 4), 'x'); }},
      {"free list loops", [freed](auto& b) { put32(b, freed, static_cast<std::int32_t>(freed)); }},
      {"free list leaves the file", [freed](auto& b) { put32(b, freed, 518 + 512 * 7777); }},
      {"free list reaches a node in use", [this](auto& b) { put32(b, 512, some_node()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto b = index_;
    c.damage(b);
    write_bytes(ndx(), b);
    testing::clear_boxes();
    KEYED_INDEX index;
    EXPECT_EQ(index.open(ndx(), false), -1);
    EXPECT_FALSE(index.is_open());
    EXPECT_TRUE(reported_with_path(ndx()))
        << (testing::box_texts().empty() ? "no box" : testing::box_texts()[0]);
    // The database on top must refuse the index too, and a get on the unopened database returns -1
    // instead of reaching into it.
    KeyRecordDb db(dir_);
    EXPECT_EQ(db.open(), -1);
    EXPECT_EQ(db.get(key_of(1)), -1);
  }
  expect_rebuild_restores();
}

TEST_F(DamagedFiles, NodesDamagedBelowTheRootFailTheOperationsThatMeetThem) {
  // This is the root's first child, which leads to the lowest keys, so looking up key 0 or
  // removing key 5 has to pass through it.
  const auto node = static_cast<std::size_t>(some_node());
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  } cases[] = {
      {"bytes in use above 502", [node](auto& b) { put16(b, node + 4, 503); }},
      {"bytes in use 65535", [node](auto& b) { put16(b, node + 4, 65535); }},
      {"child beyond the file",
       [node](auto& b) {
         // A first child of -1 marks a leaf. There the bad position goes into the first entry's
         // child field at 10, and in an inner node into the first child at 6, so the case works
         // for either kind.
         if (testing::le32(b, node + 6) == -1)
           put32(b, node + 10, 518 + 512 * 900);
         else
           put32(b, node + 6, 518 + 512 * 900);
       }},
      {"names another position",
       [node](auto& b) {
         // A node stores its own position in its first four bytes. If the chosen node is the one
         // at 518, the first write changes nothing and the second gives it the wrong position
         // 1030; otherwise the first write is already wrong.
         put32(b, node, 518);
         put32(b, 518, 1030);
       }},
      {"marked freed", [node](auto& b) { put32(b, node + 6, -2); }},
      {"leaf entry with a child",
       [node](auto& b) { put32(b, node + 10, static_cast<std::int32_t>(node)); }},
      {"cut off", [node](auto& b) { b.resize(node + 100); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto b = index_;
    c.damage(b);
    write_bytes(ndx(), b);
    KeyRecordDb db(dir_);
    testing::clear_boxes();
    // Some damage may already be caught on opening. That counts as a pass if the file is named,
    // and there is nothing left to walk.
    if (db.open() != 0) {
      EXPECT_TRUE(reported_with_path(ndx()));
      continue;
    }
    // Walk, search, add and delete: each either works or fails with the report.
    int failures = 0;
    // Each seventh key is a sample. Deleted keys are expected to be missing, so only live ones
    // count as failures.
    for (int i = 0; i < kRecords; i += 7)
      if (db.get(key_of(i)) != 0 && live(i)) ++failures;
    if (db.add(key_record("key zzzz", 40), "key zzzz") != 0) ++failures;
    if (db.remove(key_of(5)) != 0) ++failures;
    INDEX_ENTRY e;
    int steps = 0;
    std::int16_t r = db.index()->first();
    while (r == 1 && (r = db.index()->next(e)) == 1) ++steps;
    // With 310 live records and one added, a sound walk stays well below this limit; a loop in the
    // tree would pass it.
    EXPECT_LE(steps, kRecords + 1);
    if (r == -1) ++failures;
    // One failure is enough, since operations that do not touch the damaged node may still work.
    EXPECT_GT(failures, 0);
    EXPECT_TRUE(reported_with_path(ndx()));
    db.close();
  }
  expect_rebuild_restores();
}

TEST_F(DamagedFiles, AChildPointingBackUpTheTreeEndsTheWalk) {
  KEYED_INDEX index;
  ASSERT_EQ(index.open(ndx(), false), 1);
  // With a height of 1 the root would have no children to redirect.
  ASSERT_GE(index.height(), 2);
  index.close();
  // Every inner node's children point at the first child: the walk meets itself at each level.
  auto b = index_;
  const std::int32_t first = testing::le32(b, 6);
  const int n = testing::le16(b, 4);
  // Steps through the root's entries and overwrites each child position. The search for the key's
  // closing zero starts 10 bytes into the entry, because zeros in the binary fields before it
  // would end it too early. If the zero is at byte 27, off becomes 18 and the next child field is
  // at 28.
  for (int off = 0; off < n;) {
    put32(b, static_cast<std::size_t>(10 + off), first);
    int k = 10 + off + 10;
    while (b[static_cast<std::size_t>(k)] != 0) ++k;
    off = k + 1 - 10;
  }
  write_bytes(ndx(), b);
  // Opening succeeds because the repeated position is that of a real node; only the walk can
  // notice the damage.
  ASSERT_EQ(index.open(ndx(), false), 1);
  INDEX_ENTRY e;
  int steps = 0;
  while (index.next(e) == 1 && steps < 1000000) ++steps;
  // Reaching the limit means that the walk did not end by itself.
  EXPECT_LT(steps, 1000000);
  index.close();
  expect_rebuild_restores();
}

TEST_F(DamagedFiles, DataFilesWithBadLengthsListsOrEnds) {
  KeyRecordDb db(dir_);
  ASSERT_EQ(db.open(), 0);
  ASSERT_EQ(db.get(key_of(10)), 0);
  // The position of key 10's record in the data file, which the blocks below use to damage it or
  // to point at it.
  const auto at = static_cast<std::size_t>(db.current_entry().record_position);
  ASSERT_EQ(db.close(), 0);
  {
    SCOPED_TRACE("record length field outside 30..254");
    auto d = data_;
    // The record starts with its length as a 16-bit number.
    put16(d, at, 300);
    write_bytes(dat(), d);
    ASSERT_EQ(db.open(), 0);
    testing::clear_boxes();
    EXPECT_EQ(db.get(key_of(10)), -1);
    EXPECT_TRUE(reported_with_path(dat()));
    EXPECT_EQ(db.get(key_of(11)), 0) << "the other records are still found";
    db.close();
    platform::NullProgress progress;
    testing::clear_boxes();
    // The rebuild steps from record to record by their lengths, so a wrong length leaves it no way
    // to find the next one, and it stops with -1.
    EXPECT_EQ(db.rebuild_index("...", progress), -1);
    EXPECT_TRUE(testing::shown("Possible Corrupted Data File len = 300, offset = "));
  }
  {
    SCOPED_TRACE("free-space list with 25 slots");
    // The failed rebuild before this worked on the index file, so the good one is written back
    // first.
    write_bytes(ndx(), index_);
    auto d = data_;
    // The data file begins with the number of free slots.
    put16(d, 0, 25);
    write_bytes(dat(), d);
    testing::clear_boxes();
    ASSERT_EQ(db.open(), 0) << "the index opens, the list stays empty";
    EXPECT_TRUE(reported_with_path(dat()));
    EXPECT_EQ(db.free_space().count(), 0);
    EXPECT_EQ(db.get(key_of(10)), 0);
    db.close();
  }
  {
    SCOPED_TRACE("free slot over a live record");
    write_bytes(ndx(), index_);
    auto d = data_;
    put16(d, 0, 1);
    // A slot holds a position in four bytes and a size in two. This one offers the 40 bytes at key
    // 10's record as free.
    put32(d, 2, static_cast<std::int32_t>(at));
    put16(d, 6, 40);
    put16(d, 8, 0);
    write_bytes(dat(), d);
    testing::clear_boxes();
    ASSERT_EQ(db.open(), 0);
    EXPECT_TRUE(reported_with_path(dat()));
    EXPECT_EQ(db.free_space().count(), 0) << "the list is not believed";
    // The new record asks for the same 40 that the slot offers, so a list that was believed would
    // put it over key 10.
    ASSERT_EQ(db.add(key_record("key zz", 40), "key zz"), 0);
    EXPECT_NE(db.current_entry().record_position, static_cast<std::int32_t>(at));
    EXPECT_EQ(db.get(key_of(10)), 0);
    db.close();
  }
  {
    SCOPED_TRACE("free slot beyond the end");
    write_bytes(ndx(), index_);
    auto d = data_;
    put16(d, 0, 1);
    // The slot starts 100 bytes past the end of the file.
    put32(d, 2, static_cast<std::int32_t>(d.size()) + 100);
    put16(d, 6, 40);
    write_bytes(dat(), d);
    testing::clear_boxes();
    ASSERT_EQ(db.open(), 0);
    EXPECT_TRUE(reported_with_path(dat()));
    EXPECT_EQ(db.free_space().count(), 0);
    db.close();
  }
  {
    SCOPED_TRACE("data file cut short");
    write_bytes(ndx(), index_);
    auto d = data_;
    // Cut 10 bytes into key 10's record. Key 399 was stored after it and is gone, though the index
    // still lists it.
    d.resize(at + 10);
    write_bytes(dat(), d);
    ASSERT_EQ(db.open(), 0);
    testing::clear_boxes();
    EXPECT_EQ(db.get(key_of(399)), -1);
    EXPECT_TRUE(reported_with_path(dat()));
    db.close();
  }
  {
    SCOPED_TRACE("data file shorter than its header");
    write_bytes(ndx(), index_);
    write_bytes(dat(), {1, 2, 3});
    testing::clear_boxes();
    // A data file too short for its own header is reported, but opening still returns 0, so a
    // caller cannot rely on the result alone.
    ASSERT_EQ(db.open(), 0);
    EXPECT_TRUE(reported_with_path(dat()));
    db.close();
  }
  expect_rebuild_restores();
}

TEST_F(DamagedFiles, PickListBlocksThatClaimMoreThanTheFileHolds) {
  const std::string path = dir_ + "/T.LST";
  std::vector<std::string> items;
  // names is the number of names still delivered. The first case claims 200 but has room for two
  // of width 4, and those two are kept. 0xFF, 0x7F is the width 32767.
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::int32_t at;
    std::size_t names;
  } cases[] = {
      {"count beyond the file", {200, 0, 4, 0, 'a', 'b', ' ', 0, 'c', 'd', ' ', 0}, 0, 2},
      {"width beyond the file", {1, 0, 0xFF, 0x7F, 'a', 0}, 0, 0},
      {"width 0", {3, 0, 0, 0}, 0, 0},
      {"block beyond the file", {1, 0, 2, 0, 'a', 0}, 100, 0},
      {"block cut in its head", {1, 0, 2}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_bytes(path, c.bytes);
    testing::clear_boxes();
    EXPECT_EQ(read_pick_block(path, c.at, items), 0);
    // The vector is shared by the cases, so a 0 after the first case's 2 also shows that a failed
    // read empties it.
    EXPECT_EQ(items.size(), c.names);
    EXPECT_TRUE(reported_with_path(path));
  }
  testing::clear_boxes();
  EXPECT_EQ(read_pick_block(dir_ + "/MISSING.LST", 0, items), 0);
  EXPECT_TRUE(testing::shown("File or Directory Does Not Exist!"));
  // Names longer than 77 characters are cut.
  PICK_LIST list(10);
  list.add(std::string(51, 'n'));
  auto block = list.encode();
  write_bytes(path, block);
  ASSERT_EQ(read_pick_block(path, 0, items), 1);
  // A name of 51 characters lies below the limit and comes back whole.
  EXPECT_EQ(items[0].size(), 51u);
  std::vector<std::uint8_t> wide = {1, 0, 100, 0};
  // Four bytes of head and one name of width 100: 99 letters and the closing zero, of which 77
  // letters are kept.
  wide.resize(4 + 100, 'w');
  wide.back() = 0;
  write_bytes(path, wide);
  ASSERT_EQ(read_pick_block(path, 0, items), 1);
  EXPECT_EQ(items[0].size(), 77u);
}

// Random damage to random bytes: no crash, no endless loop, no access outside the buffers (the
// sanitizer build checks the last), and Rebuild index still restores every record.
TEST_F(DamagedFiles, RandomDamageNeverCrashes) {
  // The fixed seed makes a failing round repeatable with the same standard library.
  std::mt19937 rng(99);
  for (int round = 0; round < 250; ++round) {
    auto b = index_;
    auto d = data_;
    const int hits = std::uniform_int_distribution<int>(1, 8)(rng);
    for (int h = 0; h < hits; ++h) {
      // About one hit in four goes to the data file and the rest to the index.
      auto& target = std::uniform_int_distribution<int>(0, 3)(rng) == 0 ? d : b;
      std::size_t at;
      // Most damage goes where it hurts: headers, counts and child positions.
      if (std::uniform_int_distribution<int>(0, 1)(rng) == 0)
        at = static_cast<std::size_t>(std::uniform_int_distribution<int>(0, 20)(rng));
      else
        at = std::uniform_int_distribution<std::size_t>(0, target.size() - 1)(rng);
      target[at % target.size()] = static_cast<std::uint8_t>(rng());
    }
    // About one round in ten also cuts the index, perhaps to nothing. This comes after the hits,
    // because an empty vector would break the modulo and the size() - 1 above.
    if (std::uniform_int_distribution<int>(0, 9)(rng) == 0)
      b.resize(std::uniform_int_distribution<std::size_t>(0, b.size())(rng));
    write_bytes(ndx(), b);
    write_bytes(dat(), d);
    testing::clear_boxes();
    KeyRecordDb db(dir_);
    if (db.open() == 0) {
      // The results are ignored on purpose: with random damage either outcome is right, and what
      // counts is that the calls return.
      for (int i = 0; i < kRecords; i += 37) db.get(key_of(i));
      db.add(key_record("key new1", 44), "key new1");
      db.remove(key_of(7));
      db.replace(key_record("key 0008x", 50), key_of(8), "key 0008x");
      INDEX_ENTRY e;
      int steps = 0;
      if (db.index() && db.index()->first() == 1)
        while (db.index()->next(e) == 1 && steps < 100000) ++steps;
      EXPECT_LT(steps, 100000);
      // The counter is not reset, so the backward walk adds to the forward one and the limit
      // doubles to 200000.
      if (db.index() && db.index()->last() == 1)
        while (db.index()->previous(e) == 1 && steps < 200000) ++steps;
      EXPECT_LT(steps, 200000);
      db.close();
    }
    platform::NullProgress progress;
    // May fail, since the data file can be damaged as well. The check after the loop starts from
    // good data.
    db.rebuild_index("...", progress);
  }
  testing::clear_boxes();
  expect_rebuild_restores();
}

}  // namespace
}  // namespace velmo::db
