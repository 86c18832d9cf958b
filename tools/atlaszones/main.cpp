// velmo_atlaszones: writes the zone file of the installation's location database from the
// world atlas: one line per place with the names the database keys it by and its IANA zone.
// Every zone name is checked against the system's time-zone database; a name it lacks is
// reported (the place then has no zone) but does not fail the build, since the machine's
// tzdata may be older than the atlas.
//
//   velmo_atlaszones ATLAS.csv OUTPUT_FILE
#include <cstdio>
#include <set>
#include <string>

#include "app/timezone/place_zones.h"
#include "app/timezone/zone_rules.h"
#include "platform/paths.h"
#include "tools/atlasdb/atlas_csv.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: velmo_atlaszones ATLAS.csv OUTPUT_FILE\n");
    return 2;
  }
  velmo::atlasdb::AtlasSource source;
  std::string error;
  if (!velmo::atlasdb::read_atlas(argv[1], source, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::vector<velmo::timezone::PlaceZoneLine> lines;
  std::set<std::string> zones, missing;
  for (const auto& row : source.rows) {
    if (!zones.count(row.tz_name) && !missing.count(row.tz_name)) {
      std::string why;
      if (velmo::timezone::ZoneRules::load(row.tz_name, why))
        zones.insert(row.tz_name);
      else {
        missing.insert(row.tz_name);
        std::fprintf(stderr, "%s:%d: %s\n", argv[1], row.line, why.c_str());
      }
    }
    if (missing.count(row.tz_name)) continue;
    lines.push_back({row.place.country, row.place.state, row.place.location, row.tz_name});
  }
  // The file must read back as the system reads it.
  const std::string text = velmo::timezone::format_place_zones(lines);
  std::vector<velmo::timezone::PlaceZoneLine> check;
  if (!velmo::timezone::parse_place_zones(text, argv[2], check, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (!velmo::platform::write_file_atomic(argv[2], text)) {
    std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
    return 1;
  }
  std::printf("%s: %zu places in %zu zones (time-zone database %s)%s\n", argv[2], lines.size(),
              zones.size(), velmo::timezone::database_version().c_str(),
              missing.empty() ? "" : "; some zones are missing from this machine's database");
  return 0;
}
