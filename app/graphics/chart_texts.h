// Display texts a graphic chart file carries: dates in the short date format, clock times in the
// time format, and the coordinate texts of a natal chart.
//
// The formats come from section "intl" of the settings file ("sShortDate", else the locale;
// "sTime", "iTime", "iTLZero", "s1159", "s2359"). These are the graphics side's only copies of
// those rules; the report writer formats the same way.
#pragma once

#include <string>

#include "engine/velmengn.h"

namespace velmo::graphics {

struct IntlFormats {
  std::string short_date = "M/d/yy";
  std::string time_separator = ":";
  int clock_24 = 0;      // iTime: 1 for a 24-hour clock
  int leading_zero = 0;  // iTLZero: 1 for a leading zero on hours
  std::string am = "AM";
  std::string pm = "PM";
};

// The formats from the settings file (defaults where keys are missing).
IntlFormats read_intl_formats();

// "M/d/yy"-style patterns: d, dd, M, MM, yy, yyyy; every other character is copied.
std::string short_date_text(const DATES& date, const IntlFormats& formats);
// "3:05 PM" with the default formats; "15:05" with a 24-hour clock.
std::string clock_time_text(const TIM& time, const IntlFormats& formats);
// "%3d%c%2d" (degrees, E/W, minutes) and "%2d%c%2d".
std::string longitude_text(const DEG_MIN& longitude);
std::string latitude_text(const DEG_MIN& latitude);
// "%-2.2d/%-2.2d/%-2.2d" of month, day and year.
std::string progression_date_text(const DATES& date);

}  // namespace velmo::graphics
