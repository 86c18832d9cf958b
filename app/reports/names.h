// The names a report writes: months, signs, points, house ordinals, aspects and sign
// abbreviations (which the GLOBAL table may replace while a report runs), the built-in lists of
// the report writer's contexts, and the position text.
#pragma once

#include <string>

namespace velmo::reports {

// Each lookup clamps its number and returns GLOBAL's string for key base + number while a report
// runs and GLOBAL has that key, else the built-in name.
std::string month_name(int month);          // 0..11, other values 12 "Error!"; key 32 + n
std::string sign_name(int sign);            // 0..11, other values 12 "ERROR!!"; key 45 + n
std::string point_name(int point);          // 0..29, other values 30 "ERROR!!"; key 58 + n
std::string house_ordinal_name(int house);  // 0 empty, 1..12, other values 13; key 97 + n
std::string aspect_name(int aspect);        // 0..13, other values 13 "Septile"; key 113 + n
std::string sign_abbreviation(int sign);    // 0..11 (empty otherwise); key 126 + n

inline constexpr int kMonthKeyBase = 32;
inline constexpr int kSignKeyBase = 45;
inline constexpr int kPointKeyBase = 58;
inline constexpr int kHouseOrdinalKeyBase = 97;
inline constexpr int kAspectKeyBase = 113;
inline constexpr int kSignAbbreviationKeyBase = 126;

// The built-in names themselves (no GLOBAL), for the text compiler and listings.
const char* builtin_month_name(int month);
const char* builtin_sign_name(int sign);
const char* builtin_point_name(int point);
const char* builtin_house_ordinal(int house);
const char* builtin_aspect_name(int aspect);
const char* builtin_sign_abbreviation(int sign);

// Lists of the report writer's contexts; empty for numbers outside the list.
const char* time_zone_name(int zone_index);         // "Eastern Atlantic" .. "Other"
const char* special_code_name(int special_code);    // "Standard Time" .. "Other"
const char* rectification_method_name(int method);  // "Solar Chart Method" .. "Use Known Angle"
const char* known_angle_name(int angle_index);      // "1st House/Asc." .. "Imum Coeli/Nadir"
const char* house_system_name(int house_system);    // "Equal House" .. "Morinus"
const char* motion_name(int retrograde);            // "Direct", "Retrograde", "Still"

// "%-2.2d%3s%-2.2d": degrees within the sign, sign abbreviation, minutes; 15 degrees 7 minutes
// of Leo (7507) gives "15LEO07".
std::string position_text(int minutes_of_arc);

}  // namespace velmo::reports
