// The Utilities commands on the databases.
#include "app/db/db_utilities.h"

#include "app/db/birth_db.h"
#include "app/db/location_db.h"
#include "app/db/pick_list_build.h"

namespace velmo::db {

// Each command builds its database object on db_dir in a block of its own, so in a run over both
// databases the first object is destroyed before the second is created. The word is tested by
// exclusion ("not births", "not locations"), which lets kAll pass both tests. A failure in one
// database does not keep the other from being processed, but it makes the result -1.
// run_utility_command() only translates a menu number into one of these calls.
int reindex_databases(const std::string& db_dir, DbWord word, platform::Progress& progress) {
  int result = 0;
  if (word != DbWord::kBirth) {
    LOCATION_DB db(db_dir);
    if (db.rebuild_index("...RE-INDEXING LOCATION DATABASE...", progress) != 0) result = -1;
  }
  if (word != DbWord::kLoc) {
    BIRTH_DB db(db_dir);
    if (db.rebuild_index("...RE-INDEXING BIRTH DATABASE...", progress) != 0) result = -1;
  }
  return result;
}

int make_pick_lists(const std::string& db_dir, DbWord word, platform::Progress& progress) {
  int result = 0;
  if (word != DbWord::kLoc) {
    BIRTH_DB db(db_dir);
    // Success is 1 here, unlike rebuild_index(), where it is 0; testing against 0 would turn the
    // result round.
    if (make_birth_pick_list(db, progress) != 1) result = -1;
  }
  if (word != DbWord::kBirth) {
    LOCATION_DB db(db_dir);
    if (make_location_pick_lists(db, progress) != 1) result = -1;
  }
  return result;
}

int merge_database(const std::string& db_dir, DbWord word, const FileChooser& choose,
                   platform::Progress& progress) {
  // A merge works on one database, so the word is matched exactly and kAll falls through to the -1
  // at the end. The result of merge() is passed on unchanged.
  if (word == DbWord::kBirth) {
    BIRTH_DB db(db_dir);
    return db.merge("...MERGING BIRTH DATABASE...", "Birth Database File To Merge", choose,
                    progress);
  }
  if (word == DbWord::kLoc) {
    LOCATION_DB db(db_dir);
    return db.merge("...MERGING LOCATION DATABASE...", "Location Database File To Merge", choose,
                    progress);
  }
  return -1;
}

int run_utility_command(int command, const std::string& db_dir, const FileChooser& choose,
                        platform::Progress& progress) {
  switch (command) {
    case kReindexBirth:
      return reindex_databases(db_dir, DbWord::kBirth, progress);
    case kReindexLocation:
      return reindex_databases(db_dir, DbWord::kLoc, progress);
    case kReindexAll:
      return reindex_databases(db_dir, DbWord::kAll, progress);
    case kPopupBirth:
      return make_pick_lists(db_dir, DbWord::kBirth, progress);
    case kPopupLocation:
      return make_pick_lists(db_dir, DbWord::kLoc, progress);
    case kPopupAll:
      return make_pick_lists(db_dir, DbWord::kAll, progress);
    case kMergeBirth:
      return merge_database(db_dir, DbWord::kBirth, choose, progress);
    case kMergeLocation:
      return merge_database(db_dir, DbWord::kLoc, choose, progress);
    default:
      return -1;
  }
}

}  // namespace velmo::db
