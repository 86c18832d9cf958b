// Making the pick lists: the birth list of every name in "NBIRTHBS.LST", and the location lists
// in "NLOCATIN.LST" (the countries, each country's states, each state's locations) with their
// index "LPOPLIST.NDX".
#pragma once

#include "app/db/birth_db.h"
#include "app/db/location_db.h"
#include "platform/progress.h"

namespace velmo::db {

// 1, or -1. An empty database leaves "NBIRTHBS.LST" as it was.
int make_birth_pick_list(BIRTH_DB& db, platform::Progress& progress);
// 1, or -1. Both indexes are closed afterwards and the node cache is released.
int make_location_pick_lists(LOCATION_DB& db, platform::Progress& progress);

}  // namespace velmo::db
