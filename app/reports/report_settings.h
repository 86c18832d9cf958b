// The settings the report writer and the report readers consult: "AnsiText" of section "Misc"
// and the date and time formats of section "intl".
#pragma once

#include <string>

#include "app/files/report_text.h"
#include "engine/velmengn.h"

namespace velmo::reports {

// "AnsiText" belongs to the report text encoding, which its readers share (report_text.h).
using files::ansi_text_setting;

// The Windows short date and time formats ("sShortDate", "sTime", "iTime", "iTLZero", "s1159",
// "s2359"; defaults "M/d/yy", ":", 12-hour, no leading zero, "AM", "PM").
struct IntlFormats {
  std::string short_date = "M/d/yy";
  std::string time_separator = ":";
  bool twenty_four_hour = false;
  bool leading_zero = false;
  std::string am = "AM";
  std::string pm = "PM";
};
IntlFormats read_intl_formats();

// The date in the short date pattern: "M" month, "MM" two digits, "d"/"dd" day, "yy" two-digit
// year, "yyyy" four digits; other characters as they stand.
std::string format_short_date(const IntlFormats& f, const DATES& date);
// Hours (24-hour clock) and minutes in the time format: 12-hour with the AM/PM text after a
// blank, or 24-hour.
std::string format_time(const IntlFormats& f, int hour, int minute);

}  // namespace velmo::reports
