// The Birth and Location database menus of the data entry dialogs, as operations on the records
// the dialog shows: which items are enabled, what each does, and what the dialog must show
// afterwards. The dialog reads its fields into the record before an item that needs them and
// shows the outcome; the two clipboards live for the whole run.
#pragma once

#include <string>
#include <vector>

#include "app/chart/birth_rec.h"
#include "app/db/birth_db.h"
#include "app/db/location_db.h"
#include "app/db/location_rec.h"
#include "platform/progress.h"

namespace velmo::db {

enum BirthMenuItem : int {
  kBirthGet = 1101,
  kBirthAdd = 1102,
  kBirthReplace = 1103,
  kBirthDelete = 1104,
  kBirthMakePopup = 1105,
  kBirthCopy = 1106,
  kBirthPaste = 1107,
  kBirthClear = 1108,
  kBirthReturn = 1109,
};

enum LocationMenuItem : int {
  kLocationGet = 1201,
  kLocationAdd = 1202,
  kLocationReplace = 1203,
  kLocationDelete = 1204,
  kLocationCopy = 1205,
  kLocationPaste = 1206,
  kLocationClear = 1207,
  kLocationReturn = 1208,
};

// The item texts of the two menus, by item number; nullptr for other numbers.
const char* birth_menu_text(int item);
const char* location_menu_text(int item);

// What the dialog does after an item.
struct MenuOutcome {
  int status = 0;                  // the database operation's result (0 done, -1 not)
  bool show_record = false;        // show the whole record again
  bool refresh_lists = false;      // refill the dependent country/state/location lists
  bool refresh_fields = false;     // refresh without lists
  bool offset_editable = false;    // enable the GMT offset fields (time zone "Other")
  bool refill_names = false;       // the name combo is emptied and filled from `names`
  std::vector<std::string> names;  // for refill_names
};

// The copied person and place; zeros until something is copied.
struct BirthClipboard {
  bool has_content = false;
  chart::BIRTH_REC person = cleared_birth_rec();
  chart::RECT_REC rect = [] {
    chart::RECT_REC r;
    r.time_known = 0;
    return r;
  }();
};
struct LocationClipboard {
  bool has_content = false;
  LOCATION_REC place;
};
BirthClipboard& birth_clipboard();
LocationClipboard& location_clipboard();

class BirthDbMenu {
 public:
  explicit BirthDbMenu(BIRTH_DB& db) : db_(db) {}

  // Get, Add and Replace need a name; Delete needs the shown person to be the one fetched.
  bool enabled(int item, const chart::BIRTH_REC& shown) const;
  // Runs an item on the shown person. `place` is the dialog's location part, copied into the
  // person before Add, Replace and Copy and set from it after Get and Paste.
  MenuOutcome run(int item, chart::BIRTH_REC& person, chart::RECT_REC& rect, LOCATION_REC& place,
                  platform::Progress& progress);

 private:
  BIRTH_DB& db_;
};

class LocationDbMenu {
 public:
  explicit LocationDbMenu(LOCATION_DB& db) : db_(db) {}

  bool enabled(int item, const LOCATION_REC& shown) const;
  MenuOutcome run(int item, LOCATION_REC& place);

 private:
  LOCATION_DB& db_;
};

}  // namespace velmo::db
