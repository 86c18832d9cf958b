// The Utilities commands on the databases: re-index (704-706), make the pick lists (707-709)
// and merge another data file in (710, 711). Each creates its database objects, runs and
// destroys them.
#pragma once

#include <string>

#include "app/db/keyed_db.h"
#include "platform/progress.h"

namespace velmo::db {

enum UtilityCommand : int {
  kReindexBirth = 704,
  kReindexLocation = 705,
  kReindexAll = 706,
  kPopupBirth = 707,
  kPopupLocation = 708,
  kPopupAll = 709,
  kMergeBirth = 710,
  kMergeLocation = 711,
};

enum class DbWord { kBirth, kLoc, kAll };

// 0 done, -1 not (the reason shown).
int reindex_databases(const std::string& db_dir, DbWord word, platform::Progress& progress);
int make_pick_lists(const std::string& db_dir, DbWord word, platform::Progress& progress);
// kAll is not a merge; `choose` asks for the file (nothing chosen: nothing happens).
int merge_database(const std::string& db_dir, DbWord word, const FileChooser& choose,
                   platform::Progress& progress);

// Runs one of the commands 704..711; -1 for other numbers.
int run_utility_command(int command, const std::string& db_dir, const FileChooser& choose,
                        platform::Progress& progress);

}  // namespace velmo::db
