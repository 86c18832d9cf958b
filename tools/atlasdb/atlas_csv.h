// The world atlas source (data/atlas/world_atlas.csv), read strictly: a line that does not fit
// the format stops the build with its file, line and reason.
//
// One header line, then one place a line, RFC 4180 fields (a field holding a comma or a quote is
// quoted, its quotes doubled), UTF-8:
//   country,state,place,latitude,longitude,zone_index,zone_hours,zone_minutes,tz_name,population
// latitude "40N43" (degrees, N or S, two-digit minutes), longitude "74W00" / "151E13";
// zone_index 0..21 of the time-zone list; zone_hours and zone_minutes the standard offset (hours
// to add to local time for Greenwich time, positive west; the minutes a magnitude taking the
// sign of the hours), which for zones 0..20 must be the zone's own; tz_name the IANA name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/db/location_rec.h"
#include "tools/atlasdb/latin_transliteration.h"

namespace velmo::atlasdb {

inline constexpr const char* kAtlasHeader =
    "country,state,place,latitude,longitude,zone_index,zone_hours,zone_minutes,tz_name,population";

struct AtlasRow {
  int line = 0;
  db::LOCATION_REC place;  // names in Windows-1252
  std::string tz_name;
  long long population = 0;
};

struct AtlasSource {
  std::vector<AtlasRow> rows;
  TransliterationCounts counts;
};

// Splits one line into its fields; false with a reason on a quoting fault.
bool split_csv_line(std::string_view line, std::vector<std::string>& fields, std::string& error);

// Checks one data line and makes its row; false with a reason.
bool parse_atlas_line(std::string_view line, AtlasRow& row, TransliterationCounts& counts,
                      std::string& error);

// Reads the whole file: every line checked, and no two places with the same key. False with
// "file:line: reason" in `error`.
bool read_atlas(const std::string& path, AtlasSource& source, std::string& error);
bool read_atlas_text(std::string_view text, const std::string& name, AtlasSource& source,
                     std::string& error);

}  // namespace velmo::atlasdb
