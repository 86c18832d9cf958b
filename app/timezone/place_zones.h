// The IANA zone of each place of the location database, kept beside it in "NLOCATIN.TZ"
// without touching the database's own records: the installation's file, compiled from the
// world atlas, and the Database folder's file, which holds the zones of places a user added.
//
// "NLOCATIN.TZ": Windows-1252 text, lines ended by LF. The first line is "VELMO place zones 1";
// every other line is one place, four fields separated by TAB: country, state, location (as
// the database keys them, without trailing blanks) and the zone name ("Europe/Paris").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmo::timezone {

inline constexpr const char* kPlaceZonesFile = "NLOCATIN.TZ";
inline constexpr const char* kPlaceZonesHeader = "VELMO place zones 1";

enum class ZoneSource {
  kAtlas,      // the installation's file, compiled from the world atlas
  kUserPlace,  // the Database folder's file: a place the user added with its zone
  kGiven,      // named by the caller
};

struct PlaceZone {
  std::string zone;
  ZoneSource source = ZoneSource::kAtlas;
};

struct PlaceZoneLine {
  std::string country, state, location, zone;
};

// The lines of a zone file's text; false with "name:line: reason" on the first bad line.
bool parse_place_zones(std::string_view text, const std::string& name,
                       std::vector<PlaceZoneLine>& lines, std::string& error);
std::string format_place_zones(const std::vector<PlaceZoneLine>& lines);

class PlaceZones {
 public:
  PlaceZones() = default;
  // Reads "NLOCATIN.TZ" of the Database folder and of the installation's folder; a missing
  // file is no fault, a damaged one is (false with the reason; the other file is still read).
  bool load(const std::string& db_dir, const std::string& main_dir, std::string& error);
  // Adds the lines of one file; entries of a later call win.
  void add(const std::vector<PlaceZoneLine>& lines, ZoneSource source);

  // The zone of a place, names in Windows-1252 compared as the database compares its keys.
  std::optional<PlaceZone> find(std::string_view country, std::string_view state,
                                std::string_view location) const;
  std::size_t size() const { return places_.size(); }

 private:
  struct Entry {
    std::uint16_t zone;
    ZoneSource source;
  };
  std::unordered_map<std::string, Entry> places_;
  std::vector<std::string> zones_;
  std::unordered_map<std::string, std::uint16_t> zone_numbers_;
};

// The database key's form of a place: trailing blanks off, A-Z folded, parts joined by 0x01.
std::string place_zone_key(std::string_view country, std::string_view state,
                           std::string_view location);

// Sets (or, with an empty zone, removes) a place's zone in the Database folder's file, written
// through a temporary file. False with the reason.
bool store_place_zone(const std::string& db_dir, std::string_view country, std::string_view state,
                      std::string_view location, const std::string& zone, std::string& error);

}  // namespace velmo::timezone
