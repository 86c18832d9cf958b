// Making the pick lists.
#include "app/db/pick_list_build.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "app/db/db_folder.h"
#include "app/db/db_io.h"
#include "app/db/db_messages.h"
#include "app/db/key_compare.h"
#include "app/db/node_cache.h"
#include "app/db/pick_list.h"
#include "platform/paths.h"

namespace velmo::db {
namespace {

// A pick-list file built in memory, written only when it is complete.
struct MemoryStream {
  std::FILE* f = nullptr;
  char* data = nullptr;
  std::size_t size = 0;
  // open_memstream() keeps the addresses of `data` and `size` and updates them on flush or close,
  // so this object must stay where it was built. `f` is null on failure, which callers test before
  // use.
  MemoryStream() { f = ::open_memstream(&data, &size); }
  // The stream is closed first because closing still writes to the buffer; the buffer itself
  // belongs to the caller of open_memstream() and has to be freed separately.
  ~MemoryStream() {
    if (f != nullptr) std::fclose(f);
    std::free(data);
  }
  std::span<const std::uint8_t> bytes() {
    // Without the flush `data` and `size` could lag behind what was written. The span holds only
    // until the next write or the end of this object.
    std::fflush(f);
    return {reinterpret_cast<const std::uint8_t*>(data), size};
  }
};

// Writes a file that nothing reads yet, synced, for a rename over the file it replaces.
bool write_new_file(const std::string& path, std::span<const std::uint8_t> bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // Syncing here puts the contents on disk before a rename can make the file the current one.
  const bool ok = io::write_at(fd, 0, bytes.data(), bytes.size()) && io::sync(fd);
  // close() may change errno, and the caller reports the error of the write or sync.
  const int e = errno;
  ::close(fd);
  errno = e;
  return ok;
}

// The parts of a location key: country, state, location; `parts` says how many were found.
struct KeyParts {
  std::string_view country, state, location;
  int parts = 1;
};

// The parts are views into `key`, valid only while its text is unchanged. "USA" 0x01 "NY" 0x01
// "Albany" gives three parts; with one separator, all the text after it is the state, and with
// none the whole key is the country.
KeyParts split_key(std::string_view key) {
  KeyParts p;
  const std::size_t a = key.find(kKeySeparator);
  if (a == std::string_view::npos) {
    p.country = key;
    return p;
  }
  p.country = key.substr(0, a);
  const std::size_t b = key.find(kKeySeparator, a + 1);
  if (b == std::string_view::npos) {
    p.state = key.substr(a + 1);
    p.parts = 2;
    return p;
  }
  p.state = key.substr(a + 1, b - a - 1);
  p.location = key.substr(b + 1);
  p.parts = 3;
  return p;
}

// The country and state part of a key: up to its second separator.
std::string_view country_and_state(std::string_view key) {
  const std::size_t a = key.find(kKeySeparator);
  if (a == std::string_view::npos) return key;
  const std::size_t b = key.find(kKeySeparator, a + 1);
  // The separator between country and state stays in the result, so split_key() can take it apart
  // again. A key with fewer than two separators comes back whole.
  return b == std::string_view::npos ? key : key.substr(0, b);
}

}  // namespace

// Walks the whole birth index in key order and writes the list only after reaching its end. A
// cancel returns 1 but leaves the old file alone. The database is closed again only if this call
// opened it.
int make_birth_pick_list(BIRTH_DB& db, platform::Progress& progress) {
  const bool opened_here = !db.is_open();
  if (opened_here && db.open() != 0) return -1;
  int result = 1;
  PICK_LIST list(kBirthPickCapacity);
  progress.pump();
  progress.set_message("...MAKING BIRTH POPUP...");
  bool walked = false;
  if (db.index()->first() != 1) {
    database_error(db.index_path(), kFailedFirstKey);
    result = -1;
  } else {
    INDEX_ENTRY e;
    for (;;) {
      progress.pump();
      if (progress.cancelled()) break;
      const std::int16_t r = db.index()->next(e);
      // -2 marks the end of the index and is the one way to set `walked`; other values than 1 are
      // failures.
      if (r == -2) {
        walked = true;
        break;
      }
      if (r != 1) {
        result = -1;
        break;
      }
      list.add(e.key);
    }
  }
  if (walked && list.count() > 0) {
    const std::string path = platform::join_path(db.directory(), kBirthPickList);
    // The new list replaces the old one whole, never leaving a part of it.
    errno = 0;
    MemoryStream out;
    if (!out.f) {
      report_file_error(path, errno);
      result = -1;
    } else if (write_pick_block(out.f, path, list) < 0) {
      result = -1;
    } else if (!io::replace_file(path, out.bytes())) {
      report_file_error(path, errno);
      result = -1;
    }
  }
  if (opened_here) db.close();
  return result;
}

// Makes three passes over the location index, for countries, states and locations, each restarting
// at first(). The country block is written first, at offset 0, and gets no index entry; the other
// blocks are found through `blocks`, under "1:" and country or "2:" and country, 0x01, state.
int make_location_pick_lists(LOCATION_DB& db, platform::Progress& progress) {
  // The file behind this index is about to be replaced, so it must not stay open.
  if (db.pick_index().is_open()) db.pick_index().close();
  if (db.open(false) != 0) return -1;
  // Both files are built beside the old ones and replace them together when complete.
  const std::string path = db.pick_list_path();
  const std::string fresh_list = path + ".new";
  const std::string fresh_index = db.pick_index_path() + ".new";
  errno = 0;
  MemoryStream out;
  KEYED_INDEX blocks;
  if (!out.f) {
    report_file_error(path, errno);
    db.close();
    NODE_CACHE::release();
    return -1;
  }
  if (blocks.create(fresh_index, false) != 1) {
    db.close();
    NODE_CACHE::release();
    return -1;
  }
  int result = 1;
  KEYED_INDEX& index = *db.index();
  PICK_LIST list(kLocationPickCapacity);
  progress.set_message("...MAKING LOCATION POPUPS...");
  INDEX_ENTRY e;

  // Countries.
  if (index.first() != 1) {
    database_error(db.index_path(), kFailedFirstKey);
    result = -1;
  } else {
    std::string previous;
    bool any = false;
    std::int16_t r;
    while ((r = index.next(e)) == 1) {
      progress.pump();
      const std::string_view country = split_key(e.key).country;
      // Comparing with the previous key alone is enough because equal countries stand together in
      // the index. `any` lets an empty first country in, which would otherwise equal the empty
      // `previous`.
      if (!any || !keys_equal(country, previous)) list.add(country);
      previous = std::string(country);
      any = true;
    }
    if (r == -1 || write_pick_block(out.f, path, list) < 0) result = -1;
    progress.set_message("...COUNTRY POPUP COMPLETED...");
    list.clear();
  }
  // A cancel is looked at between passes, not in their loops, so it does not cut short a pass
  // already begun.
  bool cancelled = progress.cancelled();

  // States: one block for each run of keys of one country.
  if (result == 1 && !cancelled) {
    if (index.first() != 1) {
      database_error(db.index_path(), kFailedFirstKey);
      result = -1;
    }
    // After a failed first(), -2 stands in for a result so that no key is read.
    std::int16_t r = result == 1 ? index.next(e) : -2;
    while (result == 1 && r == 1) {
      KeyParts first = split_key(e.key);
      if (first.parts < 2) break;
      // A copy, because `first` points into e.key and next() overwrites that text.
      const std::string country(first.country);
      progress.set_message("DOING STATES FOR COUNTRY: " + country);
      std::string previous_part;
      bool any = false;
      // The run ends at the first key of another country, which then starts the next run.
      while (r == 1) {
        progress.pump();
        const KeyParts p = split_key(e.key);
        if (p.parts < 2 || !keys_equal(p.country, country)) break;
        const std::string_view part = country_and_state(e.key);
        if (!any || !keys_equal(part, previous_part)) list.add(p.state);
        previous_part = std::string(part);
        any = true;
        r = index.next(e);
      }
      if (r == -1) result = -1;
      // An earlier failure becomes -1 here, so both cases leave through the one test below.
      const std::int32_t at = result == 1 ? write_pick_block(out.f, path, list) : -1;
      list.clear();
      if (at < 0) {
        result = -1;
        break;
      }
      // Links the country to its block's offset. If the country block holds Canada, France and
      // Germany, its slots are 9 wide and it takes 4 + 3 * 9 = 31 bytes, so the first states block
      // is entered with offset 31.
      INDEX_ENTRY block{kNoNode, at, -1, "1:" + std::string(trim_trailing_blanks(country))};
      if (blocks.insert(block) != 1) {
        result = -1;
        break;
      }
    }
    if (r == -1) result = -1;
    if (result == 1) progress.set_message("...STATES POPUPS COMPLETED...");
    cancelled = progress.cancelled();
  }

  // Locations: one block for each run of keys of one country and state.
  if (result == 1 && !cancelled) {
    if (index.first() != 1) {
      database_error(db.index_path(), kFailedFirstKey);
      result = -1;
    }
    std::string shown_state;
    bool shown_any = false;
    std::int16_t r = result == 1 ? index.next(e) : -2;
    while (result == 1 && r == 1) {
      const KeyParts first = split_key(e.key);
      if (first.parts < 2) break;
      const std::string run(country_and_state(e.key));
      // Split from the copy `run`, not from e.key, so these views survive the next() calls below.
      const KeyParts run_parts = split_key(run);
      if (!shown_any || shown_state != run_parts.state) {
        progress.set_message("DOING LOCATIONS FOR STATE: " + std::string(run_parts.state));
        shown_state = std::string(run_parts.state);
        shown_any = true;
      }
      while (r == 1) {
        progress.pump();
        const KeyParts p = split_key(e.key);
        if (p.parts < 2 || !keys_equal(country_and_state(e.key), run)) break;
        // Each key of the run adds one name; unlike the passes above, nothing is compared with the
        // previous key.
        list.add(p.location);
        r = index.next(e);
      }
      if (r == -1) result = -1;
      const std::int32_t at = result == 1 ? write_pick_block(out.f, path, list) : -1;
      list.clear();
      if (at < 0) {
        result = -1;
        break;
      }
      INDEX_ENTRY block{kNoNode, at, -1, "2:" + run};
      if (blocks.insert(block) != 1) {
        result = -1;
        break;
      }
    }
    if (r == -1) result = -1;
    if (result == 1) progress.set_message("...LOCATIONS POPUPS COMPLETED...");
  }

  if (db.close() != 0) result = -1;
  // The sync needs the open descriptor, so it comes before close(), and it must precede the
  // rename.
  if (result == 1 && !io::sync(blocks.fd())) {
    report_file_error(fresh_index, errno);
    result = -1;
  }
  if (blocks.close() != 1) result = -1;
  if (result == 1 && !write_new_file(fresh_list, out.bytes())) {
    report_file_error(fresh_list, errno);
    result = -1;
  }
  if (result == 1) {
    RollbackJournal journal(KEYED_DB::journal_path_for(db.data_path()));
    // The index holds byte offsets into the list file, so a new index beside an old list would
    // point at the wrong blocks. The two therefore have to change together.
    if (!journal.rename_all({{fresh_list, path}, {fresh_index, db.pick_index_path()}})) {
      report_file_error(path, errno);
      result = -1;
    }
  }
  if (result != 1) {
    io::remove_file(fresh_list);
    io::remove_file(fresh_index);
  }
  NODE_CACHE::release();
  return result;
}

}  // namespace velmo::db
