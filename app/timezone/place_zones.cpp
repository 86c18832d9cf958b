// The zone file of the location database.
#include "app/timezone/place_zones.h"

#include <cerrno>
#include <cstring>

#include "app/db/key_compare.h"
#include "app/db/location_rec.h"
#include "app/timezone/zone_rules.h"
#include "platform/paths.h"

namespace velmo::timezone {
namespace {

// Keeps a table from place to zone, filled from tab-separated text, and rewrites the Database
// folder's copy of that text. Files pass through parse_place_zones, which accepts a whole file or
// nothing, and then PlaceZones::add enters the lines under keys made by place_zone_key; find
// builds its key the same way. store_place_zone works on the file alone, so a PlaceZones already
// loaded does not see the change until the file is loaded again.
constexpr std::size_t kMaxFileBytes = 16u << 20;

// Empty fields are kept: a line with nothing between two tabs still yields a part there, which is
// how an empty state reaches the four-field check. The parts are views into the line and live only
// as long as its text.
std::vector<std::string_view> split_tabs(std::string_view line) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    parts.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return parts;
    start = tab + 1;
  }
}

// The cast matters where char is signed: a Windows-1252 letter such as 0xF4 would otherwise be
// negative and count as a control byte. Refusing bytes below 0x20 also keeps the key separator out
// of the names.
bool has_control_byte(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') return true;
  return false;
}

}  // namespace

// Each part is trimmed before joining, because blanks ahead of a separator would otherwise stay
// inside the key. An empty state still leaves its separator, so country and location keep their
// positions.
std::string place_zone_key(std::string_view country, std::string_view state,
                           std::string_view location) {
  std::string key;
  const std::string_view parts[3] = {country, state, location};
  for (int i = 0; i < 3; ++i) {
    const std::string_view part = parts[i];
    if (i > 0) key.push_back(db::kKeySeparator);
    for (char c : db::trim_trailing_blanks(part))
      key.push_back(static_cast<char>(db::fold_key_byte(static_cast<unsigned char>(c))));
  }
  return key;
}

bool parse_place_zones(std::string_view text, const std::string& name,
                       std::vector<PlaceZoneLine>& lines, std::string& error) {
  lines.clear();
  std::size_t at = 0;
  int number = 0;
  // Captures the line number by reference, so the message names the line being read. Clearing the
  // list means a failed parse hands back no partial result.
  auto fault = [&](const std::string& reason) {
    error = name + ":" + std::to_string(number) + ": " + reason;
    lines.clear();
    return false;
  };
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    // A last line without LF is taken to the end of the text, and a final LF starts no further
    // line.
    std::string_view line = text.substr(at, end == std::string_view::npos ? end : end - at);
    at = end == std::string_view::npos ? text.size() : end + 1;
    ++number;
    // Lines ended by CR LF are accepted too; a CR anywhere else in a place line is refused as a
    // control byte.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (number == 1) {
      if (line != kPlaceZonesHeader)
        return fault(std::string("not a place zone file (the first line must be \"") +
                     kPlaceZonesHeader + "\")");
      continue;
    }
    if (line.empty()) continue;
    const auto parts = split_tabs(line);
    if (parts.size() != 4)
      return fault("a place needs four fields separated by tabs: country, state, location, zone");
    for (std::string_view p : parts)
      if (has_control_byte(p)) return fault("a field holds a control character");
    if (parts[0].size() > db::kCountryChars || parts[1].size() > db::kStateChars ||
        parts[2].size() > db::kLocationChars)
      return fault("a name is longer than its field of the location database");
    if (parts[2].empty()) return fault("the location is empty");
    if (!plausible_zone_name(parts[3]))
      return fault("\"" + std::string(parts[3]) + "\" is not a time-zone name");
    lines.push_back({std::string(parts[0]), std::string(parts[1]), std::string(parts[2]),
                     std::string(parts[3])});
  }
  // Empty text never enters the loop, so this is the one message that carries line number 0.
  if (number == 0) return fault("the file is empty");
  return true;
}

// The result reads back through parse_place_zones if the fields meet its checks. An empty list
// gives the header alone, which parses as a file with no places.
std::string format_place_zones(const std::vector<PlaceZoneLine>& lines) {
  std::string out = std::string(kPlaceZonesHeader) + "\n";
  for (const PlaceZoneLine& l : lines)
    out += l.country + "\t" + l.state + "\t" + l.location + "\t" + l.zone + "\n";
  return out;
}

void PlaceZones::add(const std::vector<PlaceZoneLine>& lines, ZoneSource source) {
  for (const PlaceZoneLine& l : lines) {
    // Many places share a zone, so each distinct name is stored once and entries hold its index in
    // zones_. The first name gets 0 and the next new one 1; for a known name try_emplace keeps the
    // old number. The number has 16 bits, room for 65536 names.
    auto [it, added] = zone_numbers_.try_emplace(l.zone, static_cast<std::uint16_t>(zones_.size()));
    if (added) zones_.push_back(l.zone);
    // Assignment replaces an earlier entry with the same key, so the order of add calls decides
    // which zone and source remain.
    places_[place_zone_key(l.country, l.state, l.location)] = Entry{it->second, source};
  }
}

bool PlaceZones::load(const std::string& db_dir, const std::string& main_dir, std::string& error) {
  bool ok = true;
  // The installation's file first, so that the user's entries win.
  const std::string shipped = platform::join_path(main_dir, kPlaceZonesFile);
  const std::string own = platform::join_path(db_dir, kPlaceZonesFile);
  // One folder may be both: its file is then read once, as the database's own.
  const bool one_folder = shipped == own;
  for (int i = one_folder ? 1 : 0; i < 2; ++i) {
    const bool is_own = i == 1;
    const std::string& path = is_own ? own : shipped;
    if (!platform::file_exists(path)) continue;
    const auto bytes = platform::read_file(path, kMaxFileBytes);
    if (!bytes) {
      error = path + ": cannot be read (" + std::strerror(errno) + ")";
      ok = false;
      // A failed file adds nothing, but the loop goes on. If both files fail, error keeps only the
      // reason of the second.
      continue;
    }
    std::vector<PlaceZoneLine> lines;
    std::string why;
    if (!parse_place_zones(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path,
            lines, why)) {
      error = why;
      ok = false;
      continue;
    }
    // With one folder for both roles the entries are marked kAtlas, since nothing in the lines
    // tells a user's place from a shipped one.
    add(lines, is_own && !one_folder ? ZoneSource::kUserPlace : ZoneSource::kAtlas);
  }
  return ok;
}

std::optional<PlaceZone> PlaceZones::find(std::string_view country, std::string_view state,
                                          std::string_view location) const {
  const auto it = places_.find(place_zone_key(country, state, location));
  if (it == places_.end()) return std::nullopt;
  return PlaceZone{zones_[it->second.zone], it->second.source};
}

bool store_place_zone(const std::string& db_dir, std::string_view country, std::string_view state,
                      std::string_view location, const std::string& zone, std::string& error) {
  const std::string path = platform::join_path(db_dir, kPlaceZonesFile);
  std::vector<PlaceZoneLine> lines;
  const bool exists = platform::file_exists(path);
  if (!exists && zone.empty()) return true;  // nothing to remove
  if (exists) {
    const auto bytes = platform::read_file(path, kMaxFileBytes);
    if (!bytes) {
      error = path + ": cannot be read (" + std::strerror(errno) + ")";
      return false;
    }
    // The existing file must parse completely before anything is written; a damaged one is left as
    // it is rather than replaced by a partial list.
    if (!parse_place_zones(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path,
            lines, error))
      return false;
  }
  const std::string key = place_zone_key(country, state, location);
  // Comparing keys instead of raw names also removes lines that differ only in letter case or
  // trailing blanks, and repeated lines for the place. Setting a zone is therefore a removal
  // followed by one new line at the end.
  const std::size_t removed = std::erase_if(lines, [&](const PlaceZoneLine& l) {
    return place_zone_key(l.country, l.state, l.location) == key;
  });
  // Nothing matched and nothing is to be added, so the file is not rewritten.
  if (removed == 0 && zone.empty()) return true;
  if (!zone.empty())
    lines.push_back({std::string(db::trim_trailing_blanks(country)),
                     std::string(db::trim_trailing_blanks(state)),
                     std::string(db::trim_trailing_blanks(location)), zone});
  if (!platform::write_file_atomic(path, format_place_zones(lines))) {
    error = path + ": cannot be written (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

}  // namespace velmo::timezone
