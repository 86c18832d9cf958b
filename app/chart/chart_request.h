// A natal chart request (birth data, rectification, options) and the text forms of its fields
// that people type: the command line's options, the session editor and the dialogs read dates,
// clock times, zone offsets and coordinates through these, and every source of a request meets
// the same checks (those of the JSON request, with the same messages).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/chart/birth_rec.h"
#include "app/chart/field_range.h"
#include "app/chart/house_systems.h"

namespace velmo::chart {

struct ChartRequest {
  BIRTH_REC birth;
  RECT_REC rect;
  std::uint16_t flags = 0;
  int house_system = kPlacidus;
};

// What a request leaves out: the chart options in force.
struct ChartDefaults {
  std::uint16_t flags = 0x0760;  // houses, aspects, summary, misc. information, print text
  int house_system = kPlacidus;
};

// The ranges a request is held to (the engine's calendar and zone limits).
inline constexpr FieldRange kRequestYearRange{1585, 2100};
inline constexpr FieldRange kRequestZoneHourRange{-14, 14};
inline constexpr FieldRange kRequestLatitudeRange{0, 90};
inline constexpr FieldRange kRequestLongitudeRange{0, 180};

// Checks the birth fields of a filled request in the order and with the messages of the JSON
// request ("birth_date is not a date of the calendar", "latitude.minutes must be between 0 and
// 59", ...); direction letters are taken in either case and stored in upper case.
bool check_chart_request(ChartRequest& request, std::string& error);

// "YYYY-MM-DD" (a month and day of one or two digits).
bool parse_date_text(std::string_view text, DATES& date);
// "HH:MM" or "HH:MM:SS", 24-hour.
bool parse_time_text(std::string_view text, TIM& time);
// "5", "5:30", "-3:30", "+0:45": hours west of Greenwich; the minutes take the hours' sign, so a
// zone less than one hour east cannot be kept.
enum class ZoneTextError { kNone, kMalformed, kEastUnderOneHour };
ZoneTextError parse_zone_text(std::string_view text, int& hours, int& minutes);
// "40N42": degrees (up to three digits), one of the two `letters` in either case, minutes (up to
// two digits).
bool parse_coordinate_text(std::string_view text, const char* letters, DEG_MIN& coordinate);

// The forms the session editor takes, as typed in the birth and rectification dialogs; the numbers
// come back as typed, for the caller's range checks and messages.
//
// A whole number, optionally signed, at most nine characters; blanks around it are ignored.
std::optional<long> parse_whole_text(std::string_view text);
// "H:MM" or "H:MM:SS", optionally followed by AM or PM (either case); blanks are ignored.
struct ClockText {
  long hour = 0, minute = 0, second = 0;
  int half = 0;  // 0 none (24-hour), 1 AM, 2 PM
};
std::optional<ClockText> parse_clock_text(std::string_view text);
// "40N43": one to four digits, one of the two `letters` (either case), whole minutes.
struct CoordinateText {
  long degrees = 0, minutes = 0;
  char direction = 0;  // upper case
};
enum class CoordinateTextError { kNone, kShape, kNumbers };
CoordinateTextError parse_coordinate_parts(std::string_view text, const char* letters,
                                           CoordinateText& out);

}  // namespace velmo::chart
