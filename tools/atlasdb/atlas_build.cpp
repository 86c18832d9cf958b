// Builds the location database of the installation from the atlas rows.
#include "tools/atlasdb/atlas_build.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include "app/db/db_folder.h"
#include "app/db/db_io.h"
#include "app/db/key_compare.h"
#include "app/db/location_db.h"
#include "app/db/location_record.h"
#include "app/db/pick_list_build.h"
#include "app/db/rollback_journal.h"
#include "platform/progress.h"

namespace velmo::atlasdb {
namespace {

std::string folded(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(db::fold_key_byte(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

bool build_atlas(const AtlasSource& source, const std::string& name, const std::string& out_dir,
                 AtlasBuildReport& report, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(out_dir, ec);
  const fs::path work = fs::path(out_dir) / ".atlasdb-build";
  fs::remove_all(work, ec);
  if (!fs::create_directories(work, ec)) {
    error = work.string() + ": cannot be created (" + ec.message() + ")";
    return false;
  }
  std::set<std::string> countries;
  std::set<std::string> states;
  // The places go into a folder of the build's own that nothing reads before the files are
  // renamed into place, so each one need not wait for the disk.
  const bool synced = db::io::sync_enabled();
  db::io::set_sync(false);
  struct Restore {
    bool on;
    ~Restore() { db::io::set_sync(on); }
  } restore{synced};
  {
    db::LOCATION_DB database(work.string());
    if (database.open(false) != 0) {
      error = work.string() + ": the location database cannot be created";
      return false;
    }
    // The rows come in key order, so a place whose name begins another's goes in first and
    // both are kept.
    for (const AtlasRow& row : source.rows) {
      db::LOCATION_REC place = row.place;
      if (database.add(place) != 0) {
        error = name + ":" + std::to_string(row.line) +
                ": the place cannot be added to the location database";
        return false;
      }
      countries.insert(folded(place.country));
      states.insert(folded(place.country) + '\x01' + folded(place.state));
    }
    report.index_height = database.index()->height();
    if (database.close() != 0) {
      error = work.string() + ": the location database cannot be closed";
      return false;
    }
    platform::NullProgress progress;
    if (db::make_location_pick_lists(database, progress) != 1) {
      error = work.string() + ": the location pick lists cannot be made";
      return false;
    }
  }
  // The four files take their places together: a build that dies leaves the old set or the new.
  std::vector<std::pair<std::string, std::string>> renames;
  for (const char* file :
       {db::kLocationData, db::kLocationIndex, db::kLocationPickList, db::kLocationPickIndex})
    renames.emplace_back((work / file).string(), (fs::path(out_dir) / file).string());
  db::RollbackJournal journal(
      db::KEYED_DB::journal_path_for((fs::path(out_dir) / db::kLocationData).string()));
  if (!journal.rename_all(renames)) {
    error = out_dir + ": the location database cannot be written (" + std::strerror(errno) + ")";
    return false;
  }
  fs::remove_all(work, ec);
  report.places = static_cast<int>(source.rows.size());
  report.countries = static_cast<int>(countries.size());
  report.states = static_cast<int>(states.size());
  return true;
}

}  // namespace velmo::atlasdb
