// velmo db: the birth and location databases from the command line. Persons and places are got,
// added, replaced, deleted, listed and found; the Utilities commands re-index the databases,
// make their pick lists and merge other data files in. Records go in and out as JSON with the
// field names of BIRTH_REC and LOCATION_REC (--json), or as text a person reads.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/db/birth_db.h"
#include "app/db/db_folder.h"
#include "app/db/db_io.h"
#include "app/db/db_utilities.h"
#include "app/db/key_compare.h"
#include "app/db/location_db.h"
#include "app/db/location_rec.h"
#include "app/db/location_record.h"
#include "app/db/record_json.h"
#include "app/db/time_zones.h"
#include "app/shell/session_data.h"
#include "app/shell/startup.h"
#include "app/timezone/place_zones.h"
#include "app/timezone/zone_rules.h"
#include "cli/command.h"
#include "platform/code_page.h"
#include "platform/directories.h"
#include "platform/ini_file.h"
#include "platform/message_sink.h"
#include "platform/paths.h"
#include "platform/progress.h"

namespace velmo::cli {
namespace {

// The parser fills shared option values, and the callback of the chosen subcommand passes them to
// one function that picks the folder, opens a database, does its work and prints the result.
// Arguments are UTF-8 and become Windows-1252 before they serve as keys; stored text takes the
// opposite way before it is printed. A place has a second home besides its record: its IANA zone
// sits in a zone file, which storing and deleting bring up to date after the database itself has
// changed. Errors are reported by fail(), which sets the exit status but does not end the caller.
struct DbArgs {
  std::string dir;
  bool json = false;
  // Can only switch syncing off; when it is false, the sync setting is not touched at all.
  bool no_sync = false;
};

// Returns to the caller, so code that must stop writes "return fail(...)", which works because
// both functions are void. Where the return is left out, the work goes on with exit status 1
// already set.
void fail(const std::string& message) {
  std::fprintf(stderr, "velmo db: %s\n", message.c_str());
  exit_status() = 1;
}

// Names from the command line must pass through here before they are compared with keys; a name
// with an accented letter has different bytes in UTF-8 and would not match.
std::string ansi(const std::string& utf8) {
  return platform::utf8_to_ansi(utf8);
}
std::string utf8(const std::string& ansi_text) {
  return platform::ansi_to_utf8(ansi_text);
}

// The databases' boxes and progress messages hold Windows-1252 text (names, keys); the terminal
// gets them as UTF-8.
class Utf8Messages : public platform::MessageSink {
 public:
  // Puts itself in front of the sink in force and gives that one back on destruction. Sinks set
  // later must therefore be taken down first, or the restore would undo the wrong one. Copying is
  // barred because a copy's destructor would restore the sink a second time.
  Utf8Messages() : next_(&platform::message_sink()) { platform::set_message_sink(this); }
  ~Utf8Messages() override { platform::set_message_sink(next_); }
  Utf8Messages(const Utf8Messages&) = delete;
  Utf8Messages& operator=(const Utf8Messages&) = delete;
  // The answer of the inner sink goes back unchanged, so a question asked by the database still
  // gets its reply.
  int show(const platform::Message& m) override {
    return next_->show(platform::Message{utf8(m.caption), utf8(m.text), m.type});
  }

 private:
  platform::MessageSink* next_;
};

class Utf8Progress : public platform::Progress {
 public:
  void set_message(std::string_view message) override {
    progress_.set_message(utf8(std::string(message)));
  }
  void set_fraction(double fraction) override { progress_.set_fraction(fraction); }
  // Tells the utilities to carry on each time they ask; no cancel request can come through this
  // object.
  bool cancelled() const override { return false; }

 private:
  platform::StderrProgress progress_;
};

// The Database directory: --db, else "Directories"/"DB" of the settings (default the user's
// data folder), which gets the shipped location database on first use.
std::string database_folder(const DbArgs& args) {
  // Comes before the early return below, so that --no-sync works with --db too, and before the
  // caller opens a database in the returned folder.
  if (args.no_sync) db::io::set_sync(false);
  // A folder given by --db is used as it stands: it is not created here and gets no shipped
  // location database.
  if (!args.dir.empty()) return args.dir;
  const platform::IniFile settings(platform::settings_file_path());
  const platform::DirectorySet dirs = platform::read_directories(settings);
  std::string db = dirs.db.empty() ? platform::user_data_directory() : dirs.db;
  // The folder must exist before the shipped database can be put into it.
  platform::make_directories(db);
  db::install_location_database(db, dirs.main.empty() ? platform::main_directory() : dirs.main);
  return db;
}

// The installation's data folder, which holds the atlas's zone file.
std::string main_folder() {
  // Reads the settings on its own rather than following --db, so a database kept elsewhere still
  // gets the zone file of the installation.
  const platform::IniFile settings(platform::settings_file_path());
  const platform::DirectorySet dirs = platform::read_directories(settings);
  return dirs.main.empty() ? platform::main_directory() : dirs.main;
}

// A record argument: JSON text, @FILE, or - for standard input.
std::optional<nlohmann::json> record_argument(const std::string& arg) {
  std::string text;
  if (arg == "-") {
    // Reads to the end of the input, so at a terminal the command waits until the input is closed.
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else if (!arg.empty() && arg[0] == '@') {
    const auto bytes = platform::read_file(arg.substr(1), 1u << 20);
    if (!bytes) {
      fail(arg.substr(1) + ": cannot be read");
      return std::nullopt;
    }
    text.assign(bytes->begin(), bytes->end());
  } else {
    // An empty argument also lands here, and the parser then refuses it as no JSON.
    text = arg;
  }
  // The parser throws on bad text. Catching it here turns that into a message and an empty result,
  // so callers simply return without a message of their own.
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    fail(std::string("the record is not JSON: ") + e.what());
    return std::nullopt;
  }
}

// Each part keeps its own sign: -3 and -30 give "-3 h -30 min".
std::string offset_text(int hours, int minutes) {
  return std::to_string(hours) + " h " + std::to_string(minutes) + " min";
}

void print_place(const db::LOCATION_REC& p, const char* indent) {
  // Either name can be null for a code that has none. The "?" below stands in for it, since printf
  // must not get a null string, and the number beside it still shows the code.
  const char* zone = db::time_zone_name(p.zone_index);
  const char* special = db::special_code_name(p.special_code);
  std::printf("%slatitude %s  longitude %s\n", indent, db::coordinate_text(p.latitude).c_str(),
              db::coordinate_text(p.longitude).c_str());
  std::printf("%stime zone %d \"%s\", special code %d \"%s\", GMT offset %s\n", indent,
              p.zone_index, zone ? zone : "?", p.special_code, special ? special : "?",
              offset_text(p.zone_hours, p.zone_minutes).c_str());
}

void print_location(const db::LOCATION_REC& p, bool json) {
  if (json) {
    std::printf("%s\n", db::location_json(p).dump().c_str());
    return;
  }
  std::printf("%s; %s; %s\n", utf8(p.country).c_str(), utf8(p.state).c_str(),
              utf8(p.location).c_str());
  print_place(p, "  ");
}

void print_person(const chart::BIRTH_REC& b, const chart::RECT_REC& rect, bool json) {
  if (json) {
    std::printf("%s\n", db::birth_json(b, &rect).dump().c_str());
    return;
  }
  // Only 1 prints as female; any other value, 0 included, prints as male.
  std::printf("%s (%s)\n", utf8(b.name).c_str(), b.sex == 1 ? "female" : "male");
  // The date is month, day, year without padding, the time is padded: 7 March 1950 at 4:05 prints
  // as "3/7/1950 at 04:05:00".
  std::printf("  born %d/%d/%d at %02d:%02d:%02d\n", b.birth_date.month, b.birth_date.day,
              b.birth_date.year, b.birth_time.hour, b.birth_time.minute, b.birth_time.second);
  std::printf("  in %s; %s; %s\n", utf8(b.country).c_str(), utf8(b.state).c_str(),
              utf8(b.location).c_str());
  // The place fields of a person are taken out as a LOCATION_REC, so persons and places share one
  // printout.
  print_place(db::location_of(b), "  ");
  // The time in this line comes from the rectification data, not from birth_time printed above.
  if (rect.time_known == 0)
    std::printf("  birth time unknown: rectification method %d, time %02d:%02d\n", rect.method,
                rect.time.hour, rect.time.minute);
}

// ---------------------------------------------------------------- persons

void birth_get(const DbArgs& args, const std::string& name) {
  db::BIRTH_DB db(database_folder(args));
  if (db.open() != 0) return fail("the birth database cannot be opened");
  // Both records start from cleared values, so a field that get() does not fill still holds
  // something defined.
  chart::BIRTH_REC b = db::cleared_birth_rec();
  chart::RECT_REC rect = db::no_rectification();
  platform::RecordingSink quiet;  // the database's "key not found" box: said below in words
  // The old sink must be back before this function returns: quiet is a local object, and the
  // global pointer would otherwise outlive it. That is why the result is kept and tested after the
  // restore.
  platform::MessageSink* shown = platform::set_message_sink(&quiet);
  const int found = db.get(std::string(db::trim_trailing_blanks(ansi(name))), b, &rect);
  platform::set_message_sink(shown);
  if (found != 0) return fail("no person named \"" + name + "\" in the birth database");
  print_person(b, rect, args.json);
}

// The common end of adding from JSON, adding from the session and replacing. When adding, it first
// looks the name up and stops if it is taken; when replacing, it names the record to be changed
// first if old_name is given.
void store_person(const DbArgs& args, const chart::BIRTH_REC& b, const chart::RECT_REC& rect,
                  const std::optional<std::string>& old_name, bool replace) {
  db::BIRTH_DB db(database_folder(args));
  if (db.open() != 0) return fail("the birth database cannot be opened");
  if (!replace) {
    // Said here in plain words: the database's own answer is a box about a duplicate key.
    chart::BIRTH_REC there = db::cleared_birth_rec();
    platform::RecordingSink quiet;  // "key not found" is the answer hoped for, not a fault
    platform::MessageSink* shown = platform::set_message_sink(&quiet);
    // Only the existence of the name matters here, so no rectification data is asked for and the
    // record read is thrown away.
    const int found = db.get(b.name, there, nullptr);
    platform::set_message_sink(shown);
    if (found == 0)
      return fail("\"" + utf8(b.name) +
                  "\" is already in the birth database (velmo db birth replace changes it)");
  }
  // Must come before replace(): it points the database at the record stored under the old name,
  // which is what makes a rename possible. Without --old the record's own name decides.
  if (replace && old_name) db.set_current_key(ansi(*old_name));
  const int r = replace ? db.replace(b, &rect) : db.add(b, &rect);
  if (r != 0) return fail(replace ? "the person was not replaced" : "the person was not added");
  // Closing by hand yields a result that can be reported. A failure here gives exit status 1
  // although the add or replace before it returned 0.
  if (db.close() != 0) fail("the birth database was not closed cleanly");
}

void birth_store(const DbArgs& args, const std::string& record,
                 const std::optional<std::string>& old_name, bool replace) {
  // The record is read, converted and checked before the database is opened, so bad input leaves
  // the files untouched.
  const auto in = record_argument(record);
  if (!in) return;
  chart::BIRTH_REC b;
  chart::RECT_REC rect;
  std::string error;
  if (!db::birth_from_json(*in, b, rect, error)) return fail(error);
  if (b.name.empty()) return fail("the person has no name");
  store_person(args, b, rect, old_name, replace);
}

void birth_add_from_session(const DbArgs& args, int person) {
  // Must run before session() is read, as it brings up the state the persons come from.
  shell::start_up();
  // The option's range check limits person to 1, 2 or 3, so the index is 0, 1 or 2.
  const std::size_t i = static_cast<std::size_t>(person - 1);
  const chart::BIRTH_REC& b = shell::session().persons[i];
  if (b.name.empty())
    return fail("person " + std::to_string(person) + " of the session has no name");
  // Only the first two persons have rectification data. Person 2 takes rect[1]; person 3, the
  // transit event, gets the empty value, and rect[2] is not touched.
  store_person(args, b, person < 3 ? shell::session().rect[i] : db::no_rectification(),
               std::nullopt, false);
}

void birth_delete(const DbArgs& args, const std::string& name) {
  db::BIRTH_DB db(database_folder(args));
  if (db.open() != 0) return fail("the birth database cannot be opened");
  // Trailing blanks are cut as in birth_get, so a name that can be shown can be deleted with the
  // same spelling. The message sink is left in place here, so the database's own boxes reach the
  // terminal.
  if (db.remove(std::string(db::trim_trailing_blanks(ansi(name)))) != 0)
    return fail("the person was not deleted");
  if (db.close() != 0) fail("the birth database was not closed cleanly");
}

void birth_list(const DbArgs& args) {
  db::BIRTH_DB db(database_folder(args));
  if (db.open() != 0) return fail("the birth database cannot be opened");
  nlohmann::json names = nlohmann::json::array();
  db::INDEX_ENTRY e;
  // Only positions the index; the first key comes from the first next() in the loop.
  if (db.index()->first() != 1) return fail("the birth index cannot be read");
  std::int16_t r;
  // A result of 1 means an entry was read and -1 an error; anything else is the end. The keys are
  // the names, so no person record has to be read.
  while ((r = db.index()->next(e)) == 1) {
    if (args.json)
      names.push_back(utf8(e.key));
    else
      std::printf("%s\n", utf8(e.key).c_str());
  }
  // There is no return here: with --json the names gathered up to the error are still printed, and
  // the exit status tells that the list is cut short.
  if (r == -1) fail("the birth index cannot be read");
  if (args.json) std::printf("%s\n", names.dump().c_str());
}

// ---------------------------------------------------------------- places

void location_get(const DbArgs& args, const std::vector<std::string>& names) {
  db::LOCATION_DB db(database_folder(args));
  if (db.open(false) != 0) return fail("the location database cannot be opened");
  db::LOCATION_REC p;
  // The option demands exactly three values, so the indices 0 to 2 exist.
  if (db.get(ansi(names[0]), ansi(names[1]), ansi(names[2]), p) != 0) return fail("no such place");
  // The place's zone name from the zone files beside the database and the installation's.
  timezone::PlaceZones zones;
  std::string error;
  // A zone file that cannot be loaded gives a message but no error status, because the place
  // itself was found. The lookup still runs, and with no zone the output has an empty tz_name or
  // "(none)".
  if (!zones.load(db.directory(), main_folder(), error))
    std::fprintf(stderr, "velmo db: %s\n", error.c_str());
  const auto zone = zones.find(p.country, p.state, p.location);
  if (args.json) {
    auto out = db::location_json(p);
    // The zone is not a field of the record, so it is added to the JSON here.
    out["tz_name"] = zone ? zone->zone : "";
    std::printf("%s\n", out.dump().c_str());
    return;
  }
  print_location(p, false);
  std::printf("  IANA time zone %s\n", zone ? zone->zone.c_str() : "(none)");
}

void location_store(const DbArgs& args, const std::string& record,
                    const std::vector<std::string>& old, bool replace, const std::string& tz) {
  const auto in = record_argument(record);
  if (!in) return;
  db::LOCATION_REC p;
  std::string error;
  if (!db::location_from_json(*in, p, error)) return fail(error);
  if (p.location.empty()) return fail("the place has no location name");
  // Loading the rules is the test of the name. It comes before the database is opened, so a
  // mistyped zone does not leave the place stored without one.
  if (!tz.empty() && !timezone::ZoneRules::load(tz, error)) return fail("--tz: " + error);
  const std::string folder = database_folder(args);
  db::LOCATION_DB db(folder);
  if (db.open(false) != 0) return fail("the location database cannot be opened");
  // The old names are either all there or all absent, as --old takes exactly three values. The key
  // has to be set before replace() is called.
  if (replace && old.size() == 3)
    db.set_current_key(db::location_key(ansi(old[0]), ansi(old[1]), ansi(old[2])));
  const int r = replace ? db.replace(p) : db.add(p);
  if (r != 0) return fail(replace ? "the place was not replaced" : "the place was not added");
  // Does not return on a failed close: the record has been stored, so the zone file is still
  // brought into line with it.
  if (db.close() != 0) fail("the location database was not closed cleanly");
  // The place's zone goes into the zone file beside the database; a renamed place keeps its zone.
  std::string zone = tz;
  if (replace && old.size() == 3) {
    const std::string c = ansi(old[0]), s = ansi(old[1]), l = ansi(old[2]);
    // Compares the zone file's keys rather than the names as typed. If both spellings give the
    // same key, nothing has moved, and clearing the old entry would lose the zone.
    if (timezone::place_zone_key(c, s, l) !=
        timezone::place_zone_key(p.country, p.state, p.location)) {
      timezone::PlaceZones zones;
      zones.load(folder, main_folder(), error);
      // The old zone has to be looked up before its entry is cleared two steps below. A zone given
      // with --tz wins; otherwise the place takes its former zone along to the new key. Storing an
      // empty zone clears the old entry.
      const auto before = zones.find(c, s, l);
      if (zone.empty() && before) zone = before->zone;
      if (!timezone::store_place_zone(folder, c, s, l, "", error)) fail(error);
    }
  }
  // Without --tz and without a rename, zone is empty and the file is left alone, so correcting
  // only the coordinates of a place does not cost it its zone.
  if (!zone.empty() &&
      !timezone::store_place_zone(folder, p.country, p.state, p.location, zone, error))
    fail(error);
}

void location_delete(const DbArgs& args, const std::vector<std::string>& names) {
  db::LOCATION_DB db(database_folder(args));
  if (db.open(false) != 0) return fail("the location database cannot be opened");
  if (db.remove(ansi(names[0]), ansi(names[1]), ansi(names[2])) != 0)
    return fail("the place was not deleted");
  if (db.close() != 0) fail("the location database was not closed cleanly");
  // A place added again later must not find the zone of the deleted one.
  std::string error;
  // Reached only when the record has been removed; a failed delete returns earlier and the place
  // keeps its zone.
  if (!timezone::store_place_zone(db.directory(), ansi(names[0]), ansi(names[1]), ansi(names[2]),
                                  "", error))
    fail(error);
}

// Every place of a country whose name begins with the prefix, in key order.
void location_find(const DbArgs& args, const std::string& country, const std::string& prefix) {
  db::LOCATION_DB db(database_folder(args));
  if (db.open(false) != 0) return fail("the location database cannot be opened");
  // The separator is part of the start text, so the country must match in full: asking for "Niger"
  // does not bring the places of "Nigeria".
  const std::string start =
      std::string(db::trim_trailing_blanks(ansi(country))) + db::kKeySeparator;
  const std::string wanted = ansi(prefix);
  // Keys are collected first and records read afterwards, so the walk through the index is
  // finished before get() uses the database again.
  std::vector<std::string> keys;
  db::INDEX_ENTRY e;
  if (db.index()->seek(start) != 1) return fail("the location index cannot be read");
  std::int16_t r;
  // The index is in key order, so the places of one country stand together. The loop starts at the
  // first of them and can stop at the first key that does not begin with start.
  while ((r = db.index()->next(e)) == 1 && db::compare_key_prefix(start, e.key) == 0) {
    // Looks for the separator between state and place; starting at start.size() passes over the
    // one after the country. With / as the separator, "France/X/Paris" has a start of length 7,
    // second is 8 and the place begins at 9.
    const std::size_t second = e.key.find(db::kKeySeparator, start.size());
    if (second == std::string::npos) continue;
    // The state plays no part in the match. An omitted prefix leaves wanted empty, so every place
    // of the country is taken.
    if (db::compare_key_prefix(wanted, std::string_view(e.key).substr(second + 1)) == 0)
      keys.push_back(e.key);
  }
  if (r == -1) return fail("the location index cannot be read");
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const std::string& key : keys) {
    // Cuts the key back into its three names. In "France/X/Paris" a is 6 and b is 8, so the state
    // has 8 - 6 - 1 = 1 character and the place starts at 9.
    const std::size_t a = key.find(db::kKeySeparator);
    const std::size_t b = key.find(db::kKeySeparator, a + 1);
    db::LOCATION_REC p;
    // A key whose record cannot be read is left out, and the rest are still listed.
    if (db.get(key.substr(0, a), key.substr(a + 1, b - a - 1), key.substr(b + 1), p) != 0) continue;
    // The text form leaves the country out, since it is the same for each line and was given by
    // the user.
    if (args.json)
      out.push_back(db::location_json(p));
    else
      std::printf("%s; %s  %s %s\n", utf8(p.state).c_str(), utf8(p.location).c_str(),
                  db::coordinate_text(p.latitude).c_str(),
                  db::coordinate_text(p.longitude).c_str());
  }
  if (args.json) std::printf("%s\n", out.dump().c_str());
  // Finding nothing counts as an error for scripts; with --json the empty array has been printed
  // by then.
  if (keys.empty()) fail("no place of that country begins so");
}

// Every place in key order (country, state, place).
void location_list(const DbArgs& args) {
  db::LOCATION_DB db(database_folder(args));
  if (db.open(false) != 0) return fail("the location database cannot be opened");
  std::vector<std::string> keys;
  db::INDEX_ENTRY e;
  if (db.index()->first() != 1) return fail("the location index cannot be read");
  std::int16_t r;
  while ((r = db.index()->next(e)) == 1) keys.push_back(e.key);
  // Nothing has been printed yet, so an index error gives no partial list, unlike in birth_list.
  if (r == -1) return fail("the location index cannot be read");
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const std::string& key : keys) {
    const std::size_t a = key.find(db::kKeySeparator);
    const std::size_t b = key.find(db::kKeySeparator, a + 1);
    // Keys without two separators must be skipped before they are cut: npos + 1 wraps to 0, and
    // the pieces would be taken from the wrong positions.
    if (a == std::string::npos || b == std::string::npos) continue;
    db::LOCATION_REC p;
    if (db.get(key.substr(0, a), key.substr(a + 1, b - a - 1), key.substr(b + 1), p) != 0) continue;
    if (args.json)
      out.push_back(db::location_json(p));
    else
      std::printf("%s; %s; %s  %s %s\n", utf8(p.country).c_str(), utf8(p.state).c_str(),
                  utf8(p.location).c_str(), db::coordinate_text(p.latitude).c_str(),
                  db::coordinate_text(p.longitude).c_str());
  }
  if (args.json) std::printf("%s\n", out.dump().c_str());
}

// ---------------------------------------------------------------- utilities

db::DbWord word_of(const std::string& w) {
  if (w == "birth") return db::DbWord::kBirth;
  if (w == "loc") return db::DbWord::kLoc;
  // The options' checks let no other word through than "all", and merge does not accept that one
  // either.
  return db::DbWord::kAll;
}

const RegisterCommand reg([](CLI::App& app) {
  // This and the other shared values outlive the lambda, which ends before parsing begins. CLI11
  // holds references to the variables bound to options, and the callbacks' copies of the pointers
  // keep those variables in being.
  auto args = std::make_shared<DbArgs>();
  auto* cmd = app.add_subcommand(
      "db", "The birth and location databases: persons, places, re-index, pick lists, merge");
  // The boxes of every subcommand reach the terminal as UTF-8.
  auto messages = std::make_shared<std::unique_ptr<Utf8Messages>>();
  // Runs when the parser meets the db command, so the sink is exchanged for this command alone and
  // before any callback works. The outer shared pointer lets the lambda fill a slot that is empty
  // until then.
  cmd->preparse_callback([messages](std::size_t) { *messages = std::make_unique<Utf8Messages>(); });
  cmd->add_option("--db", args->dir,
                  "Database folder (default: \"DB\" of section \"Directories\" of the settings)");
  cmd->add_flag("--json", args->json, "Records as JSON");
  cmd->add_flag("--no-sync", args->no_sync,
                "Do not wait for each change to reach the disk (for bulk work; see below)");
  cmd->footer(
      "Every change to a database is all or nothing, even if the program is killed: a journal "
      "beside the files (NBIRTHBS.JNL, NLOCATIN.JNL) undoes a change cut short the next time the "
      "database opens. By default each change is also synced to disk, so a power loss cannot take "
      "it. --no-sync, or Sync=0 in section [Database] of the settings, leaves the syncing to the "
      "system: much faster for bulk work, but a power loss may lose the last changes (never the "
      "database's soundness).");
  cmd->require_subcommand(1);

  auto* birth = cmd->add_subcommand("birth", "Persons of the birth database");
  birth->require_subcommand(1);
  // Lets an option unknown to the inner command go up to db, so --json and --db may also stand at
  // the end, as in "velmo db birth get NAME --json". Each level below needs it too.
  birth->fallthrough();
  // Several subcommands bind the same strings. They do not get in each other's way because exactly
  // one subcommand is accepted per run.
  auto name = std::make_shared<std::string>();
  auto record = std::make_shared<std::string>();
  auto old_name = std::make_shared<std::string>();
  auto* bget = birth->add_subcommand("get", "Show a person");
  bget->add_option("name", *name, "The person's name")->required();
  bget->fallthrough();
  bget->callback([args, name] { birth_get(*args, *name); });
  // 0 means the option was not given; the range check keeps a user from typing it.
  auto from_session = std::make_shared<int>(0);
  auto* badd = birth->add_subcommand(
      "add", "Add a person given as JSON (text, @FILE or -) or taken from the session");
  badd->footer(
      "The JSON record has the fields `velmo session show --json` prints for a person\n"
      "(name, sex, country, state, location, latitude, longitude, birth_date, birth_time,\n"
      "zone_index, special_code, zone_hours, zone_minutes, rectification, ...), or give\n"
      "--from-session 1|2|3 to add the session's first person, second person or transit event.");
  auto* record_opt = badd->add_option("record", *record, "The person as JSON");
  auto* session_opt = badd->add_option("--from-session", *from_session,
                                       "Add the session's person 1, 2 or 3 instead")
                          ->check(CLI::Range(1, 3));
  // The parser refuses a record together with --from-session. Having neither is not covered by
  // that and is tested in the callback.
  record_opt->excludes(session_opt);
  badd->fallthrough();
  badd->callback([args, record, from_session, record_opt] {
    if (*from_session != 0) return birth_add_from_session(*args, *from_session);
    // Counts occurrences rather than testing for an empty string, so an empty record argument is
    // reported as bad JSON instead of as absent.
    if (record_opt->count() == 0) return fail("give the person as JSON, or --from-session N");
    birth_store(*args, *record, std::nullopt, false);
  });
  auto* brep = birth->add_subcommand(
      "replace", "Replace a person (the one named by --old, else the record's name)");
  brep->add_option("record", *record, "The person as JSON")->required();
  brep->add_option("--old", *old_name, "The name the person is stored under now");
  brep->fallthrough();
  brep->callback([args, record, old_name] {
    birth_store(*args, *record,
                old_name->empty() ? std::nullopt : std::optional<std::string>(*old_name), true);
  });
  auto* bdel = birth->add_subcommand("delete", "Delete a person");
  bdel->add_option("name", *name, "The person's name")->required();
  bdel->fallthrough();
  bdel->callback([args, name] { birth_delete(*args, *name); });
  auto* blist = birth->add_subcommand("list", "List every name in key order");
  blist->fallthrough();
  blist->callback([args] { birth_list(*args); });

  auto* loc = cmd->add_subcommand("location", "Places of the location database");
  loc->require_subcommand(1);
  loc->fallthrough();
  auto names = std::make_shared<std::vector<std::string>>();
  auto old = std::make_shared<std::vector<std::string>>();
  auto country = std::make_shared<std::string>();
  auto prefix = std::make_shared<std::string>();
  auto* lget = loc->add_subcommand("get", "Show a place");
  // All three names are needed, so a place without a state takes an empty argument "" in the
  // middle.
  lget->add_option("names", *names, "COUNTRY STATE PLACE")->required()->expected(3);
  lget->fallthrough();
  lget->callback([args, names] { location_get(*args, *names); });
  auto* ladd = loc->add_subcommand("add", "Add a place given as JSON (text, @FILE or -)");
  auto tz = std::make_shared<std::string>();
  ladd->add_option("record", *record, "The place as JSON")->required();
  ladd->add_option("--tz", *tz, "The place's time zone, an IANA name such as Europe/Paris");
  ladd->fallthrough();
  ladd->callback([args, record, tz] { location_store(*args, *record, {}, false, *tz); });
  auto* lrep =
      loc->add_subcommand("replace", "Replace a place (the one named by --old, else the record's)");
  lrep->add_option("record", *record, "The place as JSON")->required();
  lrep->add_option("--old", *old, "COUNTRY STATE PLACE it is stored under now")->expected(3);
  lrep->add_option("--tz", *tz, "The place's time zone, an IANA name such as Europe/Paris");
  lrep->fallthrough();
  lrep->callback([args, record, old, tz] { location_store(*args, *record, *old, true, *tz); });
  auto* ldel = loc->add_subcommand("delete", "Delete a place");
  ldel->add_option("names", *names, "COUNTRY STATE PLACE")->required()->expected(3);
  ldel->fallthrough();
  ldel->callback([args, names] { location_delete(*args, *names); });
  auto* lfind =
      loc->add_subcommand("find", "The places of a country whose name begins with a prefix");
  lfind->add_option("country", *country, "The country")->required();
  lfind->add_option("prefix", *prefix, "The beginning of the place's name");
  lfind->fallthrough();
  lfind->callback([args, country, prefix] { location_find(*args, *country, *prefix); });

  auto* llist = loc->add_subcommand("list", "Every place in key order (country, state, place)");
  llist->fallthrough();
  llist->callback([args] { location_list(*args); });

  auto word = std::make_shared<std::string>();
  auto file = std::make_shared<std::string>();
  const auto words = CLI::IsMember({"birth", "loc", "all"});
  auto* reindex =
      cmd->add_subcommand("reindex", "Rebuild an index from its data file (Utilities, Re-Index)");
  reindex->add_option("which", *word, "birth, loc or all")->required()->check(words);
  reindex->fallthrough();
  // The folder is worked out when the command runs, not when it is registered, because --db has no
  // value before parsing.
  reindex->callback([args, word] {
    Utf8Progress progress;
    if (db::reindex_databases(database_folder(*args), word_of(*word), progress) != 0)
      fail("re-indexing failed");
  });
  auto* popups = cmd->add_subcommand("popups", "Make the pick lists (Utilities, Make Popups)");
  popups->add_option("which", *word, "birth, loc or all")->required()->check(words);
  popups->fallthrough();
  popups->callback([args, word] {
    Utf8Progress progress;
    if (db::make_pick_lists(database_folder(*args), word_of(*word), progress) != 0)
      fail("making the pick lists failed");
  });
  auto* merge =
      cmd->add_subcommand("merge", "Merge another data file into a database (Utilities, Merge)");
  // Allows no "all", since one data file can go into only one of the two databases.
  merge->add_option("which", *word, "birth or loc")
      ->required()
      ->check(CLI::IsMember({"birth", "loc"}));
  merge->add_option("file", *file, "The data file to merge")->required();
  merge->fallthrough();
  merge->callback([args, word, file] {
    Utf8Progress progress;
    // merge_database asks for its file through a chooser. This one ignores both arguments and
    // answers with the file from the command line, so no dialog is needed.
    const db::FileChooser chosen = [file](const char*, const char*) {
      return std::optional<std::string>(*file);
    };
    if (db::merge_database(database_folder(*args), word_of(*word), chosen, progress) != 0)
      fail("merging failed");
  });
});

}  // namespace
}  // namespace velmo::cli
