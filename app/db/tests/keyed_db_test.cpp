// The record operations of a keyed database with their messages, the reuse of free space,
// Rebuild index and Merge, and a process that dies between operations.
#include "app/db/keyed_db.h"

#include <gtest/gtest.h>

#include "app/db/index_check.h"
#include "app/db/tests/db_test_support.h"
#include "platform/test_support/test_environment.h"

namespace velmo::db {
namespace {

using testing::file_bytes;
using testing::key_record;
using testing::KeyRecordDb;
using testing::le16;
using testing::shown;

// Keys of one width, so that none begins another.
std::string person_key(int i) {
  // The zero padding keeps the width: "person 1" would begin "person 10" and be refused if added
  // after it.
  char buf[16];
  std::snprintf(buf, sizeof buf, "person %03d", i);
  return buf;
}

// Each test starts with an open, empty database in a fresh folder and may close it, edit its files
// and open it again.
class KeyedDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = velmo::testing::fresh_directory("kdb");
    db_ = std::make_unique<KeyRecordDb>(dir_);
    ASSERT_EQ(db_->open(), 0);
  }
  // Reads the key out of the record bytes last fetched, not out of the index, so it shows that the
  // index led to the right record.
  std::string stored_key() { return db_->make_key(db_->record()).value_or("?"); }

  std::string dir_;
  // Held by pointer so that a test can destroy the database halfway, as the killed process test
  // does.
  std::unique_ptr<KeyRecordDb> db_;
};

TEST_F(KeyedDbTest, OpenCreatesTheDataFileHeaderAndAnEmptyIndex) {
  ASSERT_EQ(db_->close(), 0);
  const auto data = file_bytes(dir_ + "/TEST.DAT");
  // 162 bytes are the header alone, and the first record follows at once. Its first two bytes
  // count the free slots, so all zeros means no free space.
  ASSERT_EQ(data.size(), 162u);
  EXPECT_TRUE(std::all_of(data.begin(), data.end(), [](std::uint8_t c) { return c == 0; }));
  EXPECT_EQ(file_bytes(dir_ + "/TEST.NDX").size(), 518u);
}

TEST_F(KeyedDbTest, AStoredKeyThatBeginsWithTheNewOneRefusesIt) {
  ASSERT_EQ(db_->add(key_record("YORKTOWN"), "YORKTOWN"), 0);
  // The rule depends on the order: a new key is refused if a stored key begins with it. The other
  // way round, "YORK" first and "YORKTOWN" second, both would be accepted.
  EXPECT_EQ(db_->add(key_record("YORK"), "YORK"), -1);
  const auto b = testing::boxes();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].caption, "DATABASE ERROR!!");
  EXPECT_EQ(b[0].text, "\"YORK\" : KEY ALREADY IN INDEX ERROR!!");
  // Get follows the same prefix rule, so the refused key finds the longer one that stood in its
  // way.
  ASSERT_EQ(db_->get("YORK"), 0);
  EXPECT_EQ(stored_key(), "YORKTOWN");
  EXPECT_EQ(db_->current_key(), "YORKTOWN");
}

TEST_F(KeyedDbTest, KeysDifferingOnlyInCaseAreOne) {
  ASSERT_EQ(db_->add(key_record("SMITH"), "SMITH"), 0);
  EXPECT_EQ(db_->add(key_record("smith"), "smith"), -1);
  EXPECT_TRUE(shown("\"smith\" : KEY ALREADY IN INDEX ERROR!!"));
  // Any case finds the record, but the key keeps the spelling it was added with.
  ASSERT_EQ(db_->get("Smith"), 0);
  EXPECT_EQ(stored_key(), "SMITH");
}

TEST_F(KeyedDbTest, AnEqualKeyWinsOverLongerOnes) {
  // Inserted in this order both keys are accepted; the shorter must still be found itself.
  ASSERT_EQ(db_->add(key_record("New York"), "New York"), 0);
  for (const char* k : {"New York Mills", "New Yorker", "New York City"})
    ASSERT_EQ(db_->add(key_record(k), k), 0);
  // All four stored keys begin with this one, so a search that took just any prefix match could
  // return a longer key.
  ASSERT_EQ(db_->get("new york"), 0);
  EXPECT_EQ(stored_key(), "New York");
  ASSERT_EQ(db_->remove("New York"), 0);
  ASSERT_EQ(db_->get("New York Mills"), 0) << "Delete took the equal key, not a longer one";
  ASSERT_EQ(db_->get("New York"), 0) << "now the prefix rule finds a longer key";
  EXPECT_NE(stored_key(), "New York");
}

TEST_F(KeyedDbTest, MessagesNameTheKeyWithSeparatorsShownAsSemicolons) {
  // \x01 separates the parts of a key. The letters after it are not hex digits, so each escape
  // ends where it should; a part starting with A to F would need a split string.
  EXPECT_EQ(db_->get(std::string("USA\x01NY\x01Troy")), -1);
  EXPECT_TRUE(shown("\"USA;NY;Troy\" : KEY NOT FOUND ERROR!!"));
  EXPECT_EQ(db_->remove("nobody"), -1);
  EXPECT_TRUE(shown("\"nobody\" : KEY NOT FOUND TO DELETE ERROR!!"));
  // The earlier errors left boxes behind; without this the check for no boxes below would fail.
  testing::clear_boxes();
  EXPECT_EQ(db_->get(""), -1);
  EXPECT_EQ(db_->add(key_record("x"), ""), -1);
  EXPECT_TRUE(testing::boxes().empty()) << "an empty key is refused without a message";
  // One byte over the limit of 101 that KeyRecordDb sets.
  EXPECT_EQ(db_->add(key_record("k"), std::string(102, 'k')), -1);
  EXPECT_TRUE(shown("KEY TOO LONG ERROR!!"));
}

TEST_F(KeyedDbTest, ARecordInLargerFreeSpaceKeepsTheSpaceLength) {
  ASSERT_EQ(db_->add(key_record("big", 120), "big"), 0);
  const std::int32_t freed = db_->current_entry().record_position;
  ASSERT_EQ(db_->add(key_record("other", 40), "other"), 0);
  ASSERT_EQ(db_->remove("big"), 0);
  ASSERT_EQ(db_->free_space().count(), 1);
  // 100 bytes go into the freed 120. The record takes over the whole space, so both the index
  // entry and the length field say 120.
  ASSERT_EQ(db_->add(key_record("small", 100), "small"), 0);
  EXPECT_EQ(db_->current_entry().record_position, freed);
  EXPECT_EQ(db_->current_entry().record_length, 120);
  ASSERT_EQ(db_->close(), 0);
  const auto data = file_bytes(dir_ + "/TEST.DAT");
  EXPECT_EQ(le16(data, static_cast<std::size_t>(freed)), 120) << "length field";
  EXPECT_EQ(le16(data, static_cast<std::size_t>(freed) + 2), 0) << "live";
  // The 20 bytes beyond the new record are zeros, with nothing left of an older one.
  EXPECT_TRUE(std::all_of(data.begin() + freed + 100, data.begin() + freed + 120,
                          [](std::uint8_t c) { return c == 0; }));
  EXPECT_EQ(le16(data, 0), 0) << "the list's only slot was taken";
  ASSERT_EQ(db_->open(), 0);
  ASSERT_EQ(db_->get("small"), 0);
  // After reopening, Get returns the full 120 bytes, not the 100 that were added.
  EXPECT_EQ(db_->record().size(), 120u);
}

TEST_F(KeyedDbTest, FreeSpaceIsTakenBestFitAndTheListHoldsTwenty) {
  const int lengths[] = {60, 40, 80, 50};
  for (int i = 0; i < 4; ++i)
    ASSERT_EQ(db_->add(key_record("r" + std::to_string(i), lengths[i]), "r" + std::to_string(i)),
              0);
  // Freed in the order 60, 40, 80, 50, the slots end up sorted by length: 40, 50, 60, 80.
  for (int i = 0; i < 4; ++i) ASSERT_EQ(db_->remove("r" + std::to_string(i)), 0);
  const auto& slots = db_->free_space().slots();
  ASSERT_EQ(db_->free_space().count(), 4);
  EXPECT_EQ(slots[0].length, 40);
  EXPECT_EQ(slots[3].length, 80);
  // 46 does not fit in 40, and 50 is the next slot, so 60 and 80 stay free for larger records.
  ASSERT_EQ(db_->add(key_record("fits", 46), "fits"), 0);
  EXPECT_EQ(db_->current_entry().record_length, 50) << "the smallest space that fits";
  // More than 20 deleted records: the space beyond is forgotten, not overflowing the list.
  for (int i = 0; i < 30; ++i)
    ASSERT_EQ(db_->add(key_record("m" + std::to_string(i), 200), "m" + std::to_string(i)), 0);
  // Slots of 40, 60 and 80 are left, too small for 200, so these 30 deletions would make 33. The
  // keys were added in rising order because "m1" would be refused once "m10" was there; Delete
  // then takes the equal key.
  for (int i = 0; i < 30; ++i) ASSERT_EQ(db_->remove("m" + std::to_string(i)), 0);
  EXPECT_EQ(db_->free_space().count(), 20);
}

TEST_F(KeyedDbTest, ReplaceInPlaceOrElsewhere) {
  ASSERT_EQ(db_->add(key_record("Ann", 60), "Ann"), 0);
  const std::int32_t at = db_->current_entry().record_position;
  // In place needs both conditions: keys equal apart from case, and the same length as the stored
  // record.
  ASSERT_EQ(db_->replace(key_record("ANN", 60), "Ann", "ANN"), 0);
  EXPECT_EQ(db_->current_entry().record_position, at)
      << "same key, same length: rewritten in place";
  EXPECT_EQ(db_->free_space().count(), 0);
  // The length is still 60 but the key is another, so the record goes elsewhere and its old space
  // becomes free.
  ASSERT_EQ(db_->replace(key_record("Anne", 60), "ANN", "Anne"), 0);
  EXPECT_NE(db_->current_entry().record_position, at);
  ASSERT_EQ(db_->free_space().count(), 1);
  EXPECT_EQ(db_->free_space().slots()[0].position, at) << "the old space is offered for reuse";
  // The mark at offset 2 is 1 for a deleted record. It is read from the file while the database is
  // still open, so the change has already been written.
  EXPECT_EQ(le16(file_bytes(dir_ + "/TEST.DAT"), static_cast<std::size_t>(at) + 2), 1)
      << "old record deleted";
  EXPECT_EQ(db_->get("Ann"), 0) << "Anne begins with Ann";
  EXPECT_EQ(stored_key(), "Anne");
  // A new key that only begins the old one is accepted.
  ASSERT_EQ(db_->replace(key_record("An", 60), "Anne", "An"), 0);
  ASSERT_EQ(db_->get("An"), 0);
  EXPECT_EQ(stored_key(), "An");
}

TEST_F(KeyedDbTest, ReplaceWithoutTheOldKeyAdds) {
  // The missing old key brings up a box, yet the call succeeds, because the record is added
  // instead.
  ASSERT_EQ(db_->replace(key_record("Zoe"), "Zoe", "Zoe"), 0);
  EXPECT_TRUE(shown("\"Zoe\" : OLD KEY NOT FOUND TO REPLACE ERROR, ADDING!!"));
  ASSERT_EQ(db_->get("Zoe"), 0);
}

TEST_F(KeyedDbTest, AReplaceRefusedForItsNewKeyLosesNothing) {
  ASSERT_EQ(db_->add(key_record("Bob", 60), "Bob"), 0);
  ASSERT_EQ(db_->add(key_record("Carla", 60), "Carla"), 0);
  // "Car" begins "Carla", which stays in the database, so the new key is refused. Bob's record
  // must survive, which means that the refusal may not come after his entry is lost.
  EXPECT_EQ(db_->replace(key_record("Car", 80), "Bob", "Car"), -1);
  EXPECT_TRUE(shown("\"Car\" : COULD NOT ADD NEW KEY ERROR!!"));
  ASSERT_EQ(db_->get("Bob"), 0);
  EXPECT_EQ(stored_key(), "Bob");
  // 60 is the old length; 80 would mean that the refused record had been stored.
  EXPECT_EQ(db_->record().size(), 60u);
  const IndexReport r = check_index(*db_->index());
  EXPECT_TRUE(r.problems.empty());
  EXPECT_EQ(r.entries.size(), 2u);
}

TEST_F(KeyedDbTest, RebuildStopsAtARecordLengthOutsideTheLimits) {
  ASSERT_EQ(db_->close(), 0);
  auto data = file_bytes(dir_ + "/TEST.DAT");
  // Builds one 40 byte space behind the header whose length field says 20, too short for a record.
  // The database is closed meanwhile, so that the edit is not mixed with its own writes.
  data.resize(162 + 40, 0);
  testing::put16(data, 162, 20);
  testing::write_bytes(dir_ + "/TEST.DAT", data);
  platform::NullProgress progress;
  EXPECT_EQ(db_->rebuild_index("...RE-INDEXING...", progress), -1);
  const auto b = testing::boxes();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].caption, "ERROR!!");
  // The offset is shown in hex: a2 is 162, the place of the first record.
  EXPECT_EQ(b[0].text, "Possible Corrupted Data File len = 20, offset = a2");
  EXPECT_FALSE(db_->is_open());
}

TEST_F(KeyedDbTest, RebuildIndexesEveryLiveRecordAndFreesTheDeleted) {
  // Lengths run from 30 to 228 in even steps, so the rebuild has to step over records of many
  // sizes.
  for (int i = 0; i < 300; ++i)
    ASSERT_EQ(db_->add(key_record(person_key(i), 30 + 2 * (i % 100)), person_key(i)), 0);
  // Deletes 0, 3 and so on up to 297: 100 records, leaving the 200 that the index must hold.
  for (int i = 0; i < 300; i += 3) ASSERT_EQ(db_->remove(person_key(i)), 0);
  ASSERT_EQ(db_->close(), 0);
  // A cancelled rebuild reports -1, and the full rebuild after it must succeed from whatever the
  // first one left.
  platform::CancelAfter cancel(5);
  EXPECT_EQ(db_->rebuild_index("...", cancel), -1) << "cancelled: not done";
  platform::NullProgress progress;
  ASSERT_EQ(db_->rebuild_index("...RE-INDEXING BIRTH DATABASE...", progress), 0);
  ASSERT_EQ(db_->open(), 0);
  const IndexReport r = check_index(*db_->index());
  EXPECT_TRUE(r.problems.empty());
  EXPECT_EQ(r.entries.size(), 200u);
  // The deleted keys must not be found. This works only because the keys have one width; otherwise
  // the prefix rule could answer with a longer key.
  for (int i = 0; i < 300; ++i) EXPECT_EQ(db_->get(person_key(i)) == 0, i % 3 != 0) << i;
  EXPECT_EQ(db_->free_space().count(), 20) << "the deleted records' space, up to 20 slots";
}

TEST_F(KeyedDbTest, MergeAddsOnlyNewKeysAndAppendsTheirRecords) {
  // These records are 50 bytes long and those of the other database 60, so the length later tells
  // whose record was kept.
  for (const char* k : {"alpha", "beta", "gamma"}) ASSERT_EQ(db_->add(key_record(k, 50), k), 0);
  ASSERT_EQ(db_->remove("beta"), 0);
  ASSERT_EQ(db_->close(), 0);
  const std::string other_dir = velmo::testing::fresh_directory("kdb-other");
  {
    KeyRecordDb other(other_dir);
    ASSERT_EQ(other.open(), 0);
    for (const char* k : {"alpha", "delta", "gamma", "epsilon"})
      ASSERT_EQ(other.add(key_record(k, 60), k), 0);
    // Deleted in the source, so the merge must pass it over although its key is new here.
    ASSERT_EQ(other.remove("epsilon"), 0);
    ASSERT_EQ(other.close(), 0);
  }
  // An appended record starts at the old end of the file, so this size is also the position
  // expected for delta.
  const auto size_before = testing::file_size(dir_ + "/TEST.DAT");
  platform::NullProgress progress;
  const FileChooser choose = [&](const char* title,
                                 const char* filter) -> std::optional<std::string> {
    EXPECT_STREQ(title, "Birth Database File To Merge");
    EXPECT_STREQ(filter, "*.*");
    return other_dir + "/TEST.DAT";
  };
  ASSERT_EQ(
      db_->merge("...MERGING BIRTH DATABASE...", "Birth Database File To Merge", choose, progress),
      0);
  // alpha and gamma exist already and epsilon is deleted, which leaves one record of 60 bytes.
  EXPECT_EQ(testing::file_size(dir_ + "/TEST.DAT"), size_before + 60) << "only delta";
  ASSERT_EQ(db_->open(), 0);
  ASSERT_EQ(db_->get("delta"), 0);
  EXPECT_EQ(db_->current_entry().record_position, size_before);
  EXPECT_EQ(db_->get("epsilon"), -1);
  EXPECT_EQ(db_->get("alpha"), 0);
  EXPECT_EQ(db_->record().size(), 50u) << "the database's own record stays";
  ASSERT_EQ(db_->close(), 0);
  // Again: every record already exists, the data file does not grow.
  ASSERT_EQ(db_->merge("...", "Birth Database File To Merge", choose, progress), 0);
  EXPECT_EQ(testing::file_size(dir_ + "/TEST.DAT"), size_before + 60);
  // Its own data file: nothing new either, and the scan ends.
  const FileChooser self = [&](const char*, const char*) -> std::optional<std::string> {
    return dir_ + "/TEST.DAT";
  };
  ASSERT_EQ(db_->merge("...", "x", self, progress), 0);
  EXPECT_EQ(testing::file_size(dir_ + "/TEST.DAT"), size_before + 60);
  // Nothing chosen: nothing happens.
  ASSERT_EQ(db_->merge(
                "...", "x", [](const char*, const char*) { return std::optional<std::string>{}; },
                progress),
            0);
}

// Each operation reaches the disk when it ends: a copy of the files taken while the database is
// open, which is what a process killed at that moment leaves behind, holds every record, and a
// Rebuild of it too.
TEST_F(KeyedDbTest, AProcessKilledBetweenOperationsLosesNoRecord) {
  std::set<std::string> live;
  for (int i = 0; i < 400; ++i) {
    // 7919 shares no factor with 1000, so the 400 numbers are all different but come in scattered
    // order: 0, 919, 838 and so on. The index thus grows in many places, not just at its end.
    const std::string k = "name-" + person_key(i * 7919 % 1000);
    ASSERT_EQ(db_->add(key_record(k, 40 + 2 * (i % 50)), k), 0);
    live.insert(k);
  }
  ASSERT_EQ(db_->close(), 0);
  ASSERT_EQ(db_->open(), 0);
  // This session's changes: deletions (space to reuse), reuse of it, and more growth.
  int n = 0;
  // Removes every other key: erase moves on to the next key and advance skips it. The 120 rounds
  // use 240 of the 400 keys, so the iterator does not step past the end.
  for (auto it = live.begin(); it != live.end() && n < 120; ++n) {
    ASSERT_EQ(db_->remove(*it), 0);
    it = live.erase(it);
    std::advance(it, 1);
  }
  for (int i = 0; i < 150; ++i) {
    const std::string k = "late-" + person_key(i);
    // Lengths of 40 to 118 overlap those of the deleted records, so some of these can go into
    // freed space and others add to the file.
    ASSERT_EQ(db_->add(key_record(k, 40 + 2 * (i % 40)), k), 0);
    live.insert(k);
  }
  // The copy must come before the database is closed, since closing could write what a killed
  // process would never have written.
  const std::string crash = velmo::testing::fresh_directory("crash");
  testing::copy_file(dir_ + "/TEST.DAT", crash + "/TEST.DAT");
  testing::copy_file(dir_ + "/TEST.NDX", crash + "/TEST.NDX");
  db_.reset();  // the original closes; the copy is what the dead process left

  KeyRecordDb after(crash);
  {
    // What the dead process left is a sound index of every live record.
    KEYED_INDEX left;
    // The index is opened alone, before any rebuild could repair it. Its open answers 1 for
    // success here, where the database's answers 0. The block ends its life before the rebuild
    // writes the same file.
    ASSERT_EQ(left.open(crash + "/TEST.NDX", false), 1);
    const IndexReport before = check_index(left);
    EXPECT_TRUE(before.problems.empty());
    std::set<std::string> keys;
    for (const auto& e : before.entries) keys.insert(e.key);
    EXPECT_EQ(keys, live);
  }
  platform::NullProgress progress;
  // The rebuild runs on a database that has not been opened; open comes afterwards and reads the
  // new index.
  ASSERT_EQ(after.rebuild_index("...RE-INDEXING BIRTH DATABASE...", progress), 0);
  ASSERT_EQ(after.open(), 0);
  IndexReport r = check_index(*after.index());
  EXPECT_TRUE(r.problems.empty());
  std::set<std::string> found;
  for (const auto& e : r.entries) found.insert(e.key);
  EXPECT_EQ(found, live);
  // New records after the rebuild never take the space of live ones.
  for (int i = 0; i < 100; ++i)
    ASSERT_EQ(after.add(key_record("new-" + person_key(i), 40), "new-" + person_key(i)), 0);
  // Reads each old record back and compares the key in its bytes. If a new record had been written
  // over a live one, the index entry would still be found but the bytes would hold another key.
  for (const auto& k : live) {
    ASSERT_EQ(after.get(k), 0) << k;
    EXPECT_EQ(after.make_key(after.record()), k);
  }
}

TEST_F(KeyedDbTest, WithTheDataFileKeptOpenTheRecordsAreTheSame) {
  for (int i = 0; i < 50; ++i) ASSERT_EQ(db_->add(key_record(person_key(i)), person_key(i)), 0);
  for (int i = 0; i < 50; i += 2) ASSERT_EQ(db_->remove(person_key(i)), 0);
  ASSERT_EQ(db_->close(), 0);
  ASSERT_EQ(db_->open(), 0);
  // The even numbers were deleted before the database was closed, so after reopening only the odd
  // ones may be found.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(db_->get(person_key(i)) == 0, i % 2 == 1);
}

}  // namespace
}  // namespace velmo::db
