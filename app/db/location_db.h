// LOCATION_DB: the location database of places, keyed by country, state and location
// ("NLOCATIN.DAT" / ".NDX"), with the pick-list index "LPOPLIST.NDX" that finds the states and
// locations blocks of "NLOCATIN.LST". A successful Get, Add or Replace sets the fetched state to 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/db/keyed_db.h"
#include "app/db/keyed_index.h"
#include "app/db/location_rec.h"

namespace velmo::db {

inline constexpr int kFetchedLocation = 1;
inline constexpr std::size_t kLocationKeyChars = 100;

class LOCATION_DB : public KEYED_DB {
 public:
  explicit LOCATION_DB(const std::string& db_dir);
  ~LOCATION_DB() override;

  const std::string& directory() const { return dir_; }
  std::string pick_list_path() const;
  std::string pick_index_path() const;

  // Opens the database and, when asked, the pick-list index (created empty when missing).
  int open(bool with_pick_index = true);
  int close();

  // 0, or -1 when the location part is empty, the database is not open or the place is not found.
  int get(std::string_view country, std::string_view state, std::string_view location,
          LOCATION_REC& rec);
  // The record's names lose their trailing blanks first.
  int add(LOCATION_REC& rec);
  // Old key: the current key, or the shown place's when that is empty; new key: the shown place's.
  int replace(LOCATION_REC& rec);
  int remove(std::string_view country, std::string_view state, std::string_view location);

  // The position in "NLOCATIN.LST" of the states block of a country (prefix "1:", no state) or
  // of the locations block of a country and state ("2:"); -1 when there is none (no message).
  std::int32_t block_lookup(std::string_view country, const std::string* state, const char* prefix);

  KEYED_INDEX& pick_index() { return pick_index_; }

 protected:
  std::optional<std::string> make_key(std::span<const std::uint8_t> record) const override;

 private:
  std::string dir_;
  KEYED_INDEX pick_index_;
};

// Trims the trailing blanks of a record's three names, as its key does.
void trim_place_names(LOCATION_REC& rec);

}  // namespace velmo::db
