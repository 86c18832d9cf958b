// Dates, times and coordinates as the graphic chart file shows them.
#include "app/graphics/chart_texts.h"

#include <cstdio>

#include "app/chart/birth_checks.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

namespace velmo::graphics {

// Gathers the user's date and time formats and turns chart values into text with them. The formats
// are read once into a record that the caller passes on to the date and clock functions, so those
// two never touch the settings file. The coordinate and progression date texts have fixed patterns
// and ignore the settings. Each value that the formats record already holds serves as the fallback
// for its own key.
IntlFormats read_intl_formats() {
  platform::IniFile ini(platform::settings_file_path());
  IntlFormats f;
  f.short_date = chart::short_date_pattern();  // the settings' or the locale's, as reports
  f.time_separator = ini.get_string("intl", "sTime", f.time_separator);
  f.clock_24 = static_cast<int>(ini.get_int("intl", "iTime", f.clock_24));
  f.leading_zero = static_cast<int>(ini.get_int("intl", "iTLZero", f.leading_zero));
  f.am = ini.get_string("intl", "s1159", f.am);
  f.pm = ini.get_string("intl", "s2359", f.pm);
  return f;
}

std::string short_date_text(const DATES& date, const IntlFormats& formats) {
  std::string out;
  const std::string& p = formats.short_date;
  char buf[16];
  for (std::size_t i = 0; i < p.size();) {
    const char c = p[i];
    // A run of one letter is a single field, and its length picks the form: for 7 March 1995,
    // "M/d/yy" gives "3/7/95" and "dd.MM.yyyy" gives "07.03.1995".
    std::size_t run = 1;
    while (i + run < p.size() && p[i + run] == c) ++run;
    if (c == 'd' || c == 'M') {
      const int v = c == 'd' ? date.day : date.month;
      std::snprintf(buf, sizeof buf, run >= 2 ? "%02d" : "%d", v);
      out += buf;
    } else if (c == 'y') {
      if (run >= 4)
        std::snprintf(buf, sizeof buf, "%04d", static_cast<int>(date.year));
      else
        std::snprintf(buf, sizeof buf, "%02d", ((date.year % 100) + 100) % 100);
      out += buf;
    } else {
      out.append(run, c);
    }
    i += run;
  }
  return out;
}

std::string clock_time_text(const TIM& time, const IntlFormats& formats) {
  char buf[48];
  const int minute = time.minute;
  if (formats.clock_24) {
    std::snprintf(buf, sizeof buf, formats.leading_zero ? "%02d%s%02d" : "%d%s%02d",
                  static_cast<int>(time.hour), formats.time_separator.c_str(), minute);
    return buf;
  }
  // Hours 0 and 12 both show as 12, and 15 shows as 3; the suffix is chosen from the full hour.
  int h = time.hour % 12;
  if (h == 0) h = 12;
  const std::string& suffix = time.hour >= 12 ? formats.pm : formats.am;
  std::snprintf(buf, sizeof buf, formats.leading_zero ? "%02d%s%02d %s" : "%d%s%02d %s", h,
                formats.time_separator.c_str(), minute, suffix.c_str());
  return buf;
}

std::string longitude_text(const DEG_MIN& longitude) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%3d%c%2d", static_cast<int>(longitude.degrees),
                longitude.direction, static_cast<int>(longitude.minutes));
  return buf;
}

std::string latitude_text(const DEG_MIN& latitude) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%2d%c%2d", static_cast<int>(latitude.degrees), latitude.direction,
                static_cast<int>(latitude.minutes));
  return buf;
}

std::string progression_date_text(const DATES& date) {
  char buf[40];
  // The precision sets a minimum of two digits and cuts nothing, so 7 March 1995 gives
  // "03/07/1995".
  std::snprintf(buf, sizeof buf, "%-2.2d/%-2.2d/%-2.2d", static_cast<int>(date.month),
                static_cast<int>(date.day), static_cast<int>(date.year));
  return buf;
}

}  // namespace velmo::graphics
