// Built-in names and their GLOBAL replacements.
#include "app/reports/names.h"

#include <cstdio>

#include "app/db/time_zones.h"
#include "app/reports/string_table.h"

namespace velmo::reports {
namespace {

// Turns the numbers stored in charts into the words a report prints. A name that GLOBAL may
// replace takes one path: clamp() forces the number into the list, the clamped number is added to
// the list's key base, and with_override() asks GLOBAL for that key before falling back to the
// built-in word. The builtin_ functions skip the table, and the context lists go through pick(),
// which answers an unknown number with an empty string. List order is therefore both array index
// and table key offset, so inserting or reordering entries changes the meaning of stored numbers.
constexpr const char* kMonths[13] = {"January",  "February", "March",  "April",     "May",
                                     "June",     "July",     "August", "September", "October",
                                     "November", "December", "Error!"};
constexpr const char* kSigns[13] = {"Aries",    "Taurus", "Gemini",  "Cancer",      "Leo",
                                    "Virgo",    "Libra",  "Scorpio", "Sagittarius", "Capricorn",
                                    "Aquarius", "Pisces", "ERROR!!"};
// Cusps follow the other points, so the cusp of house h has index 17 + h: the first is 18 and the
// twelfth 29. Index 30 is reached only through clamp().
constexpr const char* kPoints[31] = {"Ascendant",
                                     "Sun",
                                     "Moon",
                                     "Mercury",
                                     "Venus",
                                     "Mars",
                                     "Jupiter",
                                     "Saturn",
                                     "Uranus",
                                     "Neptune",
                                     "Pluto",
                                     "North Node",
                                     "South Node",
                                     "Medium Coeli",
                                     "Immum Coeli",
                                     "Part of Fortune",
                                     "Vertex",
                                     "East Point",
                                     "First House Cusp",
                                     "Second House Cusp",
                                     "Third House Cusp",
                                     "Fourth House Cusp",
                                     "Fifth House Cusp",
                                     "Sixth House Cusp",
                                     "Seventh House Cusp",
                                     "Eighth House Cusp",
                                     "Ninth House Cusp",
                                     "Tenth House Cusp",
                                     "Eleventh House Cusp",
                                     "Twelfth House Cusp",
                                     "ERROR!!"};
// Slot 0 is empty so that house numbers 1..12 index the list directly; 13 takes every number
// outside 0..12.
constexpr const char* kOrdinals[14] = {"",      "First",    "Second",  "Third",  "Fourth",
                                       "Fifth", "Sixth",    "Seventh", "Eighth", "Ninth",
                                       "Tenth", "Eleventh", "Twelfth", "ERROR!!"};
// This list has no error entry: its last index is a real aspect, which is also what a number out
// of range becomes.
constexpr const char* kAspects[14] = {"Conjunct", "Sextile",      "Trine",       "Opposition",
                                      "Squared",  "Semi-Sextile", "Semi-Square", "Sesquiquadrate",
                                      "Quincunx", "Bi-quintile",  "Quintile",    "Tredecile",
                                      "Decile",   "Septile"};
constexpr const char* kAbbreviations[12] = {"ARI", "TAU", "GEM", "CAN", "LEO", "VIR",
                                            "LIB", "SCO", "SAG", "CAP", "AQU", "PIS"};
constexpr const char* kMethods[5] = {"Solar Chart Method", "Flat Chart Method",
                                     "Sunrise Birth-Time", "Trial & Error", "Use Known Angle"};
// The last is spelled as readers expect ("Imum"); the list's order is the stored index.
constexpr const char* kAngles[16] = {
    "1st House/Asc.",  "2nd House",       "3rd House", "4th House/IC", "5th House",
    "6th House",       "7th House/Desc.", "8th House", "9th House",    "10th House/MC",
    "11th House",      "12th House",      "Ascendant", "Descendant",   "Medium Coeli/Midheaven",
    "Imum Coeli/Nadir"};
constexpr const char* kHouseSystems[7] = {"Equal House", "Koch",          "Placidus", "M House",
                                          "Campanus",    "Regiomantanus", "Morinus"};
constexpr const char* kMotions[3] = {"Direct", "Retrograde", "Still"};

// N is deduced from the array, so the bound follows the list when entries are added. Negative
// numbers are refused as well, and the result is never null.
template <std::size_t N>
const char* pick(const char* const (&list)[N], int n) {
  return n >= 0 && n < static_cast<int>(N) ? list[n] : "";
}

// A negative handle means that no GLOBAL table is open, and a key it lacks comes back null; both
// cases end at the built-in word. The result is a std::string copy, so it doesn't depend on how
// long the table stays loaded.
std::string with_override(int key, const char* builtin) {
  const int global = global_table_handle();
  if (global >= 0)
    if (const char* s = string_tables().find(global, key)) return s;
  return builtin;
}

// Numbers outside the range go to the last entry and not to the nearest end: clamp(-1, 12) and
// clamp(40, 12) both give 12. The caller must pass the last index of its list, not its length.
int clamp(int n, int last) {
  return n >= 0 && n < last ? n : last;
}

}  // namespace

const char* builtin_month_name(int month) {
  return kMonths[clamp(month, 12)];
}
const char* builtin_sign_name(int sign) {
  return kSigns[clamp(sign, 12)];
}
const char* builtin_point_name(int point) {
  return kPoints[clamp(point, 30)];
}
const char* builtin_house_ordinal(int house) {
  return kOrdinals[clamp(house, 13)];
}
const char* builtin_aspect_name(int aspect) {
  return kAspects[clamp(aspect, 13)];
}
const char* builtin_sign_abbreviation(int sign) {
  return pick(kAbbreviations, sign);
}

// The clamped number selects both the key and the built-in word, so the two can't drift apart.
// Month 15 becomes 12, looks up key 44 and otherwise gives "Error!".
std::string month_name(int month) {
  const int n = clamp(month, 12);
  return with_override(kMonthKeyBase + n, kMonths[n]);
}
std::string sign_name(int sign) {
  const int n = clamp(sign, 12);
  return with_override(kSignKeyBase + n, kSigns[n]);
}
std::string point_name(int point) {
  const int n = clamp(point, 30);
  return with_override(kPointKeyBase + n, kPoints[n]);
}
std::string house_ordinal_name(int house) {
  const int n = clamp(house, 13);
  return with_override(kHouseOrdinalKeyBase + n, kOrdinals[n]);
}
std::string aspect_name(int aspect) {
  const int n = clamp(aspect, 13);
  return with_override(kAspectKeyBase + n, kAspects[n]);
}
// The list has no error entry to clamp to, so a bad sign returns before any lookup and no key
// outside 126..137 is asked for.
std::string sign_abbreviation(int sign) {
  if (sign < 0 || sign > 11) return "";
  return with_override(kSignAbbreviationKeyBase + sign, kAbbreviations[sign]);
}

// A null from the database list becomes an empty string, because callers build a std::string from
// the result.
const char* time_zone_name(int zone_index) {
  const char* name = db::time_zone_name(zone_index);
  return name ? name : "";
}
const char* special_code_name(int special_code) {
  const char* name = db::special_code_name(special_code);
  return name ? name : "";
}
const char* rectification_method_name(int method) {
  return pick(kMethods, method);
}
const char* known_angle_name(int angle_index) {
  return pick(kAngles, angle_index);
}
const char* house_system_name(int house_system) {
  return pick(kHouseSystems, house_system);
}
const char* motion_name(int retrograde) {
  return pick(kMotions, retrograde);
}

// The argument counts minutes from 0 Aries, with 1800 to a sign. For 8107, 8107 / 60 % 30 is 15,
// 8107 / 1800 is 4 (LEO) and 8107 % 60 is 7, giving "15LEO07". At 21600 and above the abbreviation
// is empty and %3s fills its place with three blanks.
std::string position_text(int p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%-2.2d%3s%-2.2d", p / 60 % 30,
                sign_abbreviation(p / 1800).c_str(), p % 60);
  return buf;
}

}  // namespace velmo::reports
