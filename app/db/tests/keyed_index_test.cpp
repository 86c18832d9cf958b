// The index file: its header, the key rules, splits, merges, borrowing, the free-node list and
// walking in both directions.
#include "app/db/keyed_index.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/db/index_check.h"
#include "app/db/tests/db_test_support.h"
#include "platform/test_support/test_environment.h"

namespace velmo::db {
namespace {

using testing::file_bytes;
using testing::le16;
using testing::le32;

// Keys of 20 characters: each entry takes 31 bytes, so 16 fill a node (496 of 502 bytes).
std::string key20(int i, char tail = '-') {
  // Two digits keep key order equal to number order up to 99: "KEY-09-" sorts below "KEY-10-",
  // while "KEY-9-" would sort above it.
  char buf[32];
  std::snprintf(buf, sizeof buf, "KEY-%02d-", i);
  std::string k(buf);
  // For 0 to 99 the prefix has 7 characters, so 13 copies of the tail follow. '-' sorts below the
  // letters, so key20(7) comes before key20(7, 'a'), and both come before key20(8).
  k.resize(20, tail);
  return k;
}

// Tests delete an entry by building it again here, so insert and remove see the same position.
// Where equal keys are allowed, the position picks which of them goes.
INDEX_ENTRY entry(const std::string& key, std::int32_t position = 1000, std::int16_t length = 40) {
  return INDEX_ENTRY{kNoNode, position, length, key};
}

// Each test starts with a new, empty, open index that refuses duplicates (the false given to
// create). Tests that look at the file's bytes close it themselves first.
class IndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = velmo::testing::fresh_directory("index");
    path_ = dir_ + "/T.NDX";
    ASSERT_EQ(index_.create(path_, false), 1);
  }
  void TearDown() override { index_.close(); }

  // The walk uses the index's own current position and leaves it at the end, so a test that relies
  // on a position must set it again after this call.
  std::vector<std::string> keys_in_order() {
    std::vector<std::string> out;
    EXPECT_EQ(index_.first(), 1);
    INDEX_ENTRY e;
    while (index_.next(e) == 1) out.push_back(e.key);
    return out;
  }
  void expect_sound() {
    // Problems are added as non-fatal failures, so all of them are printed and the calling test
    // goes on.
    const IndexReport r = check_index(index_);
    for (const auto& p : r.problems) ADD_FAILURE() << p;
  }
  INDEX_NODE node(std::int32_t position) {
    INDEX_NODE n;
    // ASSERT_EQ cannot be used here: it returns without a value, which a function returning a node
    // does not allow.
    EXPECT_EQ(index_.read_node(position, n), 1);
    return n;
  }

  std::string dir_;
  std::string path_;
  KEYED_INDEX index_;
};

TEST_F(IndexTest, NewFileIsTheBare518ByteHeader) {
  ASSERT_EQ(index_.close(), 1);
  const auto b = file_bytes(path_);
  // 512 bytes of root node, 4 of free-node head and 2 of height. Later nodes therefore start at
  // 518 and follow every 512 bytes.
  ASSERT_EQ(b.size(), 518u);
  EXPECT_EQ(le32(b, 0), 0) << "root's own position";
  EXPECT_EQ(le16(b, 4), 0) << "bytes in use";
  EXPECT_EQ(le32(b, 6), -1) << "leftmost child";
  EXPECT_EQ(le32(b, 512), -1) << "free-node head";
  EXPECT_EQ(le16(b, 516), 1) << "height";
  for (std::size_t i = 10; i < 512; ++i) ASSERT_EQ(b[i], 0) << "byte " << i;
}

TEST_F(IndexTest, FirstEntryGoesIntoTheRootAndIsWalked) {
  ASSERT_EQ(index_.insert(entry("Smith", 162, 74)), 1);
  ASSERT_EQ(index_.first(), 1);
  INDEX_ENTRY e;
  ASSERT_EQ(index_.next(e), 1);
  EXPECT_EQ(e.key, "Smith");
  EXPECT_EQ(e.record_position, 162);
  EXPECT_EQ(e.record_length, 74);
  // -2 is the answer for running past the last entry, distinct from the 1 of a successful step.
  EXPECT_EQ(index_.next(e), -2);
  ASSERT_EQ(index_.close(), 1);
  const auto b = file_bytes(path_);
  ASSERT_EQ(b.size(), 518u);
  // An entry costs 11 bytes besides its characters: right child 4, record position 4, record
  // length 2 and the closing zero 1. "Smith" makes 16.
  EXPECT_EQ(le16(b, 4), 11 + 5);
  EXPECT_EQ(le32(b, 10), -1) << "right child in a leaf";
  EXPECT_EQ(le32(b, 14), 162);
  EXPECT_EQ(le16(b, 18), 74);
  // The explicit count of 6 brings the closing zero into the comparison; without it the string
  // would end after "Smith".
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[20]), 6), std::string("Smith\0", 6));
}

TEST_F(IndexTest, KeysAreTheSameWhateverTheirCase) {
  ASSERT_EQ(index_.insert(entry("SMITH")), 1);
  EXPECT_EQ(index_.insert(entry("smith")), 0);
  INDEX_ENTRY probe;
  probe.key = "sMiTh";
  ASSERT_EQ(index_.find(probe), 1);
  EXPECT_EQ(probe.key, "SMITH") << "the stored entry is copied over the search key";
}

TEST_F(IndexTest, PrefixRule) {
  ASSERT_EQ(index_.insert(entry("YORKTOWN", 500)), 1);
  EXPECT_EQ(index_.insert(entry("york")), 0)
      << "a stored key that begins with the new one refuses it";
  INDEX_ENTRY probe;
  probe.key = "YORK";
  ASSERT_EQ(index_.find(probe), 1);
  EXPECT_EQ(probe.key, "YORKTOWN");
  // The longer key may come after the shorter one, and then the exact key wins a search.
  ASSERT_EQ(index_.insert(entry("YORKTOWNSHIP", 600)), 1);
  probe.key = "yorktown";
  // Both stored keys begin with the search key, so the position tells them apart: 500 belongs to
  // YORKTOWN, 600 to YORKTOWNSHIP.
  ASSERT_EQ(index_.find_preferring_exact(probe), 1);
  EXPECT_EQ(probe.record_position, 500);
  // Only an equal key refuses an insert that comes from a data file.
  ASSERT_EQ(index_.insert_unique(entry("YORK", 700)), 1);
  EXPECT_EQ(index_.insert_unique(entry("York", 800)), 0);
  EXPECT_EQ(keys_in_order(), (std::vector<std::string>{"YORK", "YORKTOWN", "YORKTOWNSHIP"}));
  // Byte order beyond the letters: a blank sorts below letters, 0xE9 above.
  ASSERT_EQ(index_.insert(entry("\xE9t\xE9")), 1);
  ASSERT_EQ(index_.insert(entry("A B")), 1);
  ASSERT_EQ(index_.insert(entry("AB")), 1);
  EXPECT_EQ(keys_in_order(), (std::vector<std::string>{"A B", "AB", "YORK", "YORKTOWN",
                                                       "YORKTOWNSHIP", "\xE9t\xE9"}));
  expect_sound();
}

TEST_F(IndexTest, RootSplitPutsTheFirstNodeAt518AndRaisesTheHeight) {
  for (int i = 0; i < 16; ++i) ASSERT_EQ(index_.insert(entry(key20(i), 162 + i)), 1);
  EXPECT_EQ(index_.height(), 1);
  EXPECT_EQ(index_.root().used(), 16 * 31);
  // Sixteen entries use 496 bytes; a seventeenth would need 527, more than the 502 a node has for
  // entries, so this insert must split the root.
  ASSERT_EQ(index_.insert(entry(key20(16), 178)), 1);
  EXPECT_EQ(index_.height(), 2);
  ASSERT_EQ(index_.close(), 1);
  const auto b = file_bytes(path_);
  ASSERT_EQ(b.size(), 518u + 2 * 512);
  EXPECT_EQ(le16(b, 516), 2);
  EXPECT_EQ(le16(b, 4), 31) << "the root keeps only the promoted entry";
  EXPECT_EQ(le32(b, 6), 1030) << "the root's old half moved to the second new node";
  EXPECT_EQ(le32(b, 10), 518) << "the split's new node is the first node of the file";
  // Entries start at multiples of 31 and the limit is 252: entry 8 starts at 248, entry 9 only at
  // 279, so key 8 moves up. Offset 20 is the 10-byte node header plus the 10 bytes before an
  // entry's key.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[20])), key20(8))
      << "the split point is the last entry starting before 496 / 2 + 4";
  // The node at 518 holds the upper half with the new entry; the node at 1030 the lower half.
  EXPECT_EQ(le32(b, 518), 518);
  // Of 17 keys one went up, leaving 8 on each side: 9 to 16 here, 0 to 7 in the node at 1030.
  EXPECT_EQ(le16(b, 518 + 4), 8 * 31);
  EXPECT_EQ(le32(b, 518 + 6), -1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[518 + 20])), key20(9));
  EXPECT_EQ(le32(b, 1030), 1030);
  EXPECT_EQ(le16(b, 1030 + 4), 8 * 31);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[1030 + 20])), key20(0));
  ASSERT_EQ(index_.open(path_, false), 1);
  std::vector<std::string> expected;
  for (int i = 0; i <= 16; ++i) expected.push_back(key20(i));
  EXPECT_EQ(keys_in_order(), expected);
  expect_sound();
}

TEST_F(IndexTest, DeletingEverythingShrinksToAnEmptyRootAndFreedNodesAreReusedFirst) {
  std::vector<std::string> keys;
  for (int i = 0; i < 60; ++i) keys.push_back(key20(i));
  for (const auto& k : keys) ASSERT_EQ(index_.insert(entry(k)), 1);
  EXPECT_GE(index_.height(), 2);
  const std::int64_t grown = index_.file_size();
  for (const auto& k : keys) {
    ASSERT_EQ(index_.remove(entry(k)), 1) << k;
    // Checking after each removal, not just at the end, shows which deletion broke the tree if one
    // does.
    expect_sound();
  }
  EXPECT_EQ(index_.height(), 1);
  EXPECT_EQ(index_.root().used(), 0);
  EXPECT_EQ(index_.root().leftmost(), kNoNode);
  EXPECT_NE(index_.free_head(), kNoNode);
  // Deleting does not shorten the file: emptied nodes stay in it and are linked into the free-node
  // list.
  EXPECT_EQ(index_.file_size(), grown);
  const IndexReport r = check_index(index_);
  EXPECT_EQ(r.free_nodes, r.file_nodes) << "every node is on the free-node list";
  // Building the same tree again takes every node from the list before the file grows.
  for (const auto& k : keys) ASSERT_EQ(index_.insert(entry(k)), 1);
  EXPECT_EQ(index_.file_size(), grown);
  expect_sound();
  ASSERT_EQ(index_.close(), 1);
  EXPECT_EQ(testing::file_size(path_), grown);
}

TEST_F(IndexTest, UnderFullLeafMergesWhenBothFit) {
  for (int i = 0; i <= 16; ++i) ASSERT_EQ(index_.insert(entry(key20(i))), 1);
  ASSERT_EQ(index_.height(), 2);
  // Left leaf 0..7, separator 8, right leaf 9..16: after one deletion all fit in one node.
  ASSERT_EQ(index_.remove(entry(key20(3))), 1);
  // 7 + 1 + 8 entries make 496 bytes, which one node can hold. The separator comes down too, so
  // the root has nothing left to separate and takes the entries itself.
  EXPECT_EQ(index_.height(), 1);
  EXPECT_EQ(index_.root().used(), 16 * 31);
  // Both former leaves are now free. Either may head the list, since the order in which they were
  // freed is not part of the rule tested.
  EXPECT_EQ(index_.free_head() == 518 || index_.free_head() == 1030, true);
  expect_sound();
}

TEST_F(IndexTest, UnderFullLeafBorrowsFromItsRightSibling) {
  for (int i = 0; i <= 22; ++i) ASSERT_EQ(index_.insert(entry(key20(i))), 1);
  ASSERT_EQ(index_.height(), 2);
  ASSERT_EQ(index_.root().key_at(0), key20(8));
  // Right leaf 9..22 (434 bytes) is too big to merge with 7 + 1 entries: one entry moves up.
  ASSERT_EQ(index_.remove(entry(key20(0))), 1);
  // Merging would need 7 + 1 + 14 = 22 entries, or 682 bytes, so both leaves stay and the height
  // does not change.
  EXPECT_EQ(index_.height(), 2);
  EXPECT_EQ(index_.root().key_at(0), key20(9));
  const INDEX_NODE left = node(index_.root().leftmost());
  EXPECT_EQ(left.used(), 8 * 31);
  EXPECT_EQ(left.key_at(left.last_offset()), key20(8)) << "the old separator came down";
  const INDEX_NODE right = node(index_.root().right_at(0));
  EXPECT_EQ(right.key_at(0), key20(10));
  expect_sound();
}

TEST_F(IndexTest, RightmostLeafBorrowsFromItsLeftSibling) {
  for (int i = 0; i <= 16; ++i) ASSERT_EQ(index_.insert(entry(key20(i))), 1);
  // Fill the left leaf with keys between 7 and 8.
  for (char c = 'a'; c <= 'f'; ++c) ASSERT_EQ(index_.insert(entry(key20(7, c))), 1);
  ASSERT_EQ(index_.height(), 2);
  ASSERT_EQ(index_.root().used(), 31);
  const std::string last_left = key20(7, 'f');
  // The right leaf drops to 7 entries and has no sibling to its right. With 14 + 1 + 7 entries a
  // merge cannot fit, so it has to borrow from the left.
  ASSERT_EQ(index_.remove(entry(key20(16))), 1);
  // The entries rotate through the root: the left leaf's last key goes up and the old separator 8
  // comes down to the front of the right leaf.
  EXPECT_EQ(index_.root().key_at(0), last_left);
  const INDEX_NODE right = node(index_.root().right_at(0));
  EXPECT_EQ(right.key_at(0), key20(8));
  EXPECT_EQ(right.used(), 8 * 31);
  expect_sound();
}

TEST_F(IndexTest, RightmostLeafMergesIntoItsLeftSibling) {
  for (int i = 0; i <= 16; ++i) ASSERT_EQ(index_.insert(entry(key20(i))), 1);
  // Here the left leaf holds just 8 entries, so 8 + 1 + 7 = 16 fit in one node and the leaves
  // merge instead of borrowing.
  ASSERT_EQ(index_.remove(entry(key20(16))), 1);
  EXPECT_EQ(index_.height(), 1);
  std::vector<std::string> expected;
  for (int i = 0; i < 16; ++i) expected.push_back(key20(i));
  EXPECT_EQ(keys_in_order(), expected);
  expect_sound();
}

TEST_F(IndexTest, DeletingAnInnerEntryTakesItsSuccessor) {
  for (int i = 0; i < 200; ++i)
    ASSERT_EQ(index_.insert(entry(key20(i % 100, static_cast<char>('a' + i / 100)))), 1);
  ASSERT_GE(index_.height(), 2);
  // With a height of at least 2 the root's entries are inner ones. The key is copied because the
  // removal puts another entry in its place.
  const std::string separator(index_.root().key_at(0));
  ASSERT_EQ(index_.remove(entry(separator)), 1);
  INDEX_ENTRY probe;
  probe.key = separator;
  EXPECT_EQ(index_.find_preferring_exact(probe), 0);
  EXPECT_EQ(keys_in_order().size(), 199u);
  expect_sound();
}

TEST_F(IndexTest, WalksBothWaysAndPastTheEnds) {
  std::vector<std::string> keys;
  for (int i = 0; i < 300; ++i) keys.push_back(key20(i % 100, static_cast<char>('a' + i / 100)));
  // Inserting from the highest number down within each tail exercises splits at places other than
  // the right end, unlike the ascending tests.
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) ASSERT_EQ(index_.insert(entry(*it)), 1);
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys_in_order(), keys);
  ASSERT_EQ(index_.last(), 1);
  std::vector<std::string> back;
  INDEX_ENTRY e;
  while (index_.previous(e) == 1) back.push_back(e.key);
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(back, keys);
  // Before the beginning the position is as by First: Next gives the first key.
  ASSERT_EQ(index_.next(e), 1);
  EXPECT_EQ(e.key, keys.front());
  // Find leaves the position at the entry found, wherever it is in the tree.
  for (std::size_t i : {0ul, 57ul, 150ul, 298ul}) {
    INDEX_ENTRY probe;
    probe.key = keys[i];
    ASSERT_EQ(index_.find(probe), 1);
    ASSERT_EQ(index_.next(e), 1);
    EXPECT_EQ(e.key, keys[i + 1]);
    // The call to next moved the position, so the entry must be found again before stepping back
    // from it.
    ASSERT_EQ(index_.find(probe), 1);
    if (i > 0) {
      ASSERT_EQ(index_.previous(e), 1);
      EXPECT_EQ(e.key, keys[i - 1]);
    }
  }
  // Seek stops before the first key not below the text, so next returns that key itself; after
  // find, next returns the one following the entry found.
  ASSERT_EQ(index_.seek("KEY-50-"), 1);
  ASSERT_EQ(index_.next(e), 1);
  EXPECT_EQ(e.key, key20(50, 'a'));
  // Seek succeeds even when no key is that high; the end shows up only at the next step.
  ASSERT_EQ(index_.seek("ZZZ"), 1);
  EXPECT_EQ(index_.next(e), -2);
}

TEST(IndexDuplicates, EqualKeysAreKeptAndDeletedByRecordPosition) {
  const std::string path = velmo::testing::fresh_directory("dups") + "/D.NDX";
  KEYED_INDEX index;
  ASSERT_EQ(index.create(path, true), 1);
  // Each of the ten keys is stored four times. Key 3 gets the positions 1003, 1013, 1023 and 1033.
  for (int i = 0; i < 40; ++i) ASSERT_EQ(index.insert(entry(key20(i % 10), 1000 + i)), 1);
  ASSERT_EQ(index.insert(entry(key20(3), 5000)), 1) << "duplicates allowed";
  ASSERT_EQ(index.remove(entry(key20(3), 1013)), 1);
  EXPECT_EQ(index.remove(entry(key20(3), 1013)), 0) << "that record's entry is gone";
  std::vector<std::int32_t> left;
  ASSERT_EQ(index.first(), 1);
  INDEX_ENTRY e;
  while (index.next(e) == 1)
    if (e.key == key20(3)) left.push_back(e.record_position);
  // The order among equal keys is not tested, so the positions are sorted before comparing.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::int32_t>{1003, 1023, 1033, 5000}));
  for (const auto& p : check_index(index).problems) ADD_FAILURE() << p;
  // Many equal keys over several levels, half of them deleted by position.
  std::multiset<std::pair<std::string, std::int32_t>> model;
  // Creating on the same path starts again from an empty index; entries left from the first part
  // would make the final comparison fail.
  ASSERT_EQ(index.create(path, true), 1);
  // 1500 entries over 37 keys give 40 or 41 of each, more than the 16 a node holds, so equal keys
  // must spread over several nodes.
  for (int i = 0; i < 1500; ++i) {
    ASSERT_EQ(index.insert(entry(key20(i % 37), 2000 + i)), 1);
    model.insert({key20(i % 37), 2000 + i});
  }
  for (int i = 0; i < 1500; i += 2) {
    ASSERT_EQ(index.remove(entry(key20(i % 37), 2000 + i)), 1) << i;
    model.erase({key20(i % 37), 2000 + i});
  }
  const IndexReport r = check_index(index);
  for (const auto& p : r.problems) ADD_FAILURE() << p;
  // Pairs of key and position are compared as a multiset, so removing the wrong one of several
  // equal keys is noticed even though the count would be right.
  std::multiset<std::pair<std::string, std::int32_t>> stored;
  for (const auto& x : r.entries) stored.insert({x.key, x.record_position});
  EXPECT_EQ(stored, model);
}

TEST_F(IndexTest, OverlongKeysAreRefusedWithAMessage) {
  // The limit is 101 characters: 102 is refused with -1 and a message, and the insert of 101 below
  // succeeds.
  const std::string long_key(102, 'x');
  EXPECT_EQ(index_.insert(entry(long_key)), -1);
  EXPECT_TRUE(testing::shown("KEY TOO LONG ERROR!!"));
  EXPECT_EQ(index_.insert(entry(std::string(101, 'x'))), 1);
}

}  // namespace
}  // namespace velmo::db
