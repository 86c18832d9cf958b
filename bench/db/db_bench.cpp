// The birth database's keyed files against SQLite on one workload of 100,000 persons, in one
// run, at two durabilities: unsynced (ours with syncing off, SQLite synchronous=OFF) and synced
// (ours as it ships, SQLite synchronous=FULL), each change one transaction. SQLite runs with its
// rollback journal as ours does (journal_mode=DELETE) and, for comparison, with its write-ahead
// log, and holds its file locked while open as our index does.
//
// Unsynced: insert 100,000, 100,000 random gets, a full ordered scan, replace 10 %, delete half,
// rebuild the index of the 100,000-record file. Synced: 1,000 each of insert, replace and delete
// on the 100,000 persons, and the rebuild; gets and scans do not depend on syncing.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/db/birth_db.h"
#include "app/db/birth_record.h"
#include "app/db/db_io.h"
#include "app/db/key_compare.h"
#include "app/db/location_rec.h"
#include "platform/message_sink.h"
#include "platform/progress.h"

namespace {

using velmo::chart::BIRTH_REC;
using velmo::chart::RECT_REC;
namespace db = velmo::db;

// Builds one set of persons and runs it through three engines: the keyed birth database and SQLite
// with either journal. workload() makes names, encoded records and operation lists once, and the
// engines share them read-only. run() drives an Engine through the phases in a fixed order, since
// later phases rely on the records that earlier ones left, and stores each rate in g_rates.
// print_table() reads the rates back by the same phase and engine names. A failed operation aborts
// the program, so no rate comes from a broken run.
constexpr int kPersons = 100000;

// ---------------------------------------------------------------- the workload

const char* const kFirst[] = {
    "James",   "Mary",     "John",      "Patricia",    "Robert",   "Jennifer", "Michael",
    "Linda",   "William",  "Elizabeth", "David",       "Barbara",  "Richard",  "Susan",
    "Joseph",  "Jessica",  "Thomas",    "Sarah",       "Charles",  "Karen",    "Matthew",
    "Nancy",   "Anthony",  "Lisa",      "Mark",        "Betty",    "Donald",   "Margaret",
    "Steven",  "Sandra",   "Paul",      "Ashley",      "Andrew",   "Kimberly", "Joshua",
    "Emily",   "Kenneth",  "Donna",     "Kevin",       "Michelle", "Brian",    "Dorothy",
    "George",  "Carol",    "Timothy",   "Amanda",      "Ronald",   "Melissa",  "Edward",
    "Deborah", "Jason",    "Stephanie", "Jeffrey",     "Rebecca",  "Ryan",     "Sharon",
    "Jacob",   "Laura",    "Gary",      "Cynthia",     "Nicholas", "Kathleen", "Eric",
    "Amy",     "Jonathan", "Angela",    "Stephen",     "Shirley",  "Larry",    "Anna",
    "Justin",  "Brenda",   "Scott",     "Pamela",      "Brandon",  "Emma",     "Benjamin",
    "Nicole",  "Samuel",   "Helen",     "Fran\xE7ois", "Ren\xE9",  "Bj\xF6rn", "J\xFCrgen",
    "Se\xE1n", "Zo\xEB",   "In\xE9s",   "Jos\xE9",
};
// With 88 first names, 26 initials and these 90 last names there are 205,920 combinations, about
// twice what is needed. Shortening the lists must leave at least kPersons names after the prefix
// filter. The accented letters are single bytes, and a hex escape swallows following hex digits,
// so a letter from a to f may not come directly after one.
const char* const kLast[] = {
    "Smith",    "Johnson",   "Williams", "Brown",     "Jones",    "Garcia",   "Miller",
    "Davis",    "Rodriguez", "Martinez", "Hernandez", "Lopez",    "Gonzalez", "Wilson",
    "Anderson", "Thomas",    "Taylor",   "Moore",     "Jackson",  "Martin",   "Lee",
    "Perez",    "Thompson",  "White",    "Harris",    "Sanchez",  "Clark",    "Ramirez",
    "Lewis",    "Robinson",  "Walker",   "Young",     "Allen",    "King",     "Wright",
    "Scott",    "Torres",    "Nguyen",   "Hill",      "Flores",   "Green",    "Adams",
    "Nelson",   "Baker",     "Hall",     "Rivera",    "Campbell", "Mitchell", "Carter",
    "Roberts",  "M\xFCller", "Schmidt",  "Schneider", "Fischer",  "Weber",    "Meyer",
    "Wagner",   "Becker",    "Schulz",   "Hoffmann",  "Dubois",   "Durand",   "Lefebvre",
    "Moreau",   "Laurent",   "Simon",    "Michel",    "Leroy",    "Roux",     "David",
    "Rossi",    "Russo",     "Ferrari",  "Esposito",  "Bianchi",  "Romano",   "Colombo",
    "Ricci",    "Marino",    "Greco",    "O'Brien",   "Murphy",   "Kelly",    "Sullivan",
    "Walsh",    "Byrne",     "Ryan",     "O'Connor",  "Doyle",    "McCarthy",
};

// names, records and replaced run in parallel: the same index means the same person. gets,
// replaces and deletes hold names instead, which name_index() turns back into indexes where an
// engine needs one.
struct Workload {
  std::vector<std::string> names;                   // insertion order
  std::vector<std::string> gets;                    // 100,000 random existing names
  std::vector<std::string> replaces;                // 10 %
  std::vector<std::string> deletes;                 // half
  std::vector<std::vector<std::uint8_t>> records;   // the stored form of each person, by name index
  std::vector<std::vector<std::uint8_t>> replaced;  // the replacing form (same length)
};

// Draws a person from the shared generator, so adding or removing a draw here changes all later
// persons and the lists drawn after them. The ranges keep the values valid: days stop at 28, which
// every month has, and years run from 1900 to 2019.
BIRTH_REC person_of(const std::string& name, std::mt19937& rng) {
  BIRTH_REC b = db::cleared_birth_rec();
  b.name = name;
  b.sex = static_cast<std::int16_t>(rng() % 2);
  static const char* const places[][3] = {{"USA", "New York", "New York"},
                                          {"Germany", "Bavaria", "Munich"},
                                          {"France", "\xCEle-de-France", "Paris"},
                                          {"India", "Maharashtra", "Mumbai"},
                                          {"Australia", "New South Wales", "Sydney"}};
  const auto& p = places[rng() % 5];
  b.country = p[0];
  b.state = p[1];
  b.location = p[2];
  b.latitude =
      DEG_MIN{static_cast<std::int16_t>(rng() % 90), static_cast<std::int16_t>(rng() % 60), 'N'};
  b.longitude =
      DEG_MIN{static_cast<std::int16_t>(rng() % 180), static_cast<std::int16_t>(rng() % 60), 'W'};
  b.zone_index = static_cast<std::int16_t>(rng() % 21);
  b.birth_date =
      DATES{static_cast<std::int16_t>(1 + rng() % 12), static_cast<std::int16_t>(1 + rng() % 28),
            static_cast<std::int16_t>(1900 + rng() % 120)};
  b.birth_time =
      TIM{static_cast<std::int16_t>(rng() % 24), static_cast<std::int16_t>(rng() % 60), 0};
  return b;
}

const Workload& workload() {
  static const Workload w = [] {
    Workload w;
    std::mt19937 rng(1979);
    // "First I. Last" names; a name that begins another would be refused by the key rule (a
    // stored key that begins with a new one refuses it), so such names are left out.
    std::vector<std::string> all;
    for (const char* f : kFirst)
      for (char initial = 'A'; initial <= 'Z'; ++initial)
        for (const char* l : kLast) all.push_back(std::string(f) + " " + initial + ". " + l);
    // Sorting puts a name directly before the names that begin with it, so the filter below need
    // only compare neighbours. "James A. Martin" stands before "James A. Martinez" and is dropped,
    // while the longer name stays.
    std::sort(all.begin(), all.end(), [](const std::string& a, const std::string& b) {
      return db::compare_key_full(a, b) < 0;
    });
    std::vector<std::string> usable;
    for (std::size_t i = 0; i < all.size(); ++i)
      if (i + 1 == all.size() || db::compare_key_prefix(all[i], all[i + 1]) != 0)
        usable.push_back(all[i]);
    // Shuffled before the cut, so the persons kept are spread over the whole alphabet and
    // insertion does not run in key order.
    std::shuffle(usable.begin(), usable.end(), rng);
    // This is meant to shorten the list; on a list that is too short, resize would add empty names
    // instead.
    usable.resize(kPersons);
    w.names = usable;
    for (const std::string& n : w.names) {
      BIRTH_REC b = person_of(n, rng);
      w.records.push_back(db::encode_birth_record(b, nullptr));
      // The replacing record differs in the birth minute alone, and the modulo turns 59 into 0 so
      // that it stays a valid time.
      b.birth_time.minute = static_cast<std::int16_t>((b.birth_time.minute + 1) % 60);
      w.replaced.push_back(db::encode_birth_record(b, nullptr));
    }
    // Drawn with repetition, so a name can be fetched several times and another not at all.
    for (int i = 0; i < kPersons; ++i) w.gets.push_back(w.names[rng() % kPersons]);
    std::vector<std::string> order = w.names;
    std::shuffle(order.begin(), order.end(), rng);
    w.replaces.assign(order.begin(), order.begin() + kPersons / 10);
    // The second shuffle makes the deletes a separate draw from the replaces. The two lists can
    // share names, which is why run() replaces before it deletes for good.
    std::shuffle(order.begin(), order.end(), rng);
    w.deletes.assign(order.begin(), order.begin() + kPersons / 2);
    return w;
  }();
  return w;
}

// Maps a name to its position in Workload::names. Built once by run() before any timing starts;
// the lookups themselves fall inside the timed loops, equally for each engine.
std::map<std::string, std::size_t> name_index() {
  std::map<std::string, std::size_t> m;
  const Workload& w = workload();
  for (std::size_t i = 0; i < w.names.size(); ++i) m[w.names[i]] = i;
  return m;
}

// ---------------------------------------------------------------- the engines

class Silent : public velmo::platform::MessageSink {
 public:
  // Answers OK at once, so a box cannot stall a measurement. The count and the last text are kept
  // for print_table(), which shows them below the figures.
  int show(const velmo::platform::Message& m) override {
    ++shown;
    last = m.caption + ": " + m.text;
    return velmo::platform::kIdOk;
  }
  int shown = 0;
  std::string last;
};
Silent g_silent;

// Runs f once and returns the seconds it took. The steady clock is used because it does not jump
// when the system time is set.
template <class F>
double timed(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::string temp_dir(const char* what) {
  std::string tmpl = std::string("/tmp/velmo-bench-") + what + "-XXXXXX";
  // mkdtemp returns a pointer into tmpl; the returned string is made from it before tmpl is
  // destroyed.
  return ::mkdtemp(tmpl.data());
}

// One engine's operations on the workload.
struct Engine {
  // Virtual because run() holds engines through a base pointer, and the derived destructors close
  // the files and delete the temporary folder.
  virtual ~Engine() = default;
  // The index i refers to Workload::names and the record lists beside it; get and remove take the
  // name itself.
  virtual void insert(std::size_t i) = 0;
  virtual void get(const std::string& name) = 0;
  virtual std::size_t scan() = 0;
  virtual void replace(std::size_t i) = 0;
  virtual void remove(const std::string& name) = 0;
  virtual void rebuild() = 0;
  virtual void set_synced(bool on) = 0;
};

// Calls the keyed file layer directly with records encoded beforehand, so encoding a person is not
// part of the figures.
struct Ours : Engine {
  std::string dir = temp_dir("db");
  std::unique_ptr<db::BIRTH_DB> database;
  Ours() { reopen(); }
  ~Ours() override {
    // The database object has to go before its folder is deleted.
    database.reset();
    std::filesystem::remove_all(dir);
  }
  void reopen() {
    // The assignment destroys the previous object before open() is called, so the old database is
    // gone when the new one opens the same folder.
    database = std::make_unique<db::BIRTH_DB>(dir);
    if (database->open() != 0) std::abort();
  }
  void insert(std::size_t i) override {
    const Workload& w = workload();
    // The qualified call reaches KEYED_DB::add itself, even if BIRTH_DB overrides it. get, replace
    // and remove are called the same way.
    if (database->KEYED_DB::add(w.records[i], w.names[i]) != 0) std::abort();
  }
  void get(const std::string& n) override {
    if (database->KEYED_DB::get(n) != 0) std::abort();
    benchmark::DoNotOptimize(database->record().data());
  }
  std::size_t scan() override {
    std::size_t n = 0;
    std::uint8_t buf[254];
    db::KEYED_INDEX& index = *database->index();
    db::INDEX_ENTRY e;
    if (index.first() != 1) std::abort();
    // Walks the index in key order and reads each record from the data file, so the scan pays for
    // both. The first next() must deliver the first entry, as run() aborts unless all 100,000 are
    // counted.
    while (index.next(e) == 1) {
      if (database->data_file().read_record(e.record_position, e.record_length, buf) != 0)
        std::abort();
      ++n;
    }
    return n;
  }
  void replace(std::size_t i) override {
    const Workload& w = workload();
    if (database->KEYED_DB::replace(w.replaced[i], w.names[i], w.names[i]) != 0) std::abort();
  }
  void remove(const std::string& n) override {
    if (database->KEYED_DB::remove(n) != 0) std::abort();
  }
  void rebuild() override {
    velmo::platform::NullProgress progress;
    if (database->rebuild_index("...RE-INDEXING BIRTH DATABASE...", progress) != 0) std::abort();
    // The database is opened again after a rebuild, ready for the next phase; this reopening
    // counts in the rebuild time.
    reopen();
  }
  // The switch takes no database argument, so it is set for the I/O layer and not for this object.
  void set_synced(bool on) override { db::io::set_sync(on); }
};

// Most calls succeed with SQLITE_OK, but sqlite3_step reports SQLITE_ROW for a row and SQLITE_DONE
// at the end, so its callers pass the code they expect.
void check(int rc, sqlite3* db, int want = SQLITE_OK) {
  if (rc != want) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::abort();
  }
}

struct Lite : Engine {
  std::string dir = temp_dir("sqlite");
  sqlite3* db = nullptr;
  sqlite3_stmt* ins = nullptr;
  sqlite3_stmt* sel = nullptr;
  sqlite3_stmt* upd = nullptr;
  sqlite3_stmt* del = nullptr;
  explicit Lite(bool wal) {
    check(sqlite3_open((dir + "/persons.db").c_str(), &db), db);
    // Exclusive locking is set before the journal mode, so in WAL mode SQLite needs no shared
    // memory for its log index. The primary key creates an index with the NOCASE collation, which
    // serves the lookups by name and the ordered scan; it ignores case for ASCII letters only.
    const std::string setup = std::string("PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=") +
                              (wal ? "WAL" : "DELETE") +
                              "; CREATE TABLE persons(name TEXT PRIMARY KEY COLLATE NOCASE, "
                              "rec BLOB);";
    check(sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr), db);
    // Prepared once and reused, so parsing SQL is not timed for each operation. The table must
    // already exist, as SQLite compiles a statement against the schema.
    check(sqlite3_prepare_v2(db, "INSERT INTO persons(name, rec) VALUES(?, ?)", -1, &ins, nullptr),
          db);
    check(sqlite3_prepare_v2(db, "SELECT rec FROM persons WHERE name = ?", -1, &sel, nullptr), db);
    check(sqlite3_prepare_v2(db, "UPDATE persons SET rec = ? WHERE name = ?", -1, &upd, nullptr),
          db);
    check(sqlite3_prepare_v2(db, "DELETE FROM persons WHERE name = ?", -1, &del, nullptr), db);
  }
  ~Lite() override {
    // Statements come first: sqlite3_close refuses to close a connection that still has
    // unfinalized ones.
    for (sqlite3_stmt* st : {ins, sel, upd, del}) sqlite3_finalize(st);
    sqlite3_close(db);
    std::filesystem::remove_all(dir);
  }
  // No BEGIN is issued, so SQLite commits each statement by itself, which makes each change one
  // transaction. SQLITE_STATIC means that it does not copy the bound bytes; they must outlive the
  // step, and the workload lives until the program ends.
  void insert(std::size_t i) override {
    const Workload& w = workload();
    sqlite3_bind_text(ins, 1, w.names[i].data(), static_cast<int>(w.names[i].size()),
                      SQLITE_STATIC);
    sqlite3_bind_blob(ins, 2, w.records[i].data(), static_cast<int>(w.records[i].size()),
                      SQLITE_STATIC);
    check(sqlite3_step(ins), db, SQLITE_DONE);
    sqlite3_reset(ins);
  }
  void get(const std::string& n) override {
    sqlite3_bind_text(sel, 1, n.data(), static_cast<int>(n.size()), SQLITE_STATIC);
    check(sqlite3_step(sel), db, SQLITE_ROW);
    // The blob pointer is valid only until the statement is stepped or reset, so it is used before
    // the reset.
    benchmark::DoNotOptimize(sqlite3_column_blob(sel, 0));
    sqlite3_reset(sel);
  }
  std::size_t scan() override {
    std::size_t n = 0;
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT name, rec FROM persons ORDER BY name", -1, &st, nullptr),
          db);
    // The loop ends on an error just as it does after the last row; run() notices a short scan by
    // its count.
    while (sqlite3_step(st) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_blob(st, 1));
      ++n;
    }
    sqlite3_finalize(st);
    return n;
  }
  void replace(std::size_t i) override {
    const Workload& w = workload();
    // The parameters follow the order of the SQL text: the record is 1 and the name is 2, the
    // reverse of the insert.
    sqlite3_bind_blob(upd, 1, w.replaced[i].data(), static_cast<int>(w.replaced[i].size()),
                      SQLITE_STATIC);
    sqlite3_bind_text(upd, 2, w.names[i].data(), static_cast<int>(w.names[i].size()),
                      SQLITE_STATIC);
    check(sqlite3_step(upd), db, SQLITE_DONE);
    sqlite3_reset(upd);
  }
  void remove(const std::string& n) override {
    sqlite3_bind_text(del, 1, n.data(), static_cast<int>(n.size()), SQLITE_STATIC);
    // SQLITE_DONE says that the statement finished, not that a row matched its name.
    check(sqlite3_step(del), db, SQLITE_DONE);
    sqlite3_reset(del);
  }
  void rebuild() override {
    // Rebuilds the indexes of the table, here the one behind the primary key, and leaves the rows
    // alone.
    check(sqlite3_exec(db, "REINDEX persons", nullptr, nullptr, nullptr), db);
  }
  void set_synced(bool on) override {
    // SQLite does not allow this setting to change inside a transaction; here none is open between
    // the single-statement changes.
    check(sqlite3_exec(db, on ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF", nullptr,
                       nullptr, nullptr),
          db);
  }
};

// These strings are also the keys of g_rates and must match the phase names passed to rate() in
// run(); a misspelt one would print as 0.
const char* const kPhases[] = {"insert", "get", "scan", "replace", "delete", "rebuild"};
const char* const kEngines[] = {"velmo", "SQLite journal", "SQLite WAL"};
// rates[synced][phase][engine]: operations (records, for the rebuild) per second.
std::map<bool, std::map<std::string, std::map<std::string, double>>> g_rates;

std::unique_ptr<Engine> make_engine(const std::string& name) {
  if (name == "velmo") return std::make_unique<Ours>();
  // Any name other than "velmo" yields an SQLite engine, and only the exact "SQLite WAL" turns the
  // write-ahead log on.
  return std::make_unique<Lite>(name == "SQLite WAL");
}

void run(const std::string& name) {
  const Workload& w = workload();
  static const auto index_of = name_index();
  auto e = make_engine(name);
  // Stores operations divided by seconds, so 1,000 replaces in 4 seconds become 250, and prints
  // progress to stderr, apart from the table on stdout. The timed call is an argument, so the
  // phase has finished before this runs.
  auto rate = [&](bool synced, const char* phase, double ops, double s) {
    g_rates[synced][phase][name] = ops / s;
    std::fprintf(stderr, "%-16s %-9s %-7s %12.0f ops/s\n", name.c_str(),
                 synced ? "synced" : "unsynced", phase, ops / s);
  };
  // Unsynced: the whole workload.
  e->set_synced(false);
  rate(false, "insert", kPersons, timed([&] {
         for (std::size_t i = 0; i < w.names.size(); ++i) e->insert(i);
       }));
  // Timed once and recorded under both durabilities, as reading does not depend on syncing. The
  // scan below is handled likewise.
  double s = timed([&] {
    for (const std::string& n : w.gets) e->get(n);
  });
  rate(false, "get", static_cast<double>(w.gets.size()), s);
  rate(true, "get", static_cast<double>(w.gets.size()), s);
  std::size_t n = 0;
  s = timed([&] { n = e->scan(); });
  if (n != w.names.size()) std::abort();
  rate(false, "scan", static_cast<double>(n), s);
  rate(true, "scan", static_cast<double>(n), s);
  // Synced: a thousand of each change on the 100,000 persons.
  constexpr std::size_t kSynced = 1000;
  e->set_synced(true);
  rate(true, "replace", kSynced, timed([&] {
         for (std::size_t k = 0; k < kSynced; ++k) e->replace(index_of.at(w.replaces[k]));
       }));
  rate(true, "delete", kSynced, timed([&] {
         for (std::size_t k = 0; k < kSynced; ++k) e->remove(w.deletes[k]);
       }));
  // Puts back the 1,000 persons just deleted. The file holds all 100,000 again, so the unsynced
  // replace and delete find each name on their lists.
  rate(true, "insert", kSynced, timed([&] {
         for (std::size_t k = 0; k < kSynced; ++k) e->insert(index_of.at(w.deletes[k]));
       }));
  e->set_synced(false);
  rate(false, "replace", static_cast<double>(w.replaces.size()), timed([&] {
         for (const std::string& r : w.replaces) e->replace(index_of.at(r));
       }));
  rate(false, "delete", static_cast<double>(w.deletes.size()), timed([&] {
         for (const std::string& d : w.deletes) e->remove(d);
       }));
  rate(false, "rebuild", kPersons, timed([&] { e->rebuild(); }));
  e->set_synced(true);
  rate(true, "rebuild", kPersons, timed([&] { e->rebuild(); }));
}

void print_table() {
  for (bool synced : {false, true}) {
    std::printf("\n%s\n%-8s %14s %16s %14s %10s %10s\n",
                synced ? "synced (velmo as shipped; SQLite synchronous=FULL)"
                       : "unsynced (velmo Sync=0; SQLite synchronous=OFF)",
                "phase", "velmo ops/s", "SQLite journal", "SQLite WAL", "vs journal", "vs WAL");
    for (const char* p : kPhases) {
      // Indexing adds a zero for an engine that was not run, so its column prints 0.
      auto& r = g_rates[synced][p];
      std::printf("%-8s %14.0f %16.0f %14.0f %9.2fx %9.2fx\n", p, r["velmo"], r["SQLite journal"],
                  r["SQLite WAL"], r["velmo"] / r["SQLite journal"], r["velmo"] / r["SQLite WAL"]);
    }
  }
  if (g_silent.shown)
    std::printf("(%d boxes shown; the last: %s)\n", g_silent.shown, g_silent.last.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  velmo::platform::set_message_sink(&g_silent);
  // Builds the persons before any engine starts, so the cost does not fall into the first
  // measurement.
  workload();
  // Arguments select engines by their exact names, so "SQLite WAL" needs quotes in a shell. The
  // order stays that of kEngines, and without arguments all three run.
  std::vector<std::string> only(argv + 1, argv + argc);
  for (const char* e : kEngines)
    if (only.empty() || std::find(only.begin(), only.end(), e) != only.end()) run(e);
  print_table();
  return 0;
}
