// The lists of the place fields, read from the location pick lists.
#include "app/db/location_lists.h"

#include "app/db/pick_list.h"

namespace velmo::db {
namespace {

// Fills the place lists in two steps: find a block's position, then read that block from the
// pick-list file. A negative position, which block_lookup also gives while its index is closed,
// becomes kNoBlock before the file is touched.
ListFill fill_from(LOCATION_DB& db, std::int32_t position, std::vector<std::string>& items) {
  if (position < 0) return ListFill::kNoBlock;
  return read_pick_block(db.pick_list_path(), position, items) == 1 ? ListFill::kFilled
                                                                    : ListFill::kFileError;
}

}  // namespace

// The countries block has a fixed position, so this list needs no index lookup.
ListFill fill_countries(LOCATION_DB& db, std::vector<std::string>& items) {
  return fill_from(db, 0, items);
}

ListFill fill_states(LOCATION_DB& db, const std::string& country, std::vector<std::string>& items) {
  return fill_from(db, db.block_lookup(country, nullptr, "1:"), items);
}

ListFill fill_locations(LOCATION_DB& db, const std::string& country, const std::string& state,
                        std::vector<std::string>& items) {
  return fill_from(db, db.block_lookup(country, &state, "2:"), items);
}

}  // namespace velmo::db
