// Offsets of the time-zone database as the birth record's zone fields, and their texts.
#include "app/timezone/zone_fields.h"

#include "app/chart/birth_checks.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "app/db/time_zones.h"

namespace velmo::timezone {
namespace {

// Converts between offsets east of Greenwich and the birth record's fields, which count hours and
// minutes west, and writes both as text. time_kind classifies the clock in force; zone_fields_for
// turns that kind into a special code, looks for a listed zone that fits, and keeps the numbers of
// west_hours_minutes when none does. offset_minutes_of is the inverse of west_hours_minutes, so
// the two have to change together. The functions keep no state between calls.
bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Hours each special code puts the clock ahead of standard time.
constexpr int kCodeAheadHours[7] = {0, 1, 1, 2, 1, -1, 0};

}  // namespace

const char* time_kind_text(TimeKind kind) {
  switch (kind) {
    case TimeKind::kStandard:
      return "standard time";
    case TimeKind::kLocalMeanTime:
      return "local mean time";
    case TimeKind::kDaylight:
      return "daylight saving time";
    case TimeKind::kSummer:
      return "summer time";
    case TimeKind::kWar:
      return "war time";
    case TimeKind::kDoubleSummer:
      return "double summer time";
  }
  return "standard time";
}

// The order of the tests matters: local mean time wins over everything, then the size of the
// saving decides, and the letters are read only for a saving above zero and under two hours. EWT
// and EPT give war time, EDT gives daylight time, and CEST falls through to summer time.
TimeKind time_kind(int save_seconds, std::string_view abbreviation, std::string_view zone_name,
                   bool local_mean_time) {
  if (local_mean_time) return TimeKind::kLocalMeanTime;
  if (save_seconds <= 0) return TimeKind::kStandard;
  if (save_seconds >= 7200) return TimeKind::kDoubleSummer;
  // Some zones have a numeric abbreviation such as -02, which says nothing about the kind, so the
  // zone's name decides for those.
  const bool lettered =
      abbreviation.size() >= 3 && std::isalpha(static_cast<unsigned char>(abbreviation.front()));
  if (lettered && (ends_with(abbreviation, "WT") || ends_with(abbreviation, "PT")))
    return TimeKind::kWar;
  if (lettered && ends_with(abbreviation, "DT")) return TimeKind::kDaylight;
  if (!lettered && zone_name.rfind("America/", 0) == 0) return TimeKind::kDaylight;
  return TimeKind::kSummer;
}

// Rounds halves away from zero by working on the magnitude, so east and west behave alike: 561
// gives 591 / 60 = 9, and -561 gives -9.
int round_to_minutes(int seconds) {
  const int magnitude = (std::abs(seconds) + 30) / 60;
  return seconds < 0 ? -magnitude : magnitude;
}

ZoneFields zone_fields_for(int offset_minutes, int standard_minutes, TimeKind kind, bool australia,
                           bool exact_minutes) {
  ZoneFields f;
  const int save = offset_minutes - standard_minutes;
  switch (kind) {
    case TimeKind::kWar:
      f.special_code = kWarTime;
      break;
    case TimeKind::kDaylight:
      f.special_code = kDaylightSavings;
      break;
    case TimeKind::kSummer:
      f.special_code = kSummerTime;
      break;
    case TimeKind::kDoubleSummer:
      f.special_code = kDoubleBritishSummer;
      break;
    default:
      f.special_code = kStandardTime;
      break;
  }
  // A zone of the list fits when its special code moves the clock by the database's saving.
  int zone = db::kZoneOther;
  // Without this test a listed zone could be chosen whose code gives another clock time. Summer
  // time passes with a saving of 60 minutes; a saving of 30 does not, and the fields then keep
  // "Other" with the true offset.
  if (exact_minutes && save == kCodeAheadHours[f.special_code] * 60) {
    switch (standard_minutes) {
      case 480:  // W. Australia in Australia, China elsewhere
        zone = australia ? 17 : 11;
        break;
      case 600:  // only Australia has a UTC+10 entry
        zone = australia ? 15 : db::kZoneOther;
        break;
      default:
        for (int i = 0; i < db::kZoneOther; ++i) {
          // These three entries are chosen by the cases above, where the offset alone does not
          // decide.
          if (i == 11 || i == 15 || i == 17) continue;
          const auto o = db::standard_offset(i);
          // The first entry with the same standard offset is taken, so the order of the list
          // decides between equal ones.
          if (offset_minutes_of(o->hours, o->minutes) == standard_minutes) {
            zone = i;
            break;
          }
        }
    }
  }
  f.zone_index = static_cast<std::int16_t>(zone);
  west_hours_minutes(offset_minutes, f.zone_hours, f.zone_minutes);
  if (zone != db::kZoneOther) {
    // The list gives these numbers itself; they are the same by construction.
    const auto o = db::gmt_offset(zone, f.special_code);
    f.zone_hours = o->hours;
    f.zone_minutes = o->minutes;
  }
  return f;
}

// Splits the offset so that the sign is stored once. East 330 is west -330, which gives -5 hours
// and a remainder of -30, stored as 30. East 9 gives 0 hours, so the minutes stay -9.
void west_hours_minutes(int offset_minutes, std::int16_t& hours, std::int16_t& minutes) {
  const int west = -offset_minutes;
  const int h = west / 60;  // toward zero
  const int m = west - h * 60;
  hours = static_cast<std::int16_t>(h);
  minutes = static_cast<std::int16_t>(h != 0 ? std::abs(m) : m);
}

int offset_minutes_of(int zone_hours, int zone_minutes) {
  // With negative hours the minutes are subtracted, to move further from zero: -5 and 30 give
  // -330, or 330 east. With zero hours the minutes are added with their own sign, so 0 and -9 give
  // 9 east.
  const int west = zone_hours < 0 ? zone_hours * 60 - zone_minutes : zone_hours * 60 + zone_minutes;
  return -west;
}

std::string utc_offset_text(int offset_seconds) {
  // The parts are taken from the magnitude and the sign is written apart, so -12600 reads
  // UTC-03:30, and an offset under an hour still shows its sign.
  const int a = std::abs(offset_seconds);
  char text[32];
  if (a % 60 != 0)
    std::snprintf(text, sizeof text, "UTC%c%02d:%02d:%02d", offset_seconds < 0 ? '-' : '+',
                  a / 3600, a / 60 % 60, a % 60);
  else
    std::snprintf(text, sizeof text, "UTC%c%02d:%02d", offset_seconds < 0 ? '-' : '+', a / 3600,
                  a / 60 % 60);
  return text;
}

std::string west_offset_text(int zone_hours, int zone_minutes) {
  const int east = offset_minutes_of(zone_hours, zone_minutes);
  const int west = -east;
  const int a = std::abs(west);
  char text[32];
  // Whole hours print as a bare number, and zero as 0 without a sign.
  if (a % 60 == 0)
    std::snprintf(text, sizeof text, "%d", west / 60);
  else
    std::snprintf(text, sizeof text, "%s%d:%02d", west < 0 ? "-" : "", a / 60, a % 60);
  return text;
}

// Returns minutes east. On failure the error quotes the whole text as it was given, prefix
// included; on success the error is left as it was.
std::optional<int> parse_utc_offset(std::string_view text, std::string& error) {
  std::string_view s = text;
  if (s.size() >= 3 && (s.substr(0, 3) == "UTC" || s.substr(0, 3) == "utc" ||
                        s.substr(0, 3) == "GMT" || s.substr(0, 3) == "gmt"))
    s.remove_prefix(3);
  auto bad = [&]() -> std::optional<int> {
    error = "\"" + std::string(text) +
            "\" is not a UTC offset: write the sign, hours and minutes east of Greenwich, for "
            "example +02:00, -05:00 or +05:30";
    return std::nullopt;
  };
  if (s.empty() || (s[0] != '+' && s[0] != '-')) return bad();
  const bool negative = s[0] == '-';
  s.remove_prefix(1);
  std::string digits;
  int hours = -1, minutes = 0;
  const std::size_t colon = s.find(':');
  // Takes one or two digits and nothing else, so an empty part, letters or a third digit fail.
  // That is why +545 is refused while +0545 is read as 5:45.
  auto number = [](std::string_view d, int& v) {
    if (d.empty() || d.size() > 2) return false;
    v = 0;
    for (char c : d) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
      v = v * 10 + (c - '0');
    }
    return true;
  };
  if (colon != std::string_view::npos) {
    // The part after the first colon has to be exactly two characters, which refuses both +02:0
    // and +2:30:00.
    if (!number(s.substr(0, colon), hours) || s.size() - colon - 1 != 2 ||
        !number(s.substr(colon + 1), minutes))
      return bad();
  } else if (s.size() == 4) {
    if (!number(s.substr(0, 2), hours) || !number(s.substr(2), minutes)) return bad();
  } else if (!number(s, hours)) {
    return bad();
  }
  if (minutes > 59) return bad();
  const int total = hours * 60 + minutes;
  // The limit applies to the magnitude in either direction, and 14:00 itself, 840 minutes, is
  // still accepted.
  if (total > 14 * 60) {
    error = "\"" + std::string(text) + "\": no place keeps a clock more than 14 hours from UTC";
    return std::nullopt;
  }
  return negative ? -total : total;
}

std::string date_text(const DATES& date) {
  // The one short-date pattern of reports and wheels, so that a message names a date as they do.
  return chart::format_pattern_date(chart::short_date_pattern(), date);
}

// Seconds are left out when they are zero, so an ordinary entry reads 02:30.
std::string clock_text(int hour, int minute, int second) {
  char text[16];
  if (second != 0)
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
  else
    std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
  return text;
}

}  // namespace velmo::timezone
