// BIRTH_DB: the birth database of persons.
#include "app/db/birth_db.h"

#include "app/db/birth_record.h"
#include "app/db/db_folder.h"
#include "app/db/db_messages.h"
#include "app/db/location_rec.h"
#include "app/db/stored_text.h"
#include "platform/message_sink.h"
#include "platform/paths.h"

namespace velmo::db {

// Keeps persons in a keyed database under their names: the base class does the file work, and the
// birth record functions turn a person into bytes and back. Every operation refuses an empty name
// or a closed database, and add and replace also check the texts before encoding. After a success
// add and replace make the name the current key, which the next replace takes as its old key.
BIRTH_DB::BIRTH_DB(const std::string& db_dir)
    : KEYED_DB(platform::join_path(db_dir, kBirthData), platform::join_path(db_dir, kBirthIndex),
               kNameChars),
      dir_(db_dir) {}

std::optional<std::string> BIRTH_DB::make_key(std::span<const std::uint8_t> record) const {
  return birth_record_key(record);
}

int BIRTH_DB::get(std::string_view name, chart::BIRTH_REC& rec, chart::RECT_REC* rect) {
  if (name.empty() || !is_open()) return -1;
  if (KEYED_DB::get(name) != 0) return -1;
  // Decoding fills copies, so a damaged record leaves the caller's values as they were. The person
  // starts from rec because a record does not hold every field.
  chart::BIRTH_REC person = rec;
  chart::RECT_REC r = rect ? *rect : chart::RECT_REC{};
  if (!decode_birth_record(record(), person, rect ? &r : nullptr)) {
    report_damaged_file(data_path(),
                        platform::format("the record at %ld is not a birth record",
                                         static_cast<long>(current_entry().record_position)));
    return -1;
  }
  rec = std::move(person);
  if (rect) *rect = r;
  set_fetched_state(kFetchedBirth);
  return 0;
}

bool BIRTH_DB::storable(const chart::BIRTH_REC& rec) {
  for (const std::string* text : {&rec.name, &rec.country, &rec.state, &rec.location}) {
    // The addresses are compared, not the texts, so a country spelled like the name still gets the
    // plain text check.
    const std::string problem = text == &rec.name ? name_problem(*text) : ansi_text_problem(*text);
    if (!problem.empty()) {
      database_error_key(rec.name, problem.c_str());
      return false;
    }
  }
  return true;
}

int BIRTH_DB::add(const chart::BIRTH_REC& rec, const chart::RECT_REC* rect) {
  if (rec.name.empty() || !is_open() || !storable(rec)) return -1;
  if (KEYED_DB::add(encode_birth_record(rec, rect), rec.name) != 0) return -1;
  set_current_key(rec.name);
  set_fetched_state(kFetchedBirth);
  return 0;
}

int BIRTH_DB::replace(const chart::BIRTH_REC& rec, const chart::RECT_REC* rect) {
  if (rec.name.empty() || !is_open() || !storable(rec)) {
    // A failed replace clears the fetched state, while a failed add leaves it as it was.
    set_fetched_state(0);
    return -1;
  }
  // With "Ann" as the current key and "Anna" in rec, the record is looked up under "Ann" and
  // stored under "Anna", so a person can be renamed.
  const std::string old_key = current_key().empty() ? rec.name : current_key();
  if (KEYED_DB::replace(encode_birth_record(rec, rect), old_key, rec.name) != 0) {
    set_fetched_state(0);
    return -1;
  }
  set_current_key(rec.name);
  set_fetched_state(kFetchedBirth);
  return 0;
}

int BIRTH_DB::remove(std::string_view name) {
  if (name.empty() || !is_open()) return -1;
  if (KEYED_DB::remove(name) != 0) return -1;
  set_fetched_state(0);
  return 0;
}

}  // namespace velmo::db
