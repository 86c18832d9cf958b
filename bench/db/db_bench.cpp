// The birth database's keyed files against SQLite on one workload, in one run:
// insert 100,000 persons, 100,000 random gets, a full ordered scan, replace 10 %, delete half,
// and rebuild the index of the 100,000-record file. Ours runs twice: as the system works (the
// index stays open, the data file is opened and closed around every record), and with the data
// file kept open, which shows what the opening costs. SQLite runs without syncing to disk (ours
// never syncs either), one statement a transaction, and holds its file locked while open as our
// index does.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/db/birth_db.h"
#include "app/db/birth_record.h"
#include "app/db/key_compare.h"
#include "app/db/location_rec.h"
#include "platform/message_sink.h"
#include "platform/progress.h"

namespace {

using velmo::chart::BIRTH_REC;
using velmo::chart::RECT_REC;
namespace db = velmo::db;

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

struct Workload {
  std::vector<std::string> names;                   // insertion order
  std::vector<std::string> gets;                    // 100,000 random existing names
  std::vector<std::string> replaces;                // 10 %
  std::vector<std::string> deletes;                 // half
  std::vector<std::vector<std::uint8_t>> records;   // the stored form of each person, by name index
  std::vector<std::vector<std::uint8_t>> replaced;  // the replacing form (same length)
};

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
    std::sort(all.begin(), all.end(), [](const std::string& a, const std::string& b) {
      return db::compare_key_full(a, b) < 0;
    });
    std::vector<std::string> usable;
    for (std::size_t i = 0; i < all.size(); ++i)
      if (i + 1 == all.size() || db::compare_key_prefix(all[i], all[i + 1]) != 0)
        usable.push_back(all[i]);
    std::shuffle(usable.begin(), usable.end(), rng);
    usable.resize(kPersons);
    w.names = usable;
    for (const std::string& n : w.names) {
      BIRTH_REC b = person_of(n, rng);
      w.records.push_back(db::encode_birth_record(b, nullptr));
      b.birth_time.minute = static_cast<std::int16_t>((b.birth_time.minute + 1) % 60);
      w.replaced.push_back(db::encode_birth_record(b, nullptr));
    }
    for (int i = 0; i < kPersons; ++i) w.gets.push_back(w.names[rng() % kPersons]);
    std::vector<std::string> order = w.names;
    std::shuffle(order.begin(), order.end(), rng);
    w.replaces.assign(order.begin(), order.begin() + kPersons / 10);
    std::shuffle(order.begin(), order.end(), rng);
    w.deletes.assign(order.begin(), order.begin() + kPersons / 2);
    return w;
  }();
  return w;
}

std::map<std::string, std::size_t> name_index() {
  std::map<std::string, std::size_t> m;
  const Workload& w = workload();
  for (std::size_t i = 0; i < w.names.size(); ++i) m[w.names[i]] = i;
  return m;
}

// Operations per second of each phase and engine, for the table at the end.
std::map<std::string, std::map<std::string, double>> g_rates;
const char* const kPhases[] = {"insert", "get", "scan", "replace", "delete", "reindex"};

void record_rate(benchmark::State& state, const std::string& engine, const std::string& phase,
                 double ops, double seconds) {
  state.SetIterationTime(seconds);
  state.counters["ops_per_s"] = ops / seconds;
  g_rates[phase][engine] = ops / seconds;
}

template <class F>
double timed(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// ---------------------------------------------------------------- ours

class Silent : public velmo::platform::MessageSink {
 public:
  int show(const velmo::platform::Message& m) override {
    ++shown;
    last = m.caption + ": " + m.text;
    return velmo::platform::kIdOk;
  }
  int shown = 0;
  std::string last;
};
Silent g_silent;

struct Ours {
  std::string dir;
  std::unique_ptr<db::BIRTH_DB> database;
  bool keep_open = false;

  void open() {
    database = std::make_unique<db::BIRTH_DB>(dir);
    if (database->open() != 0) std::abort();
    (void)keep_open;
  }
};

Ours& ours(bool keep_open) {
  static Ours per_operation{"", nullptr, false};
  static Ours kept{"", nullptr, true};
  Ours& o = keep_open ? kept : per_operation;
  if (o.dir.empty()) {
    char tmpl[] = "/tmp/velmo-bench-db-XXXXXX";
    o.dir = ::mkdtemp(tmpl);
    o.open();
  }
  return o;
}

std::string engine_name(bool keep_open) {
  return keep_open ? "velmo, data file kept open" : "velmo";
}

void BM_Ours(benchmark::State& state, bool keep_open, int phase) {
  const Workload& w = workload();
  Ours& o = ours(keep_open);
  static const auto index_of = name_index();
  for (auto _ : state) {
    double ops = 0;
    double s = 0;
    switch (phase) {
      case 0:
        s = timed([&] {
          for (std::size_t i = 0; i < w.names.size(); ++i)
            if (o.database->KEYED_DB::add(w.records[i], w.names[i]) != 0) std::abort();
        });
        ops = static_cast<double>(w.names.size());
        break;
      case 1:
        s = timed([&] {
          for (const std::string& n : w.gets)
            if (o.database->KEYED_DB::get(n) != 0) std::abort();
        });
        ops = static_cast<double>(w.gets.size());
        break;
      case 2: {
        std::size_t n = 0;
        std::vector<std::uint8_t> buf(254);
        s = timed([&] {
          db::KEYED_INDEX& index = *o.database->index();
          db::INDEX_ENTRY e;
          if (index.first() != 1) std::abort();
          while (index.next(e) == 1) {
            if (o.database->data_file().read_record(e.record_position, e.record_length,
                                                    buf.data()) != 0)
              std::abort();
            ++n;
          }
        });
        if (n != w.names.size()) std::abort();
        ops = static_cast<double>(n);
        break;
      }
      case 3:
        s = timed([&] {
          for (const std::string& n : w.replaces)
            if (o.database->KEYED_DB::replace(w.replaced[index_of.at(n)], n, n) != 0) std::abort();
        });
        ops = static_cast<double>(w.replaces.size());
        break;
      case 4:
        s = timed([&] {
          for (const std::string& n : w.deletes)
            if (o.database->KEYED_DB::remove(n) != 0) std::abort();
        });
        ops = static_cast<double>(w.deletes.size());
        break;
      case 5: {
        velmo::platform::NullProgress progress;
        s = timed([&] {
          if (o.database->rebuild_index("...RE-INDEXING BIRTH DATABASE...", progress) != 0)
            std::abort();
        });
        ops = kPersons;  // records scanned
        o.open();
        if (o.database->KEYED_DB::get(w.names[0]) != 0 &&
            o.database->KEYED_DB::get(w.deletes[0]) == 0)
          std::abort();
        o.database->close();
        std::filesystem::remove_all(o.dir);
        break;
      }
    }
    record_rate(state, engine_name(keep_open), kPhases[phase], ops, s);
  }
}

// ---------------------------------------------------------------- SQLite

struct Lite {
  std::string dir;
  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* update = nullptr;
  sqlite3_stmt* remove = nullptr;
};

void check(int rc, sqlite3* db, int want = SQLITE_OK) {
  if (rc != want) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::abort();
  }
}

Lite& lite() {
  static Lite l;
  if (!l.db) {
    char tmpl[] = "/tmp/velmo-bench-sqlite-XXXXXX";
    l.dir = ::mkdtemp(tmpl);
    check(sqlite3_open((l.dir + "/persons.db").c_str(), &l.db), l.db);
    check(sqlite3_exec(
              l.db,
              "PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;"
              "CREATE TABLE persons(name TEXT PRIMARY KEY COLLATE NOCASE, rec BLOB);",
              nullptr, nullptr, nullptr),
          l.db);
    check(sqlite3_prepare_v2(l.db, "INSERT INTO persons(name, rec) VALUES(?, ?)", -1, &l.insert,
                             nullptr),
          l.db);
    check(sqlite3_prepare_v2(l.db, "SELECT rec FROM persons WHERE name = ?", -1, &l.get, nullptr),
          l.db);
    check(sqlite3_prepare_v2(l.db, "UPDATE persons SET rec = ? WHERE name = ?", -1, &l.update,
                             nullptr),
          l.db);
    check(sqlite3_prepare_v2(l.db, "DELETE FROM persons WHERE name = ?", -1, &l.remove, nullptr),
          l.db);
  }
  return l;
}

void BM_Sqlite(benchmark::State& state, int phase) {
  const Workload& w = workload();
  Lite& l = lite();
  static const auto index_of = name_index();
  for (auto _ : state) {
    double ops = 0;
    double s = 0;
    switch (phase) {
      case 0:
        s = timed([&] {
          for (std::size_t i = 0; i < w.names.size(); ++i) {
            sqlite3_bind_text(l.insert, 1, w.names[i].data(), static_cast<int>(w.names[i].size()),
                              SQLITE_STATIC);
            sqlite3_bind_blob(l.insert, 2, w.records[i].data(),
                              static_cast<int>(w.records[i].size()), SQLITE_STATIC);
            check(sqlite3_step(l.insert), l.db, SQLITE_DONE);
            sqlite3_reset(l.insert);
          }
        });
        ops = static_cast<double>(w.names.size());
        break;
      case 1:
        s = timed([&] {
          for (const std::string& n : w.gets) {
            sqlite3_bind_text(l.get, 1, n.data(), static_cast<int>(n.size()), SQLITE_STATIC);
            check(sqlite3_step(l.get), l.db, SQLITE_ROW);
            benchmark::DoNotOptimize(sqlite3_column_blob(l.get, 0));
            sqlite3_reset(l.get);
          }
        });
        ops = static_cast<double>(w.gets.size());
        break;
      case 2: {
        std::size_t n = 0;
        s = timed([&] {
          sqlite3_stmt* scan = nullptr;
          check(sqlite3_prepare_v2(l.db, "SELECT name, rec FROM persons ORDER BY name", -1, &scan,
                                   nullptr),
                l.db);
          while (sqlite3_step(scan) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_blob(scan, 1));
            ++n;
          }
          sqlite3_finalize(scan);
        });
        if (n != w.names.size()) std::abort();
        ops = static_cast<double>(n);
        break;
      }
      case 3:
        s = timed([&] {
          for (const std::string& n : w.replaces) {
            const auto& r = w.replaced[index_of.at(n)];
            sqlite3_bind_blob(l.update, 1, r.data(), static_cast<int>(r.size()), SQLITE_STATIC);
            sqlite3_bind_text(l.update, 2, n.data(), static_cast<int>(n.size()), SQLITE_STATIC);
            check(sqlite3_step(l.update), l.db, SQLITE_DONE);
            sqlite3_reset(l.update);
          }
        });
        ops = static_cast<double>(w.replaces.size());
        break;
      case 4:
        s = timed([&] {
          for (const std::string& n : w.deletes) {
            sqlite3_bind_text(l.remove, 1, n.data(), static_cast<int>(n.size()), SQLITE_STATIC);
            check(sqlite3_step(l.remove), l.db, SQLITE_DONE);
            sqlite3_reset(l.remove);
          }
        });
        ops = static_cast<double>(w.deletes.size());
        break;
      case 5:
        s = timed(
            [&] { check(sqlite3_exec(l.db, "REINDEX persons", nullptr, nullptr, nullptr), l.db); });
        ops = kPersons;
        for (sqlite3_stmt* st : {l.insert, l.get, l.update, l.remove}) sqlite3_finalize(st);
        sqlite3_close(l.db);
        std::filesystem::remove_all(l.dir);
        break;
    }
    record_rate(state, "SQLite", kPhases[phase], ops, s);
  }
}

void register_all() {
  for (bool keep_open : {false, true})
    for (int p = 0; p < 6; ++p)
      benchmark::RegisterBenchmark(
          (engine_name(keep_open) + "/" + kPhases[p]).c_str(),
          [keep_open, p](benchmark::State& s) { BM_Ours(s, keep_open, p); })
          ->Iterations(1)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
  for (int p = 0; p < 6; ++p)
    benchmark::RegisterBenchmark((std::string("SQLite/") + kPhases[p]).c_str(),
                                 [p](benchmark::State& s) { BM_Sqlite(s, p); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

void print_table() {
  const std::string a = engine_name(false);
  const std::string b = engine_name(true);
  std::printf("\n%-8s %14s %16s %14s %12s %12s\n", "phase", "velmo ops/s", "kept open ops/s",
              "SQLite ops/s", "velmo/SQLite", "open cost");
  for (const char* p : kPhases) {
    auto& r = g_rates[p];
    if (!r.count(a) || !r.count(b) || !r.count("SQLite")) continue;
    // What opening and closing the data file adds to one operation, in microseconds.
    const double open_cost = 1e6 / r[a] - 1e6 / r[b];
    std::printf("%-8s %14.0f %16.0f %14.0f %12.2f %10.2f us\n", p, r[a], r[b], r["SQLite"],
                r[a] / r["SQLite"], open_cost);
  }
  if (g_silent.shown)
    std::printf("(%d boxes shown; the last: %s)\n", g_silent.shown, g_silent.last.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  velmo::platform::set_message_sink(&g_silent);
  workload();
  register_all();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  print_table();
  return 0;
}
