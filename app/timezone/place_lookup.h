// Finding a place of the location database from the text "COUNTRY;STATE;LOCATION", where the
// state may be left empty when the country has only one place of that name.
#pragma once

#include <string>
#include <string_view>

#include "app/db/location_rec.h"

namespace velmo::timezone {

struct PlaceName {
  std::string country, state, location;  // Windows-1252, blanks around each part removed
};

// Splits "COUNTRY;STATE;LOCATION"; false with a message when it has not three parts or no
// location.
bool split_place_name(std::string_view text, PlaceName& name, std::string& error);

// Gets the place from the location database of `db_dir`. With an empty state the country's
// places of that name are looked for; exactly one must exist. False with a message (the
// places to choose from when there are several).
bool find_place(const std::string& db_dir, const PlaceName& name, db::LOCATION_REC& place,
                std::string& error);

}  // namespace velmo::timezone
