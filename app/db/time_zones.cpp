// The time-zone and special-code lists and the GMT offset rule.
#include "app/db/time_zones.h"

namespace velmo::db {
namespace {

// East of Greenwich the sign sits on the hours alone. Minutes are stored as a plain magnitude, so
// India is -5 and 30, not -5 and -30.
struct Zone {
  const char* name;
  int hours;
  int minutes;
};

// India lies 5 h 30 min and South Australia 9 h 30 min east of Greenwich: with hours positive
// west both are negative, as the other zones east of Greenwich are.
constexpr Zone kZones[kTimeZoneCount] = {
    {"Eastern Atlantic", 3, 0},
    {"Atlantic Standard", 4, 0},
    {"Eastern Standard", 5, 0},
    {"Central Standard", 6, 0},
    {"Mountain Standard", 7, 0},
    {"Pacific Standard", 8, 0},
    {"Hawaii", 10, 0},
    {"Greenwich Mean", 0, 0},
    {"Western European", -1, 0},
    {"Eastern Europe", -2, 0},
    {"Eurasia", -3, 0},
    {"China", -8, 0},
    {"Japan", -9, 0},
    {"Indochina", -7, 0},
    {"New Zealand", -12, 0},
    {"E. Australia", -10, 0},
    {"S. Australia", -9, 30},
    {"W. Australia", -8, 0},
    {"India", -5, 30},
    {"Samoa", 11, 0},
    {"Int'l Date Line", 12, 0},
    {"Other", 0, 0},
};

struct Special {
  const char* name;
  int hours;
};

// Hours added to the zone's own. A clock set ahead of standard time needs less added to reach
// Greenwich, hence -1: Eastern Standard 5 with War Time gives 4.
constexpr Special kSpecials[kSpecialCodeCount] = {
    {"Standard Time", 0},
    {"War Time", -1},
    {"Daylight Savings", -1},
    {"Double British Summer", -2},
    {"Summer Time", -1},
    {"Winter Time", 1},
    {"Other", 0},
};

}  // namespace

const char* time_zone_name(int zone_index) {
  return zone_index >= 0 && zone_index < kTimeZoneCount ? kZones[zone_index].name : nullptr;
}

const char* special_code_name(int special_code) {
  return special_code >= 0 && special_code < kSpecialCodeCount ? kSpecials[special_code].name
                                                               : nullptr;
}

std::optional<GmtOffset> gmt_offset(int zone_index, int special_code) {
  // The last row, "Other", has a name but no computed offset, so the upper bound here is
  // kZoneOther and not the table size.
  if (zone_index < 0 || zone_index >= kZoneOther) return std::nullopt;
  // An unknown special code counts as standard time instead of failing the lookup.
  const int special =
      special_code >= 0 && special_code < kSpecialCodeCount ? kSpecials[special_code].hours : 0;
  // The special code moves whole hours and leaves the minutes alone: S. Australia with Daylight
  // Savings is -9 - 1 = -10 and 30, that is 10 h 30 min east.
  return GmtOffset{static_cast<std::int16_t>(kZones[zone_index].hours + special),
                   static_cast<std::int16_t>(kZones[zone_index].minutes)};
}

std::optional<GmtOffset> standard_offset(int zone_index) {
  return gmt_offset(zone_index, 0);
}

bool apply_gmt_offset(LOCATION_REC& place) {
  const std::optional<GmtOffset> offset = gmt_offset(place.zone_index, place.special_code);
  // Returning before the assignments keeps the hours and minutes the user typed.
  if (!offset) return true;
  place.zone_hours = offset->hours;
  place.zone_minutes = offset->minutes;
  return false;
}

}  // namespace velmo::db
