// The birth record's zone fields for an offset of the time-zone database: the entry of the
// time-zone list and the special code where they give the offset exactly, otherwise "Other"
// with the offset itself. Also the offsets' texts: "UTC+05:30" (east positive, as the world
// writes them) and the fields' own convention (hours to add to local time for Greenwich time,
// west positive, the minutes taking the sign of the hours).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/velmengn.h"

namespace velmo::timezone {

// Special codes of the time-keeping list.
enum SpecialCode : std::int16_t {
  kStandardTime = 0,
  kWarTime = 1,
  kDaylightSavings = 2,
  kDoubleBritishSummer = 3,
  kSummerTime = 4,
  kWinterTime = 5,
  kOtherCode = 6,
};

struct ZoneFields {
  std::int16_t zone_index = 0;
  std::int16_t special_code = 0;
  std::int16_t zone_hours = 0;
  std::int16_t zone_minutes = 0;
};

// What the offset is, for the special code and the texts.
enum class TimeKind { kStandard, kLocalMeanTime, kDaylight, kSummer, kWar, kDoubleSummer };

// "standard time", "local mean time", "daylight saving time", "summer time", "war time",
// "double summer time".
const char* time_kind_text(TimeKind kind);

// The kind of a database period: its abbreviation tells war and peace time ("EWT", "EPT") and
// daylight time ("EDT") apart from summer time; zones of the Americas keep daylight time.
TimeKind time_kind(int save_seconds, std::string_view abbreviation, std::string_view zone_name,
                   bool local_mean_time);

// Seconds rounded to whole minutes, halves away from zero.
int round_to_minutes(int seconds);

// The zone fields for a total offset and its standard part (minutes east of Greenwich).
// `australia`: the place lies in Australia (UTC+8 and UTC+10 then have their Australian zones).
// `exact_minutes`: false when the offset had seconds; the list's zones never fit such an offset.
ZoneFields zone_fields_for(int offset_minutes, int standard_minutes, TimeKind kind, bool australia,
                           bool exact_minutes);

// The fields' hours and minutes for an offset east of Greenwich in minutes. An offset less than
// one hour east keeps its sign in the minutes (hours 0, minutes -9 for UTC+00:09), which the
// calendar's conversion to Greenwich time reads correctly.
void west_hours_minutes(int offset_minutes, std::int16_t& hours, std::int16_t& minutes);
// Minutes east of Greenwich that the fields' hours and minutes give.
int offset_minutes_of(int zone_hours, int zone_minutes);

// "UTC+02:00", "UTC-03:30", "UTC+00:09:21" (seconds only when there are any).
std::string utc_offset_text(int offset_seconds);
// The fields' convention written out: "5", "-5:30", "-0:09".
std::string west_offset_text(int zone_hours, int zone_minutes);

// Reads "+02:00", "-3:30", "+5", "+0545", "UTC+1": minutes east of Greenwich; nullopt with a
// message when it is not an offset or lies beyond 14 hours either way.
std::optional<int> parse_utc_offset(std::string_view text, std::string& error);

// "7/13/1985": the date in the short-date pattern of the settings or the locale.
std::string date_text(const DATES& date);
// "14:20", or "14:20:30" when there are seconds.
std::string clock_text(int hour, int minute, int second);

}  // namespace velmo::timezone
