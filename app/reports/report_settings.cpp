// Reading the report settings from "VELMOW.INI".
#include "app/reports/report_settings.h"

#include <cstdio>

#include "app/chart/birth_checks.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

namespace velmo::reports {

// Turns dates and times into report text in the user's regional formats. The settings are gathered
// into one IntlFormats value, with the struct's own defaults passed as fallbacks, and both
// formatters work from that value alone. A date is built by walking the pattern in runs of equal
// letters, a time by a 24-hour or a 12-hour branch.
IntlFormats read_intl_formats() {
  platform::IniFile ini(platform::settings_file_path());
  IntlFormats f;
  f.short_date = chart::short_date_pattern();  // the settings' or the locale's
  f.time_separator = ini.get_string("intl", "sTime", f.time_separator);
  f.twenty_four_hour = ini.get_int("intl", "iTime", 0) != 0;
  f.leading_zero = ini.get_int("intl", "iTLZero", 0) != 0;
  f.am = ini.get_string("intl", "s1159", f.am);
  f.pm = ini.get_string("intl", "s2359", f.pm);
  return f;
}

std::string format_short_date(const IntlFormats& f, const DATES& date) {
  std::string out;
  const std::string& p = f.short_date;
  char buf[16];
  // With "M/d/yy", 3 July 2005 splits into runs of 1, 1, 1, 1 and 2 characters and becomes 7/3/05.
  for (std::size_t i = 0; i < p.size();) {
    char c = p[i];
    std::size_t run = 1;
    while (i + run < p.size() && p[i + run] == c) ++run;
    if (c == 'M' || c == 'm') {
      std::snprintf(buf, sizeof buf, run >= 2 ? "%02d" : "%d", date.month);
    } else if (c == 'd' || c == 'D') {
      std::snprintf(buf, sizeof buf, run >= 2 ? "%02d" : "%d", date.day);
    } else if (c == 'y' || c == 'Y') {
      // A remainder keeps the sign of the year in C++, so year -1 gives -1; adding 100 before the
      // second remainder turns that into 99.
      if (run >= 4)
        std::snprintf(buf, sizeof buf, "%04d", date.year);
      else
        std::snprintf(buf, sizeof buf, "%02d", ((date.year % 100) + 100) % 100);
    } else {
      out.append(run, c);
      i += run;
      continue;
    }
    out += buf;
    i += run;
  }
  return out;
}

std::string format_time(const IntlFormats& f, int hour, int minute) {
  char buf[64];
  if (f.twenty_four_hour) {
    std::snprintf(buf, sizeof buf, f.leading_zero ? "%02d%s%02d" : "%d%s%02d", hour,
                  f.time_separator.c_str(), minute);
    return buf;
  }
  // Hours 0 and 12 both leave 0, which is shown as 12; hour 13 leaves 1.
  int h12 = hour % 12;
  if (h12 == 0) h12 = 12;
  std::snprintf(buf, sizeof buf, f.leading_zero ? "%02d%s%02d" : "%d%s%02d", h12,
                f.time_separator.c_str(), minute);
  std::string out = buf;
  // The remainder makes hour 24 count as midnight, so it gets the morning text.
  const std::string& suffix = (hour % 24) < 12 ? f.am : f.pm;
  if (!suffix.empty()) out += " " + suffix;
  return out;
}

}  // namespace velmo::reports
