// Every writing operation of the databases, killed at each of its write points in turn (and with
// that write torn in half): after a restart the database opens without Rebuild, the index check
// passes, every record is in its state before or after the operation, later adds and deletes keep
// every record, and Rebuild keeps them too.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/db/birth_db.h"
#include "app/db/db_folder.h"
#include "app/db/db_io.h"
#include "app/db/index_check.h"
#include "app/db/location_db.h"
#include "app/db/pick_list_build.h"
#include "app/db/tests/db_test_support.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::db {
namespace {

namespace fs = std::filesystem;
using testing::file_bytes;
using testing::KeyRecordDb;

// ---------------------------------------------------------------- stopping at a write point

int g_points = 0;
int g_stop_at = 0;           // 0: only count
std::vector<bool> g_writes;  // while counting: whether each point writes bytes that can tear
bool g_tear = false;
bool g_die_next = false;

void die() {
  ::kill(::getpid(), SIGKILL);
}

void hook(io::WritePoint& p) {
  if (g_die_next) die();
  ++g_points;
  if (g_stop_at == 0) g_writes.push_back(p.bytes > 1);
  if (g_stop_at == 0 || g_points != g_stop_at) return;
  if (g_tear && p.bytes > 1) {
    *p.torn = p.bytes / 2;  // half of it reaches the file, then the process dies
    g_die_next = true;
    return;
  }
  die();
}

// Runs `op` in a child process that dies at write point `stop_at` (0: runs to the end); true
// when the child was killed.
bool run_child(const std::function<void()>& op, int stop_at, bool tear) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    g_points = 0;
    g_stop_at = stop_at;
    g_tear = tear;
    g_die_next = false;
    // Syncing changes nothing a killed process leaves; its points are met all the same.
    io::set_sync(false);
    io::set_write_hook(hook);
    op();
    if (g_die_next) die();
    std::_Exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFSIGNALED(status);
}

// The write points of `op`, counted in this process on a copy.
int count_points(const std::function<void()>& op) {
  g_points = 0;
  g_stop_at = 0;
  g_tear = false;
  io::set_write_hook(hook);
  op();
  io::set_write_hook(nullptr);
  return g_points;
}

void copy_folder(const std::string& from, const std::string& to) {
  fs::remove_all(to);
  fs::create_directories(to);
  for (const auto& e : fs::directory_iterator(from))
    fs::copy_file(e.path(), fs::path(to) / e.path().filename());
}

// ---------------------------------------------------------------- records with a version

std::string key_of(int i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "person %03d of the file", i);
  return buf;
}

// A record holding its key and a version text; `extra` makes it longer.
std::vector<std::uint8_t> versioned(const std::string& key, const std::string& version,
                                    int extra = 0) {
  std::vector<std::uint8_t> r(4, 0);
  r.insert(r.end(), key.begin(), key.end());
  r.push_back(0);
  r.insert(r.end(), version.begin(), version.end());
  r.push_back(0);
  r.resize(r.size() + static_cast<std::size_t>(extra), 0);
  if (r.size() < 30) r.resize(30, 0);
  if (r.size() % 2) r.push_back(0);
  testing::put16(r, 0, static_cast<std::uint16_t>(r.size()));
  return r;
}

using State = std::map<std::string, std::string>;  // key -> version

// Every record the index leads to, read through the database; problems as failures.
State state_of(KEYED_DB& db, std::vector<std::string>& problems) {
  State s;
  const IndexReport r = check_index(*db.index());
  for (const auto& p : r.problems) problems.push_back("index: " + p);
  for (const INDEX_ENTRY& e : r.entries) {
    if (db.get(e.key) != 0) {
      problems.push_back("cannot read \"" + e.key + "\"");
      continue;
    }
    const auto rec = db.record();
    std::size_t at = 4;
    std::string key, version;
    while (at < rec.size() && rec[at]) key.push_back(static_cast<char>(rec[at++]));
    ++at;
    while (at < rec.size() && rec[at]) version.push_back(static_cast<char>(rec[at++]));
    if (key != e.key)
      problems.push_back("\"" + e.key + "\" leads to the record of \"" + key + "\"");
    s[key] = version;
  }
  return s;
}

// ---------------------------------------------------------------- the operations

class AtomicChanges : public ::testing::Test {
 protected:
  void SetUp() override {
    io::set_sync(false);
    base_ = velmo::testing::fresh_directory("atomic-base");
    KeyRecordDb db(base_);
    ASSERT_EQ(db.open(), 0);
    // A tree of three levels, deleted records on the free-space list and freed nodes.
    for (int i = 0; i < 300; ++i)
      ASSERT_EQ(db.add(versioned(key_of(i), "v1", i % 7 * 6), key_of(i)), 0);
    for (int i = 0; i < 300; i += 9) ASSERT_EQ(db.remove(key_of(i)), 0);
    ASSERT_GE(db.index()->height(), 3);
    ASSERT_NE(db.index()->free_head(), kNoNode);
    ASSERT_EQ(db.close(), 0);
    other_ = velmo::testing::fresh_directory("atomic-other");
    KeyRecordDb more(other_);
    ASSERT_EQ(more.open(), 0);
    for (int i = 250; i < 340; i += 2)
      ASSERT_EQ(more.add(versioned(key_of(i), "merged"), key_of(i)), 0);
    ASSERT_EQ(more.close(), 0);
  }
  void TearDown() override { io::set_sync(true); }

  State base_state() {
    KeyRecordDb db(base_);
    EXPECT_EQ(db.open(), 0);
    std::vector<std::string> problems;
    State s = state_of(db, problems);
    EXPECT_TRUE(problems.empty());
    return s;
  }

  // Kills `op` (run on the database in `dir`) at every write point, whole and torn, and checks
  // what each leaves.
  // `op(dir, k)` runs the k-th of `steps` operations; a kill may leave the state after any
  // whole number of them.
  void kill_everywhere(const char* what, int steps,
                       const std::function<void(const std::string&, int)>& op) {
    SCOPED_TRACE(what);
    std::vector<State> states{base_state()};
    const std::string work = velmo::testing::fresh_directory("atomic-work");
    copy_folder(base_, work);
    int points = 0;
    g_writes.clear();
    for (int k = 0; k < steps; ++k) {
      points += count_points([&] { op(work, k); });
      KeyRecordDb db(work);
      ASSERT_EQ(db.open(), 0);
      std::vector<std::string> problems;
      states.push_back(state_of(db, problems));
      ASSERT_TRUE(problems.empty()) << problems[0];
    }
    ASSERT_GT(points, 0);
    auto all = [&](const std::string& dir) {
      for (int k = 0; k < steps; ++k) op(dir, k);
    };
    const std::vector<bool> writes = g_writes;
    for (bool tear : {false, true})
      for (int n = 1; n <= points; ++n) {
        // Only a write can tear; elsewhere a tear is the kill already tried.
        if (tear && !writes[static_cast<std::size_t>(n - 1)]) continue;
        SCOPED_TRACE(std::string(tear ? "torn at write point " : "killed at write point ") +
                     std::to_string(n) + " of " + std::to_string(points));
        copy_folder(base_, work);
        if (!run_child([&] { all(work); }, n, tear)) continue;  // a tear with nothing after it
        check_left(work, states);
        if (HasFailure()) return;
      }
  }

  void check_left(const std::string& dir, const std::vector<State>& states) {
    testing::clear_boxes();
    KeyRecordDb db(dir);
    ASSERT_EQ(db.open(), 0);
    for (const auto& m : testing::boxes()) ASSERT_NE(m.caption, "ERROR!!") << m.text;
    std::vector<std::string> problems;
    State now = state_of(db, problems);
    ASSERT_TRUE(problems.empty()) << problems[0];
    ASSERT_TRUE(std::find(states.begin(), states.end(), now) != states.end())
        << now.size() << " records, before " << states.front().size() << ", after "
        << states.back().size();
    // Later changes take no space a live record holds.
    for (int i = 400; i < 412; ++i) {
      ASSERT_EQ(db.add(versioned(key_of(i), "late", i % 5 * 10), key_of(i)), 0);
      now[key_of(i)] = "late";
    }
    int removed = 0;
    std::set<std::string> gone;
    for (auto it = now.begin(); it != now.end() && removed < 6; ++removed) {
      ASSERT_EQ(db.remove(it->first), 0);
      gone.insert(it->first);
      it = now.erase(it);
      for (int k = 0; k < 40 && it != now.end(); ++k) ++it;
    }
    problems.clear();
    ASSERT_EQ(state_of(db, problems), now);
    ASSERT_TRUE(problems.empty()) << problems[0];
    ASSERT_EQ(db.close(), 0);
    EXPECT_FALSE(fs::exists(db.journal_path())) << "a clean close leaves no journal";
    platform::NullProgress progress;
    KeyRecordDb rebuilt(dir);
    ASSERT_EQ(rebuilt.rebuild_index("...", progress), 0);
    ASSERT_EQ(rebuilt.open(), 0);
    problems.clear();
    const State again = state_of(rebuilt, problems);
    ASSERT_TRUE(problems.empty()) << problems[0];
    // Rebuild keeps every record, and brings back only records of the data file that a lost
    // index no longer led to.
    for (const auto& [key, version] : now)
      ASSERT_EQ(again.count(key) ? again.at(key) : "", version) << key;
    for (const auto& [key, version] : again)
      if (!now.count(key))
        ASSERT_TRUE(!gone.count(key) && states.front().count(key) &&
                    states.front().at(key) == version)
            << "Rebuild brings back " << key;
  }

  std::string base_;
  std::string other_;
};

struct KillCase {
  const char* what;
  int steps;
  std::function<void(KEYED_DB&, int, const std::string& other)> op;
};

const KillCase kKillCases[] = {
    {"add at the end", 1,
     [](KEYED_DB& db, int, const std::string&) {
       db.add(versioned(key_of(500), "new", 40), key_of(500));
     }},
    {"add into free space", 1,
     [](KEYED_DB& db, int, const std::string&) {
       db.add(versioned(key_of(501), "new"), key_of(501));
     }},
    {"adds of long keys that split nodes", 6,
     [](KEYED_DB& db, int i, const std::string&) {
       const std::string k = key_of(1) + " " + std::string(70, static_cast<char>('a' + i));
       db.add(versioned(k, "new"), k);
     }},
    {"replace in place", 1,
     [](KEYED_DB& db, int, const std::string&) {
       db.replace(versioned(key_of(5), "v2"), key_of(5), key_of(5));
     }},
    {"replace with a longer record", 1,
     [](KEYED_DB& db, int, const std::string&) {
       db.replace(versioned(key_of(5), "v2", 80), key_of(5), key_of(5));
     }},
    {"replace under a new name", 1,
     [](KEYED_DB& db, int, const std::string&) {
       db.replace(versioned(key_of(600), "v2"), key_of(7), key_of(600));
     }},
    {"delete", 1, [](KEYED_DB& db, int, const std::string&) { db.remove(key_of(10)); }},
    {"deletes that merge nodes and shrink the tree", 12,
     [](KEYED_DB& db, int i, const std::string&) { db.remove(key_of(100 + i)); }},
    {"merge", 1,
     [](KEYED_DB& db, int, const std::string& other) {
       platform::NullProgress progress;
       const std::string from = other + "/TEST.DAT";
       db.merge(
           "...", "...", [&](const char*, const char*) { return std::optional(from); }, progress);
     }},
    {"rebuild", 1,
     [](KEYED_DB& db, int, const std::string&) {
       platform::NullProgress progress;
       db.rebuild_index("...", progress);
     }},
    {"rebuild of a lost index", 2,
     [](KEYED_DB& db, int k, const std::string&) {
       platform::NullProgress progress;
       if (k == 0) {
         db.close();
         fs::remove(db.index_path());
         return;
       }
       db.rebuild_index("...", progress);
     }},
};

class KilledOperation : public AtomicChanges, public ::testing::WithParamInterface<int> {};

TEST_P(KilledOperation, AtEveryWritePointLeavesTheStateBeforeOrAfter) {
  const KillCase& c = kKillCases[GetParam()];
  kill_everywhere(c.what, c.steps, [&](const std::string& dir, int k) {
    testing::clear_boxes();
    KeyRecordDb db(dir);
    if (db.open() != 0) return;
    c.op(db, k, other_);
  });
}

INSTANTIATE_TEST_SUITE_P(EveryWritingOperation, KilledOperation,
                         ::testing::Range(0, static_cast<int>(std::size(kKillCases))));

// A change that did not finish is undone when the database opens, and said so once.
TEST_F(AtomicChanges, AHotJournalIsRolledBackAndReportedOnce) {
  const State before = base_state();
  const std::string work = velmo::testing::fresh_directory("atomic-hot");
  copy_folder(base_, work);
  // Dies at the first write into the index, after the journal is on disk.
  int journal_points = count_points([&] {
    KeyRecordDb db(work);
    db.open();
    db.remove(key_of(20));
  });
  ASSERT_GT(journal_points, 2);
  copy_folder(base_, work);
  ASSERT_TRUE(run_child(
      [&] {
        KeyRecordDb db(work);
        db.open();
        db.remove(key_of(20));
      },
      journal_points - 1, false));
  ASSERT_TRUE(fs::exists(work + "/TEST.JNL"));
  testing::clear_boxes();
  {
    KeyRecordDb db(work);
    ASSERT_EQ(db.open(), 0);
    std::vector<std::string> problems;
    EXPECT_EQ(state_of(db, problems), before);
  }
  ASSERT_EQ(testing::boxes().size(), 1u);
  EXPECT_NE(testing::boxes()[0].text.find("cut short"), std::string::npos);
  EXPECT_FALSE(fs::exists(work + "/TEST.JNL"));
  testing::clear_boxes();
  KeyRecordDb again(work);
  ASSERT_EQ(again.open(), 0);
  EXPECT_TRUE(testing::boxes().empty());
}

// The pick lists and the installed location database: each file is its old self or its new
// self, both files of a pair from the same build.
TEST_F(AtomicChanges, PickListBuildsAndTheLocationInstallAreAllOrNothing) {
  const std::string main = velmo::testing::fresh_directory("atomic-main");
  {
    LOCATION_DB db(main);
    ASSERT_EQ(db.open(), 0);
    for (int c = 0; c < 3; ++c)
      for (int s = 0; s < 4; ++s)
        for (int l = 0; l < 6; ++l) {
          LOCATION_REC p;
          p.country = "Country " + std::to_string(c);
          p.state = "State " + std::to_string(s);
          p.location = "Town " + std::to_string(l);
          p.longitude = DEG_MIN{1, 2, 'E'};
          p.latitude = DEG_MIN{3, 4, 'N'};
          ASSERT_EQ(db.add(p), 0);
        }
    platform::NullProgress progress;
    ASSERT_EQ(make_location_pick_lists(db, progress), 1);
    BIRTH_DB birth(main);
    ASSERT_EQ(birth.open(), 0);
    for (int i = 0; i < 20; ++i) {
      chart::BIRTH_REC b = cleared_birth_rec();
      b.name = key_of(i);
      ASSERT_EQ(birth.add(b, nullptr), 0);
    }
    ASSERT_EQ(make_birth_pick_list(birth, progress), 1);
  }
  const char* files[] = {kLocationData, kLocationIndex, kLocationPickList, kLocationPickIndex,
                         kBirthPickList};
  auto snapshot = [&](const std::string& dir) {
    std::map<std::string, std::vector<std::uint8_t>> m;
    for (const char* f : files) m[f] = file_bytes(dir + "/" + f);
    return m;
  };
  struct Case {
    const char* what;
    std::function<void(const std::string&)> prepare;  // the state before, in a copy of main
    std::function<void(const std::string&)> op;
    std::function<void(const std::string&)> restart;  // what the next run does first
  } cases[] = {
      {"location pick lists",
       [&](const std::string& dir) {
         // Old lists of one place fewer, so that old and new differ.
         LOCATION_DB db(dir);
         db.open(false);
         db.remove("Country 1", "State 2", "Town 3");
         db.close();
       },
       [](const std::string& dir) {
         LOCATION_DB db(dir);
         platform::NullProgress progress;
         make_location_pick_lists(db, progress);
       },
       [](const std::string& dir) {
         LOCATION_DB db(dir);
         db.open(true);
       }},
      {"birth pick list",
       [&](const std::string& dir) {
         BIRTH_DB db(dir);
         db.open();
         chart::BIRTH_REC b = cleared_birth_rec();
         b.name = "Zed";
         db.add(b, nullptr);
       },
       [](const std::string& dir) {
         BIRTH_DB db(dir);
         platform::NullProgress progress;
         make_birth_pick_list(db, progress);
       },
       [](const std::string&) {}},
      {"location install",
       [&](const std::string& dir) {
         for (const char* f :
              {kLocationData, kLocationIndex, kLocationPickList, kLocationPickIndex})
           fs::remove(dir + "/" + f);
       },
       [&](const std::string& dir) { install_location_database(dir, main); },
       [&](const std::string& dir) { install_location_database(dir, main); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string start = velmo::testing::fresh_directory("atomic-start");
    copy_folder(main, start);
    c.prepare(start);
    const auto before = snapshot(start);
    const std::string work = velmo::testing::fresh_directory("atomic-lists");
    copy_folder(start, work);
    const int points = count_points([&] { c.op(work); });
    const auto after = snapshot(work);
    ASSERT_NE(before, after);
    for (bool tear : {false, true})
      for (int n = 1; n <= points; ++n) {
        SCOPED_TRACE(std::string(tear ? "torn at " : "killed at ") + std::to_string(n));
        copy_folder(start, work);
        if (!run_child([&] { c.op(work); }, n, tear)) continue;
        c.restart(work);
        const auto now = snapshot(work);
        ASSERT_TRUE(now == before || now == after);
      }
  }
}

}  // namespace
}  // namespace velmo::db

namespace velmo::db {
namespace {

std::vector<std::string> g_seen;
void record_point(io::WritePoint& p) {
  g_seen.emplace_back(p.what);
}

// Synced by default; "Sync=0" in section "Database" of the settings turns it off.
TEST(Durability, EachChangeIsSyncedUnlessTheSettingTurnsItOff) {
  struct Case {
    const char* settings;
    bool synced;
  } cases[] = {{"", true}, {"[Database]\nSync=1\n", true}, {"[Database]\nSync=0\n", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    testing::write_bytes(
        platform::settings_file_path(),
        std::vector<std::uint8_t>(c.settings, c.settings + std::strlen(c.settings)));
    io::reset_sync_from_settings();
    const std::string dir = velmo::testing::fresh_directory("durability");
    KeyRecordDb db(dir);
    ASSERT_EQ(db.open(), 0);
    g_seen.clear();
    io::set_write_hook(record_point);
    ASSERT_EQ(db.add(versioned("Ada", "v1"), "Ada"), 0);
    io::set_write_hook(nullptr);
    const auto syncs = std::count(g_seen.begin(), g_seen.end(), std::string("sync"));
    // The journal before the files change, then the data file and the index.
    if (c.synced)
      EXPECT_GE(syncs, 3);
    else
      EXPECT_EQ(syncs, 0);
    EXPECT_EQ(std::count(g_seen.begin(), g_seen.end(), std::string("sync (off)")) > 0, !c.synced);
  }
  io::set_sync(false);
}

}  // namespace
}  // namespace velmo::db
