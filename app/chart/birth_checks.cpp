// The birth-date check.
#include "app/chart/birth_checks.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdio>
#include <cstdlib>

#include "engine/velmengn.h"
#include "platform/ini_file.h"
#include "platform/message_sink.h"
#include "platform/paths.h"

namespace velmo::chart {
namespace {

// Leaves twelve characters for the pattern itself, the length short_date_pattern cuts to.
constexpr std::size_t kPatternRoom = 13;  // the old buffer, terminator included

// Folds only A to Z, by arithmetic, so the answer does not depend on the locale. Lengths must
// agree first: "Usa" matches "usa", but "U.S.A." does not.
bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

void warn(const char* text) {
  platform::alert_box("Warning", "%s", text);
}

}  // namespace

bool is_usa_or_canada(std::string_view country) {
  return same_letters(country, "usa") || same_letters(country, "canada");
}

bool in_war_time_window(const DATES& date) {
  // Month times 100 plus day keeps calendar order in one number: February 9 is 209 and September
  // 30 is 930, so February 8, 1942 (208) is outside and September 30, 1945 is still inside.
  const int month_day = date.month * 100 + date.day;
  switch (date.year) {
    case 1918:
    case 1919:
    case 1943:
    case 1944:
      return true;
    case 1942:
      return month_day >= 209;
    case 1945:
      return month_day <= 930;
    default:
      return false;
  }
}

// The short-date pattern of the user's locale (LC_TIME), in the pattern letters above; the
// C and POSIX locales, and a locale whose format has other fields, give the program's own
// "M/d/yy".
std::string locale_date_pattern() {
  const std::string fallback = "M/d/yy";
  // The empty name takes the locale from the environment and leaves the process-wide locale alone.
  locale_t loc = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return fallback;
  // Same precedence as POSIX uses for LC_TIME, with an empty variable counting as unset. The name
  // has to be known because the C locale also has a translatable format, which would give
  // "MM/dd/yy" instead of the fallback.
  const char* name = ::getenv("LC_ALL");
  if (!name || !*name) name = ::getenv("LC_TIME");
  if (!name || !*name) name = ::getenv("LANG");
  const std::string locale_name = name ? name : "";
  // Copied into a string before freelocale, because the returned pointer may refer to the locale's
  // own storage.
  const std::string format = ::nl_langinfo_l(D_FMT, loc);
  ::freelocale(loc);
  if (locale_name.empty() || locale_name == "C" || locale_name == "POSIX" ||
      locale_name.rfind("C.", 0) == 0)
    return fallback;
  std::string pattern;
  // Translates the strftime format piece by piece, copying separators: "%d.%m.%Y" becomes
  // "dd.MM.yyyy".
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      pattern += format[i];
      continue;
    }
    if (++i == format.size()) return fallback;
    switch (format[i]) {
      case 'm':
        pattern += "MM";
        break;
      case 'd':
        pattern += "dd";
        break;
      case 'e':
        pattern += "d";
        break;
      case 'y':
        pattern += "yy";
        break;
      case 'Y':
        pattern += "yyyy";
        break;
      case 'D':
        pattern += "MM/dd/yy";
        break;
      case 'F':
        pattern += "yyyy-MM-dd";
        break;
      // One conversion without a pattern letter, such as the month name %b or a flag as in %-d,
      // abandons the whole translation, so no pattern comes out with a field missing.
      default:
        return fallback;
    }
  }
  return pattern.empty() ? fallback : pattern;
}

std::string short_date_pattern() {
  const platform::IniFile ini(platform::settings_file_path());
  // An empty setting counts as absent. The length limit below applies to both sources.
  std::string pattern = ini.get_string("intl", "sShortDate", "");
  if (pattern.empty()) pattern = locale_date_pattern();
  if (pattern.size() > kPatternRoom - 1) pattern.resize(kPatternRoom - 1);
  return pattern;
}

std::string format_pattern_date(std::string_view pattern, const DATES& date) {
  std::string out;
  char buf[16];
  // Each branch advances i by what it consumed. With "MM/d/yy", March 7, 1985 gives "03/7/1985":
  // the run of y is swallowed whole and the year is written in full.
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    const bool doubled = i + 1 < pattern.size() && pattern[i + 1] == c;
    if (c == 'M' || c == 'd') {
      std::snprintf(buf, sizeof buf, doubled ? "%02d" : "%d", c == 'M' ? date.month : date.day);
      out += buf;
      i += doubled ? 2 : 1;
    } else if (c == 'y') {
      while (i < pattern.size() && pattern[i] == 'y') ++i;
      std::snprintf(buf, sizeof buf, "%04d", date.year);
      out += buf;
    } else {
      out.push_back(c);
      ++i;
    }
  }
  return out;
}

DATES suggested_date(const DATES& date) {
  DATES s = date;
  // April 31 becomes April 30. February gets 28 in leap years too, a day that exists in every
  // year; month and year are kept.
  s.day = static_cast<std::int16_t>(date.month == 2 ? 28 : date.day - 1);
  return s;
}

int check_birth_date(const BIRTH_REC& rec, std::string_view pattern) {
  return check_birth_date(rec, pattern, nullptr);
}

int check_birth_date(const BIRTH_REC& rec, std::string_view pattern,
                     const std::string* database_warning) {
  // BAD_DATE works on a copy, so the record stays as entered and the suggestion is built from it.
  DATES date = rec.birth_date;
  if (BAD_DATE(&date) != 0) {
    const std::string suggestion = format_pattern_date(pattern, suggested_date(rec.birth_date));
    platform::alert_box("ERROR!!", "This Is Not a Valid Date! Try %s.", suggestion.c_str());
    return kDayFieldControl;
  }
  // At most one warning: the war-time and daylight-saving rules first, then the database.
  auto last = [&]() {
    // Reached only when no rule below has warned. Null and empty text both mean there is nothing
    // to show, and the result is 0 either way because a warning does not keep the dialog open.
    if (database_warning && !database_warning->empty()) warn(database_warning->c_str());
    return 0;
  };
  const bool north_america = is_usa_or_canada(rec.country);
  const bool war_time = rec.special_code == kWarTime;
  // Inside the window, a record already marked as war time satisfies the rule, and only the
  // database may still object.
  if (north_america && in_war_time_window(rec.birth_date)) {
    if (!war_time) {
      warn("WAR TIME May Apply For This Date--Please Check!");
      return 0;
    }
    return last();
  }
  // War time is questioned here for dates outside the window and also for every other country,
  // whatever the date.
  if (war_time) {
    warn("WAR TIME May Not Apply For This Date--Please Check!");
    return 0;
  }
  // Goes by whole months, April through October, so April 1, 1950 draws the warning when standard
  // time is chosen.
  if (rec.special_code == kStandardTime && rec.birth_date.year >= 1946 && north_america &&
      rec.birth_date.month >= 4 && rec.birth_date.month <= 10) {
    warn("DAYLIGHT SAVINGS TIME May Be In Effect For This Date--Please Check!");
    return 0;
  }
  return last();
}

int check_birth_date(const BIRTH_REC& rec) {
  return check_birth_date(rec, short_date_pattern());
}

}  // namespace velmo::chart
