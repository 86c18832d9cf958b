// The time-zone and special-code lists of the place fields and the GMT offset they give:
// hours to add to local time to get Greenwich time, positive west of Greenwich; the minutes
// are a magnitude that takes the sign of the hours.
#pragma once

#include <cstdint>
#include <optional>

#include "app/db/location_rec.h"

namespace velmo::db {

inline constexpr int kTimeZoneCount = 22;
inline constexpr int kZoneOther = 21;
inline constexpr int kSpecialCodeCount = 7;

// "Eastern Atlantic" .. "Other"; nullptr outside 0..21.
const char* time_zone_name(int zone_index);
// "Standard Time" .. "Other"; nullptr outside 0..6.
const char* special_code_name(int special_code);

struct GmtOffset {
  std::int16_t hours = 0;
  std::int16_t minutes = 0;
};

// The offset of a time zone with a special code; nullopt for "Other" (and indices outside the
// lists), whose offset is what the user types.
std::optional<GmtOffset> gmt_offset(int zone_index, int special_code);
// The standard offset of a time zone (special code "Standard Time").
std::optional<GmtOffset> standard_offset(int zone_index);

// Recomputes the record's offset from its zone and special code (left as typed for "Other").
// True when the offset fields are the user's to edit ("Other").
bool apply_gmt_offset(LOCATION_REC& place);

}  // namespace velmo::db
