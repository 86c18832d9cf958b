// Thousands of random Add, Replace, Delete and Get operations on two databases at once (they
// share the node cache), with short keys that begin one another, long keys, records of many
// lengths and reopening, checked after every step against a model of the key rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/db/index_check.h"
#include "app/db/key_compare.h"
#include "app/db/tests/db_test_support.h"
#include "platform/test_support/test_environment.h"

namespace velmo::db {
namespace {

using testing::key_record;
using testing::KeyRecordDb;

std::string folded(std::string_view k) {
  std::string out(k);
  for (char& c : out) c = static_cast<char>(fold_key_byte(static_cast<unsigned char>(c)));
  return out;
}

bool begins_with(std::string_view stored, std::string_view key) {
  return compare_key_prefix(key, stored) == 0;
}

// The database as the key rules say it must be: folded key -> key as stored and record length.
struct Model {
  std::map<std::string, std::pair<std::string, int>> live;

  bool any_begins_with(std::string_view key, std::string_view except = {}) const {
    for (const auto& [f, item] : live)
      if (begins_with(item.first, key) && (except.empty() || !keys_equal(item.first, except)))
        return true;
    return false;
  }
  bool has(std::string_view key) const { return live.count(folded(key)) != 0; }
};

class Harness {
 public:
  Harness(const std::string& dir, const std::string& base, unsigned seed)
      : db_(dir, base), rng_(seed) {
    EXPECT_EQ(db_.open(), 0);
  }

  std::string random_key() {
    // Few letters in two cases: short keys often begin one another or differ only in case.
    static const char kShort[] = "abcdABCD";
    std::uniform_int_distribution<int> kind(0, 9);
    std::string k;
    if (kind(rng_) < 6) {
      const int n = std::uniform_int_distribution<int>(1, 9)(rng_);
      for (int i = 0; i < n; ++i)
        k.push_back(kShort[std::uniform_int_distribution<int>(0, 7)(rng_)]);
    } else {
      const int n = std::uniform_int_distribution<int>(40, 101)(rng_);
      k = "long-";
      while (static_cast<int>(k.size()) < n)
        k.push_back(static_cast<char>('a' + std::uniform_int_distribution<int>(0, 25)(rng_)));
      if (std::uniform_int_distribution<int>(0, 3)(rng_) == 0) k[5] = '\x01';
    }
    return k;
  }
  std::string some_live_key() {
    auto it = model_.live.begin();
    std::advance(it, std::uniform_int_distribution<std::size_t>(0, model_.live.size() - 1)(rng_));
    std::string k = it->second.first;
    // The same key in another case must find the same record.
    if (std::uniform_int_distribution<int>(0, 3)(rng_) == 0)
      for (char& c : k) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      }
    return k;
  }
  int random_length(const std::string& key) {
    const int need = static_cast<int>(4 + key.size() + 1);
    int n = std::uniform_int_distribution<int>(std::max(need, 30), 254)(rng_);
    return n + (n % 2 == 1 ? (n == 254 ? -1 : 1) : 0);
  }

  // While growing, adds outweigh deletes; afterwards deletes do, so that nodes merge and borrow
  // and the tree shrinks again.
  void step(int i, bool growing) {
    testing::clear_boxes();
    int op = std::uniform_int_distribution<int>(0, 99)(rng_);
    if (!growing && op < 45) op = 70 + op / 3;
    if (op < 55 || model_.live.empty()) {
      const std::string k = random_key();
      const int len = random_length(k);
      const bool refuse = model_.any_begins_with(k);
      const int r = db_.add(key_record(k, len), k);
      ASSERT_EQ(r, refuse ? -1 : 0) << "step " << i << " add " << k;
      if (!refuse) {
        // Reused free space keeps its own, possibly greater, length.
        const int stored = db_.current_entry().record_length;
        EXPECT_GE(stored, len);
        model_.live[folded(k)] = {k, stored};
        check_position_after_insert(k);
      } else {
        EXPECT_TRUE(testing::shown("KEY ALREADY IN INDEX ERROR!!"));
      }
    } else if (op < 70) {
      const std::string old_key = some_live_key();
      std::string new_key =
          std::uniform_int_distribution<int>(0, 2)(rng_) == 0 ? old_key : random_key();
      const int len = random_length(new_key);
      const auto before = model_.live.at(folded(old_key));
      const bool in_place = keys_equal(new_key, old_key) && len == before.second;
      Model without = model_;
      without.live.erase(folded(old_key));
      const bool refuse = !in_place && without.any_begins_with(new_key);
      const int r = db_.replace(key_record(new_key, len), old_key, new_key);
      ASSERT_EQ(r, refuse ? -1 : 0) << "step " << i << " replace " << old_key << " by " << new_key;
      if (!refuse) {
        const int stored = db_.current_entry().record_length;
        EXPECT_GE(stored, len);
        without.live[folded(new_key)] = {in_place ? before.first : new_key, stored};
        model_ = without;
      }
    } else if (op < 85) {
      const std::string k = some_live_key();
      ASSERT_EQ(db_.remove(k), 0) << "step " << i << " delete " << k;
      model_.live.erase(folded(k));
    } else if (op < 97) {
      const std::string k =
          std::uniform_int_distribution<int>(0, 1)(rng_) ? some_live_key() : random_key();
      const int r = db_.get(k);
      if (model_.has(k)) {
        ASSERT_EQ(r, 0) << "step " << i << " get " << k;
        EXPECT_TRUE(keys_equal(db_.current_entry().key, k)) << "an equal key wins over longer ones";
        EXPECT_EQ(db_.record().size(), static_cast<std::size_t>(model_.live.at(folded(k)).second))
            << "step " << i << " length of " << k;
      } else if (model_.any_begins_with(k)) {
        ASSERT_EQ(r, 0) << "step " << i << " get " << k;
        EXPECT_TRUE(begins_with(db_.current_entry().key, k));
      } else {
        ASSERT_EQ(r, -1);
        EXPECT_TRUE(testing::shown("KEY NOT FOUND ERROR!!"));
      }
    } else {
      ASSERT_EQ(db_.close(), 0);
      ASSERT_EQ(db_.open(), 0);
      check_every_key();
    }
    check_structure(i);
    if (i % 250 == 0) check_every_key();
  }

  // After an insert the index stands at the new entry: its neighbours are the model's.
  void check_position_after_insert(const std::string& k) {
    auto it = model_.live.find(folded(k));
    ASSERT_NE(it, model_.live.end());
    INDEX_ENTRY e;
    const auto next = std::next(it);
    const std::int16_t r = db_.index()->next(e);
    if (next == model_.live.end()) {
      EXPECT_EQ(r, -2);
    } else {
      ASSERT_EQ(r, 1);
      EXPECT_EQ(e.key, next->second.first);
    }
  }

  void check_structure(int i) {
    const IndexReport report = check_index(*db_.index());
    for (const auto& p : report.problems) ADD_FAILURE() << "step " << i << ": " << p;
    std::vector<std::string> expected;
    for (const auto& [f, item] : model_.live) expected.push_back(item.first);
    std::vector<std::string> actual;
    for (const auto& e : report.entries) actual.push_back(e.key);
    ASSERT_EQ(actual, expected) << "step " << i;
    // Entries' lengths, and every free slot a deleted record that no entry uses.
    const auto data = testing::file_bytes(db_.data_path());
    std::set<std::int32_t> used;
    for (const auto& e : report.entries) {
      ASSERT_EQ(e.record_length, model_.live.at(folded(e.key)).second)
          << "step " << i << " " << e.key;
      ASSERT_LE(static_cast<std::size_t>(e.record_position + e.record_length), data.size());
      ASSERT_EQ(testing::le16(data, static_cast<std::size_t>(e.record_position)), e.record_length);
      ASSERT_EQ(testing::le16(data, static_cast<std::size_t>(e.record_position) + 2), 0);
      used.insert(e.record_position);
    }
    const FREE_SPACE_LIST& fs = db_.free_space();
    for (int s = 0; s < fs.count(); ++s) {
      const auto& slot = fs.slots()[static_cast<std::size_t>(s)];
      if (slot.taken) continue;
      ASSERT_EQ(used.count(slot.position), 0u)
          << "step " << i << ": a free slot holds a live record";
      ASSERT_EQ(testing::le16(data, static_cast<std::size_t>(slot.position)), slot.length);
      ASSERT_EQ(testing::le16(data, static_cast<std::size_t>(slot.position) + 2), 1);
      if (s > 0) {
        ASSERT_LE(fs.slots()[static_cast<std::size_t>(s) - 1].length, slot.length)
            << "slots sorted by length";
      }
    }
  }

  void check_every_key() {
    for (const auto& [f, item] : model_.live) {
      ASSERT_EQ(db_.get(item.first), 0) << item.first;
      ASSERT_EQ(db_.record().size(), static_cast<std::size_t>(item.second));
      // A replace in place may have rewritten the record's own key in another case.
      ASSERT_TRUE(keys_equal(db_.make_key(db_.record()).value_or(""), item.first)) << item.first;
    }
  }

  KeyRecordDb db_;
  Model model_;
  std::mt19937 rng_;
};

TEST(KeyedDbRandom, ThousandsOfOperationsKeepTheRulesTheTreeAndTheFreeLists) {
  const std::string dir = velmo::testing::fresh_directory("random");
  Harness a(dir, "A", 20240601);
  Harness b(dir, "B", 7);
  int highest = 0;
  std::size_t most = 0;
  for (int i = 0; i < 2700; ++i) {
    const bool growing = i < 2000;
    a.step(i, growing);
    if (::testing::Test::HasFatalFailure()) return;
    b.step(i, growing);
    if (::testing::Test::HasFatalFailure()) return;
    highest = std::max(highest, a.db_.index()->height());
    most = std::max(most, a.model_.live.size());
  }
  a.check_every_key();
  b.check_every_key();
  // The run reached a tree of several levels and shrank it again.
  EXPECT_GE(highest, 3);
  EXPECT_LT(a.model_.live.size(), most / 2);
  EXPECT_LT(a.db_.index()->height(), highest);
}

}  // namespace
}  // namespace velmo::db
