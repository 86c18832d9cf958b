// Making the pick lists.
#include "app/db/pick_list_build.h"

#include <cerrno>
#include <cstdio>

#include "app/db/db_folder.h"
#include "app/db/db_messages.h"
#include "app/db/key_compare.h"
#include "app/db/node_cache.h"
#include "app/db/pick_list.h"
#include "platform/paths.h"

namespace velmo::db {
namespace {

struct Stream {
  std::FILE* f = nullptr;
  ~Stream() {
    if (f != nullptr) std::fclose(f);
  }
};

// The parts of a location key: country, state, location; `parts` says how many were found.
struct KeyParts {
  std::string_view country, state, location;
  int parts = 1;
};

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
  return b == std::string_view::npos ? key : key.substr(0, b);
}

}  // namespace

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
    Stream out;
    errno = 0;
    out.f = std::fopen(path.c_str(), "wb");
    if (!out.f) {
      report_file_error(path, errno);
      result = -1;
    } else if (write_pick_block(out.f, path, list) < 0) {
      result = -1;
    }
  }
  if (opened_here) db.close();
  return result;
}

int make_location_pick_lists(LOCATION_DB& db, platform::Progress& progress) {
  if (db.pick_index().is_open()) db.pick_index().close();
  if (std::remove(db.pick_index_path().c_str()) != 0 && errno != ENOENT) {
    report_file_error(db.pick_index_path(), errno);
    return -1;
  }
  if (db.open(true) != 0) return -1;
  const std::string path = db.pick_list_path();
  Stream out;
  errno = 0;
  out.f = std::fopen(path.c_str(), "w+b");
  if (!out.f) {
    report_file_error(path, errno);
    db.close();
    NODE_CACHE::release();
    return -1;
  }
  int result = 1;
  KEYED_INDEX& index = *db.index();
  KEYED_INDEX& blocks = db.pick_index();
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
      if (!any || !keys_equal(country, previous)) list.add(country);
      previous = std::string(country);
      any = true;
    }
    if (r == -1 || write_pick_block(out.f, path, list) < 0) result = -1;
    progress.set_message("...COUNTRY POPUP COMPLETED...");
    list.clear();
  }
  bool cancelled = progress.cancelled();

  // States: one block for each run of keys of one country.
  if (result == 1 && !cancelled) {
    if (index.first() != 1) {
      database_error(db.index_path(), kFailedFirstKey);
      result = -1;
    }
    std::int16_t r = result == 1 ? index.next(e) : -2;
    while (result == 1 && r == 1) {
      KeyParts first = split_key(e.key);
      if (first.parts < 2) break;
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
      const std::int32_t at = result == 1 ? write_pick_block(out.f, path, list) : -1;
      list.clear();
      if (at < 0) {
        result = -1;
        break;
      }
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

  if (std::fclose(out.f) != 0 && result == 1) {
    report_file_error(path, errno);
    result = -1;
  }
  out.f = nullptr;
  if (db.close() != 0) result = -1;
  if (!NODE_CACHE::release()) result = -1;
  return result;
}

}  // namespace velmo::db
