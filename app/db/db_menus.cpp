// The Birth and Location database menus.
#include "app/db/db_menus.h"

#include "app/db/db_folder.h"
#include "app/db/key_compare.h"
#include "app/db/pick_list.h"
#include "app/db/pick_list_build.h"
#include "app/db/time_zones.h"
#include "platform/paths.h"

namespace velmo::db {

// Both menus work on records the dialog passes by reference: run() changes them in place and
// returns a MenuOutcome telling the dialog what to redraw. enabled() decides from the shown record
// or from what the database last fetched; for the remaining items it asks the text functions, so a
// number without a text is disabled. run() does not ask enabled() itself, so that check belongs to
// the caller. Copy and Paste meet in two clipboards that outlive the menu objects.
const char* birth_menu_text(int item) {
  switch (item) {
    case kBirthGet:
      return "&Get A Birth From Database.";
    case kBirthAdd:
      return "&Add A New Birth To Database.";
    case kBirthReplace:
      return "&Replace A Birth In Database.";
    case kBirthDelete:
      return "&Delete A Birth In Database.";
    case kBirthMakePopup:
      return "&Make Popup.";
    case kBirthCopy:
      return "&Copy Birth.";
    case kBirthPaste:
      return "&Paste Birth.";
    case kBirthClear:
      return "C&lear Birth.";
    case kBirthReturn:
      return "R&eturn.";
    default:
      return nullptr;
  }
}

const char* location_menu_text(int item) {
  switch (item) {
    case kLocationGet:
      return "&Get A Location From Database.";
    case kLocationAdd:
      return "&Add A New Location To Database.";
    case kLocationReplace:
      return "&Replace A Location In Database.";
    case kLocationDelete:
      return "&Delete A Location From Database.";
    case kLocationCopy:
      return "&Copy Location.";
    case kLocationPaste:
      return "&Paste Location.";
    case kLocationClear:
      return "C&lear Location.";
    case kLocationReturn:
      return "R&eturn.";
    default:
      return nullptr;
  }
}

// Built on the first call and then kept for the rest of the process. The reference leads to that
// one object, so what one BirthDbMenu copies another can paste.
BirthClipboard& birth_clipboard() {
  static BirthClipboard clipboard;
  return clipboard;
}

LocationClipboard& location_clipboard() {
  static LocationClipboard clipboard;
  return clipboard;
}

bool BirthDbMenu::enabled(int item, const chart::BIRTH_REC& shown) const {
  switch (item) {
    case kBirthGet:
    case kBirthAdd:
    case kBirthReplace:
      return !shown.name.empty();
    // This looks at the database object's state and not at `shown`, so the menu must hold the same
    // BIRTH_DB that did the fetch.
    case kBirthDelete:
      return db_.fetched_state() == kFetchedBirth;
    default:
      return birth_menu_text(item) != nullptr;
  }
}

MenuOutcome BirthDbMenu::run(int item, chart::BIRTH_REC& person, chart::RECT_REC& rect,
                             LOCATION_REC& place, platform::Progress& progress) {
  MenuOutcome out;
  switch (item) {
    case kBirthGet: {
      rect.time_known = 1;
      // The trimmed name goes back into the caller's record, so "Smith  " is "Smith" there even
      // when the fetch then fails.
      person.name = std::string(trim_trailing_blanks(person.name));
      out.status = db_.get(person.name, person, &rect);
      if (out.status == 0) {
        place = location_of(person);
        out.show_record = true;
        out.refresh_lists = true;
      }
      break;
    }
    case kBirthAdd:
      set_location(person, place);
      out.status = db_.add(person, &rect);
      break;
    case kBirthReplace:
      set_location(person, place);
      out.status = db_.replace(person, &rect);
      break;
    case kBirthDelete:
      person.name = std::string(trim_trailing_blanks(person.name));
      out.status = db_.remove(person.name);
      break;
    case kBirthMakePopup: {
      // The pick-list builder returns 1 for success, while MenuOutcome uses 0, hence the
      // translation.
      out.status = make_birth_pick_list(db_, progress) == 1 ? 0 : -1;
      out.refill_names = true;
      // The names are read whatever the status, because refill_names is set either way and makes
      // the dialog empty its combo first.
      read_pick_block(platform::join_path(db_.directory(), kBirthPickList), 0, out.names);
      break;
    }
    case kBirthCopy:
      // The clipboard has no place of its own. The location travels inside the person, and Paste
      // takes it out again with location_of().
      set_location(person, place);
      birth_clipboard().person = person;
      birth_clipboard().rect = rect;
      birth_clipboard().has_content = true;
      break;
    case kBirthPaste:
      person = birth_clipboard().person;
      rect = birth_clipboard().rect;
      place = location_of(person);
      out.show_record = true;
      out.refresh_lists = true;
      break;
    case kBirthClear:
      rect = no_rectification();
      person = cleared_birth_rec();
      // The place is derived from the cleared person and not reset separately, so the two agree.
      place = location_of(person);
      out.show_record = true;
      out.refresh_lists = true;
      break;
    default:
      break;
  }
  // Worked out after the switch, from the place as the item left it. It is set for every item,
  // failed ones included, so the dialog can apply it each time.
  out.offset_editable = place.zone_index == kZoneOther;
  return out;
}

bool LocationDbMenu::enabled(int item, const LOCATION_REC& shown) const {
  switch (item) {
    case kLocationGet:
    case kLocationAdd:
    case kLocationReplace:
      // The three parts together make up the key that run() passes to the database, so one empty
      // part is enough to disable the item.
      return !shown.country.empty() && !shown.state.empty() && !shown.location.empty();
    case kLocationDelete:
      return db_.fetched_state() == kFetchedLocation;
    default:
      return location_menu_text(item) != nullptr;
  }
}

MenuOutcome LocationDbMenu::run(int item, LOCATION_REC& place) {
  MenuOutcome out;
  switch (item) {
    case kLocationGet: {
      // Fetching into a copy leaves the shown place untouched when the key is not found, and keeps
      // the key arguments apart from the record being filled.
      LOCATION_REC found = place;
      out.status = db_.get(place.country, place.state, place.location, found);
      if (out.status == 0) {
        place = found;
        // Get, Delete, Paste and Clear each replace the whole place and then make this call. It
        // must follow the assignment, which would overwrite its result, and precede the zone test
        // at the end.
        apply_gmt_offset(place);
        out.refresh_fields = true;
        out.show_record = true;
      }
      break;
    }
    case kLocationAdd:
      out.status = db_.add(place);
      break;
    case kLocationReplace:
      out.status = db_.replace(place);
      break;
    case kLocationDelete:
      out.status = db_.remove(place.country, place.state, place.location);
      // This must come after remove(), which takes its key from the fields emptied here.
      place = LOCATION_REC{};
      apply_gmt_offset(place);
      out.refresh_lists = true;
      out.show_record = true;
      break;
    case kLocationCopy:
      location_clipboard().place = place;
      location_clipboard().has_content = true;
      break;
    case kLocationPaste:
      place = location_clipboard().place;
      apply_gmt_offset(place);
      out.refresh_lists = true;
      out.show_record = true;
      break;
    case kLocationClear:
      place = LOCATION_REC{};
      apply_gmt_offset(place);
      out.refresh_lists = true;
      out.show_record = true;
      break;
    default:
      break;
  }
  out.offset_editable = place.zone_index == kZoneOther;
  return out;
}

}  // namespace velmo::db
