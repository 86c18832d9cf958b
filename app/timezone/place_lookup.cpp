// Places of the location database by their names.
#include "app/timezone/place_lookup.h"

#include <vector>

#include "app/db/key_compare.h"
#include "app/db/location_db.h"
#include "platform/code_page.h"

namespace velmo::timezone {
namespace {

// Turns typed place text into a database record in two steps: split_place_name cuts the text into
// trimmed parts, and find_place looks those parts up. With a state the lookup is a single get;
// without one, the country's keys are scanned first to find the state, and the same get follows.
// Failures come back as false with a message, and the database is opened and closed within one
// call.
std::string trimmed(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

std::string shown(const PlaceName& n) {
  return platform::ansi_to_utf8(n.country + ";" + n.state + ";" + n.location);
}

}  // namespace

bool split_place_name(std::string_view text, PlaceName& name, std::string& error) {
  const std::size_t s1 = text.find(';');
  const std::size_t s2 = s1 == std::string_view::npos ? s1 : text.find(';', s1 + 1);
  // A missing first semicolon makes s2 npos as well, so this one test refuses none, one or more
  // than two: "France;Lyon" stops here, while "France;;Lyon" passes with an empty state.
  if (s2 == std::string_view::npos || text.find(';', s2 + 1) != std::string_view::npos) {
    error =
        "a place is written \"COUNTRY;STATE;LOCATION\" (the state may be empty: "
        "\"France;;Lyon\")";
    return false;
  }
  name.country = trimmed(text.substr(0, s1));
  name.state = trimmed(text.substr(s1 + 1, s2 - s1 - 1));
  name.location = trimmed(text.substr(s2 + 1));
  if (name.country.empty() || name.location.empty()) {
    error = "a place needs its country and its location: \"COUNTRY;STATE;LOCATION\"";
    return false;
  }
  return true;
}

bool find_place(const std::string& db_dir, const PlaceName& name, db::LOCATION_REC& place,
                std::string& error) {
  db::LOCATION_DB places(db_dir);
  if (places.open(false) != 0) {
    error = "the location database in " + db_dir + " cannot be opened";
    return false;
  }
  PlaceName wanted = name;
  if (wanted.state.empty()) {
    // The country's keys in order; the location part must match whole.
    const std::string start = wanted.country + db::kKeySeparator;
    std::vector<std::string> states;
    db::INDEX_ENTRY e;
    // The start key ends in the separator, so a country whose name merely begins with the wanted
    // one does not match, and the scan stops at the first key of another country.
    if (places.index()->seek(start) == 1) {
      while (places.index()->next(e) == 1 && db::compare_key_prefix(start, e.key) == 0) {
        const std::size_t second = e.key.find(db::kKeySeparator, start.size());
        if (second == std::string::npos) continue;
        // For "USA", "New York", "New York" start.size() is 4 and second is 12, so the state is
        // the 8 bytes between them.
        if (db::keys_equal(std::string_view(e.key).substr(second + 1), wanted.location))
          states.push_back(e.key.substr(start.size(), second - start.size()));
      }
    }
    if (states.size() > 1) {
      std::string list;
      for (const std::string& s : states) list += (list.empty() ? "" : ", ") + s;
      error = "\"" + shown(name) + "\": " + platform::ansi_to_utf8(wanted.country) + " has " +
              std::to_string(states.size()) + " places named " +
              platform::ansi_to_utf8(wanted.location) + "; give the state, one of " +
              platform::ansi_to_utf8(list);
      places.close();
      return false;
    }
    // With no match the state stays empty and the get below reports the place as absent.
    if (states.size() == 1) wanted.state = states.front();
  }
  const int r = places.get(wanted.country, wanted.state, wanted.location, place);
  places.close();
  if (r != 0) {
    error = "the place \"" + shown(name) + "\" is not in the location database";
    return false;
  }
  return true;
}

}  // namespace velmo::timezone
