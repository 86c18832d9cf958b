// LOCATION_DB: the location database of places.
#include "app/db/location_db.h"

#include "app/db/db_folder.h"
#include "app/db/db_messages.h"
#include "app/db/key_compare.h"
#include "app/db/location_record.h"
#include "app/db/stored_text.h"
#include "platform/message_sink.h"
#include "platform/paths.h"

namespace velmo::db {

// Stores, fetches, changes and deletes place records under keys built from country, state and
// location, and finds pick-list blocks through a second index. Records travel as bytes: add and
// replace encode a LOCATION_REC and hand it with its key to KEYED_DB, while get has KEYED_DB fetch
// the bytes and decodes them. The database must be open first, or the record operations return -1.
// The fetched state follows the outcome: a successful get, add or replace sets it, while remove
// and a failed replace reset it to 0.
void trim_place_names(LOCATION_REC& rec) {
  rec.country = std::string(trim_trailing_blanks(rec.country));
  rec.state = std::string(trim_trailing_blanks(rec.state));
  rec.location = std::string(trim_trailing_blanks(rec.location));
}

LOCATION_DB::LOCATION_DB(const std::string& db_dir)
    : KEYED_DB(platform::join_path(db_dir, kLocationData),
               platform::join_path(db_dir, kLocationIndex), kLocationKeyChars),
      dir_(db_dir) {}

LOCATION_DB::~LOCATION_DB() {
  close();
}

std::string LOCATION_DB::pick_list_path() const {
  return platform::join_path(dir_, kLocationPickList);
}
std::string LOCATION_DB::pick_index_path() const {
  return platform::join_path(dir_, kLocationPickIndex);
}

std::optional<std::string> LOCATION_DB::make_key(std::span<const std::uint8_t> record) const {
  return location_record_key(record);
}

// Both files open or neither stays open: when the pick-list index fails, the already opened
// database is closed again. Without with_pick_index, block_lookup later gives -1 unless that index
// was already open.
int LOCATION_DB::open(bool with_pick_index) {
  if (KEYED_DB::open() != 0) return -1;
  if (with_pick_index && !pick_index_.is_open()) {
    const std::string path = pick_index_path();
    const std::int16_t r = platform::file_exists(path) ? pick_index_.open(path, false)
                                                       : pick_index_.create(path, false);
    if (r != 1) {
      KEYED_DB::close();
      return -1;
    }
  }
  return 0;
}

// A failure on the pick-list index does not stop the database from being closed; either failure
// makes the result -1. With nothing open it returns 0, so the destructor may call it after an
// explicit close.
int LOCATION_DB::close() {
  int result = 0;
  if (pick_index_.is_open() && pick_index_.close() != 1) result = -1;
  if (is_open() && KEYED_DB::close() != 0) result = -1;
  return result;
}

int LOCATION_DB::get(std::string_view country, std::string_view state, std::string_view location,
                     LOCATION_REC& rec) {
  if (trim_trailing_blanks(location).empty() || !is_open()) return -1;
  if (KEYED_DB::get(location_key(country, state, location)) != 0) return -1;
  // Decoding works on a copy, so a damaged record leaves the caller's rec unchanged.
  LOCATION_REC place = rec;
  if (!decode_location_record(record(), place)) {
    report_damaged_file(data_path(),
                        platform::format("the record at %ld is not a location record",
                                         static_cast<long>(current_entry().record_position)));
    return -1;
  }
  rec = std::move(place);
  set_fetched_state(kFetchedLocation);
  return 0;
}

namespace {

// Text with control characters is refused with a message.
bool storable(const LOCATION_REC& rec) {
  // Runs after trim_place_names, so the message shows the key of the trimmed names. The first bad
  // name ends the check.
  for (const std::string* text : {&rec.country, &rec.state, &rec.location}) {
    const std::string problem = ansi_text_problem(*text);
    if (!problem.empty()) {
      database_error_key(location_key(rec.country, rec.state, rec.location), problem.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int LOCATION_DB::add(LOCATION_REC& rec) {
  trim_place_names(rec);
  // Tested after trimming, so a location of blanks alone is refused too. The caller's rec stays
  // trimmed even then.
  if (rec.location.empty() || !is_open() || !storable(rec)) return -1;
  const std::string key = location_key(rec.country, rec.state, rec.location);
  if (KEYED_DB::add(encode_location_record(rec), key) != 0) return -1;
  set_fetched_state(kFetchedLocation);
  return 0;
}

int LOCATION_DB::replace(LOCATION_REC& rec) {
  trim_place_names(rec);
  if (rec.location.empty() || !is_open() || !storable(rec)) {
    set_fetched_state(0);
    return -1;
  }
  const std::string key = location_key(rec.country, rec.state, rec.location);
  // The old key finds the stored record when the user has renamed the place: fetched as "Salem"
  // and edited to "Salem East", it is looked up under the first name and filed under the second.
  const std::string old_key = current_key().empty() ? key : current_key();
  if (KEYED_DB::replace(encode_location_record(rec), old_key, key) != 0) {
    set_fetched_state(0);
    return -1;
  }
  set_fetched_state(kFetchedLocation);
  return 0;
}

int LOCATION_DB::remove(std::string_view country, std::string_view state,
                        std::string_view location) {
  set_fetched_state(0);
  if (trim_trailing_blanks(location).empty() || !is_open()) return -1;
  return KEYED_DB::remove(location_key(country, state, location));
}

std::int32_t LOCATION_DB::block_lookup(std::string_view country, const std::string* state,
                                       const char* prefix) {
  if (!pick_index_.is_open()) return -1;
  // A buffer of its own: the current key stays as it is.
  INDEX_ENTRY e;
  // With prefix "2:", country "USA" and state "Ohio " the key is "2:USA", the separator, then
  // "Ohio". A null state leaves out the separator as well.
  e.key = prefix;
  e.key.append(trim_trailing_blanks(country));
  if (state) {
    e.key.push_back(kKeySeparator);
    e.key.append(trim_trailing_blanks(*state));
  }
  // An exact key must win over longer ones: "1:Niger" also begins "1:Nigeria", whose block lists
  // another country's states. Not found and a failed read both end as -1.
  if (pick_index_.find_preferring_exact(e) != 1) return -1;
  return e.record_position;
}

}  // namespace velmo::db
