// Calendar and Julian day: day counts from 1900 January 0.5 (JD 2415020.0) by the integer-part
// method (365.25 × year, 30.6001 × (month + 1)), Gregorian from 1582 October 16, and the checks
// and normalisation of dates, times and time zones.
#include <cmath>

#include "engine/checked_convert.h"
#include "engine/engine_math.h"
#include "engine/engine_state.h"
#include "engine/time_carry.h"
#include "engine/velmengn.h"

using velmo::engine::clamp16;
using velmo::engine::engine_state;
using velmo::engine::floor_to_wide;
using velmo::engine::trunc_to_wide;

namespace {

constexpr int kMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// ADJ_DATE limits the year to kFirstYear..kLastYear, while BAD_DATE uses only the lower bound, to
// choose how strictly the day is checked.
constexpr int kFirstYear = 1585;
constexpr int kLastYear = 2100;

bool is_leap_year(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Month 0 counts as December, which ADJ_DATE relies on when it steps back from January. The fold
// turns month 14 into 2, but the year is not moved along with it.
int days_in_month(int month, int year) {
  if (month < 1) month += 12;
  // Months further out only come from bad data; fold them so the table lookup stays in range.
  if (month < 1 || month > 12) month = static_cast<int>(((month - 1) % 12 + 12) % 12) + 1;
  if (month == 2) return is_leap_year(year) ? 29 : 28;
  return kMonthLength[month - 1];
}

double base_julian(int month, int day, int year) {
  int y = year, m = month;
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the end of the counted year.
  if (month < 3) {
    y = year - 1;
    m = month + 12;
  }
  if (year < 0) y += 1;  // there is no year 0
  double b = 0;
  if (y > 1582 || (y == 1582 && m > 10) || (y == 1582 && m == 10 && day > 15)) {
    int a = y / 100;
    b = 2 - a + a / 4;
  }
  // For negative y, taking off 0.75 before cutting toward zero gives the same whole number as
  // rounding down: y = -1 gives -366.
  double k = y >= 0 ? std::floor(365.25 * y) : std::trunc(365.25 * y - 0.75);
  return k - 694025 + b + day - 0.5 + std::floor(30.6001 * (m + 1));
}

// One wrap of the month into 1..12, carrying into the year.
void wrap_month(int& month, int& year) {
  if (month < 1) {
    year -= 1;
    month += 12;
  } else if (month > 12) {
    year += 1;
    month -= 12;
  }
}

}  // namespace

extern "C" double BASE_JULIAN_DATE(DATES* date) {
  return base_julian(date->month, date->day, date->year);
}

// The added 0.5 makes the hours count from noon, the form NOON_DATE returns: hour 0 of 1900
// January 1 gives 1.0 for epoch 1900.
extern "C" double JULIAN_DATE(DATES* date, int16_t hours, int16_t minutes, int16_t epoch) {
  double x = BASE_JULIAN_DATE(date) + hours / 24.0 + minutes / 1440.0 + 0.5;
  switch (epoch) {
    case -4713:
      return x + 2415020;
    case 0:
      return x + 694025;
    case 1900:
      return x;
    case 1980:
      return x - 29220;
    case 1989: {
      auto& s = engine_state();
      if (!s.epoch_1989_known) {
        s.epoch_1989_offset = base_julian(10, 1, 1989);
        s.epoch_1989_known = true;
      }
      return x - s.epoch_1989_offset;
    }
    default:
      // The count starts at midnight of January 1 here, so noon that day gives 0.5, whereas the
      // constant for 1980 makes that same noon 0.
      return x - base_julian(1, 1, epoch);
  }
}

extern "C" void JULIAN_CALC(DATES* date, int16_t hours, int16_t minutes, JULIAN* julian) {
  long double d = JULIAN_DATE(date, hours, minutes, 1900);
  julian->item[1] = d;
  julian->item[2] = d / 36525.0L;
  julian->item[3] = julian->item[2] * julian->item[2];
  julian->item[0] = d + 2415020.0L;
  julian->item[4] = julian->item[0] / 36525.0L;
  julian->item[5] = julian->item[4] * julian->item[4];
  long double e = JULIAN_DATE(date, hours, minutes, 1989);
  julian->item[6] = e;
  julian->item[7] = e / 36525.0L;
  julian->item[8] = julian->item[7] * julian->item[7];
}

// Rebuilds items 0 and 2 to 5 from item 1, so a caller changes item 1 first. Items 6 to 8, counted
// from the 1989 epoch, keep their earlier values.
extern "C" void JULIAN_UPDATE(JULIAN* julian) {
  double d = static_cast<double>(julian->item[1]);
  double t = d / 36525;
  julian->item[2] = t;
  julian->item[3] = velmo::engine::eng_pow(t, 2);
  double jd = d + 2415020;
  julian->item[0] = jd;
  double t2 = jd / 36525;
  julian->item[4] = t2;
  julian->item[5] = velmo::engine::eng_pow(t2, 2);
}

// Reads item 1 alone; adding 0.5 moves the day boundary from noon to midnight. Item 1 = 1.0 gives
// i = 1, f = 0.5, b = 13, k = 0, e = 429, g = 14, hence 1900 January 1, 12:00.
extern "C" void JULIAN_TO_DATE_TIM(JULIAN* julian, DATES* date, TIM* time) {
  double dd = static_cast<double>(julian->item[1]) + 0.5;
  double i = std::floor(dd);
  double f = dd - i;
  // A dd a hair below zero has floor -1, and the difference can round to exactly 1; it is then
  // taken as the start of the next day.
  if (f == 1) {
    f = 0;
    i += 1;
  }
  double b = i;
  if (i > -115860) {  // on or after 1582 October 15
    double a = std::floor(i / 36524.25 + 0.99835726) + 14;
    b = i + 1 + a - std::floor(a / 4);
  }
  double k = std::floor(b / 365.25 + 0.802601);
  double e = b - std::floor(365.25 * k + 0.750001) + 416;
  double g = std::floor(e / 30.6001);
  double day_f = e - std::floor(30.6001 * g) + f;
  double day = std::trunc(day_f);
  double frac = day_f - day;
  // g is the month plus one in a year that starts in March: 4 to 13 mean March to December, 14 and
  // 15 January and February. The last two fall in the next calendar year, hence k + 1900.
  double month = g < 13.5 ? g - 1 : g - 13;
  double year = month < 3 ? k + 1900 : k + 1899;

  double h = 24 * frac;
  long long hour = trunc_to_wide(h);
  double m = (h - static_cast<double>(hour)) * 60;
  long long minute = trunc_to_wide(m);
  long long second = trunc_to_wide((m - static_cast<double>(minute)) * 60);
  long long carry = velmo::engine::store_time(time, hour, minute, second);

  date->day = clamp16(trunc_to_wide(day) + carry);
  date->month = clamp16(trunc_to_wide(month));
  date->year = clamp16(trunc_to_wide(year));
  // Settles a day carried past the month's end, and also limits the year to 1585..2100; the result
  // that tells of the limit is not read here.
  ADJ_DATE(date);
}

extern "C" int16_t DAYS_TO_MONTH(int16_t month, int16_t year) {
  return static_cast<int16_t>(days_in_month(month, year));
}

// Returns 1 for a bad month and 2 for a bad day. The year itself is never refused; before 1585 any
// day from 1 to 31 passes, whatever the month.
extern "C" int16_t BAD_DATE(DATES* date) {
  if (date->month < 1 || date->month > 12) return 1;
  if (date->year < kFirstYear) return (date->day >= 1 && date->day <= 31) ? 0 : 2;
  return (date->day >= 1 && date->day <= days_in_month(date->month, date->year)) ? 0 : 2;
}

// Both limits are inclusive, so hour 0 and hour 24 (or 12) pass. Seconds are not checked.
extern "C" int16_t BAD_TIME(TIM* time, int16_t twenty_four) {
  int limit = twenty_four ? 24 : 12;
  if (time->hour < 0 || time->hour > limit) return 1;
  if (time->minute < 0 || time->minute > 59) return 2;
  return 0;
}

extern "C" int16_t ADJ_TIME(TIM* time) {
  long long days = velmo::engine::store_time(time, time->hour, time->minute, time->second);
  return static_cast<int16_t>(days);  // at most ±1366 from 16-bit fields
}

// Moves the day across at most one month end: March 0, 2000 becomes February 29, but January 70
// becomes February 39. A result of -1 means the year was limited, with month and day kept.
extern "C" int16_t ADJ_DATE(DATES* date) {
  int month = date->month, day = date->day, year = date->year;
  wrap_month(month, year);
  if (day < 1) {
    month -= 1;
    day += days_in_month(month, year);
  } else {
    int length = days_in_month(month, year);
    if (day > length) {
      day -= length;
      month += 1;
    }
  }
  // The day step can leave the month at 0 or 13, so a second wrap is needed.
  wrap_month(month, year);
  int16_t result = 0;
  if (year < kFirstYear) {
    year = kFirstYear;
    result = -1;
  } else if (year > kLastYear) {
    year = kLastYear;
    result = -1;
  }
  date->month = clamp16(month);
  date->day = clamp16(day);
  date->year = static_cast<int16_t>(year);
  return result;
}

extern "C" int16_t NOON_DATE(DATES* local_date, DATES* noon_date, TIM* noon_time, TIM* local_time,
                             int16_t zone_hours, int16_t zone_minutes) {
  *noon_date = *local_date;
  long long hour = local_time->hour + static_cast<long long>(zone_hours);
  long long minute = local_time->minute;
  // The zone minutes take the sign of the zone hours.
  if (zone_hours < 0)
    minute -= zone_minutes;
  else
    minute += zone_minutes;
  long long carry = velmo::engine::store_time(noon_time, hour, minute, local_time->second);
  noon_date->day = clamp16(noon_date->day + carry);
  ADJ_DATE(noon_date);
  // Before noon the time belongs to the noon of the day before. 3:00 with zone 5 gives 8:00, which
  // becomes hour 32 of the previous date and returns 20; noon_time keeps the 32.
  if (noon_time->hour < 12) {
    noon_date->day = clamp16(noon_date->day - 1LL);
    noon_time->hour = static_cast<int16_t>(noon_time->hour + 24);
    ADJ_DATE(noon_date);
  }
  return static_cast<int16_t>(noon_time->hour - 12);
}
