// The lists of the place fields of the data entry dialogs, read from the location pick lists:
// the countries, a country's states and a state's locations.
#pragma once

#include <string>
#include <vector>

#include "app/db/location_db.h"

namespace velmo::db {

enum class ListFill {
  kFilled,    // the list now holds the block's names
  kNoBlock,   // no block for that country (or state): the list is left as it was
  kFileError  // reported with the pick-list file's path; the list holds what could be read
};

// Block 0 of "NLOCATIN.LST".
ListFill fill_countries(LOCATION_DB& db, std::vector<std::string>& items);
// The block that "1:" + country finds.
ListFill fill_states(LOCATION_DB& db, const std::string& country, std::vector<std::string>& items);
// The block that "2:" + country + 0x01 + state finds.
ListFill fill_locations(LOCATION_DB& db, const std::string& country, const std::string& state,
                        std::vector<std::string>& items);

}  // namespace velmo::db
