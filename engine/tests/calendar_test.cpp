// Calendar and Julian day: day counts, epochs, the inverse conversion, date and time checks and
// normalisation, and the move from local time to Greenwich time after noon.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/velmengn.h"

namespace {

// The arguments run year, month, day, while DATES is filled month, day, year. The casts are needed
// because a braced list does not narrow an int to int16_t by itself.
DATES date(int year, int month, int day) {
  return DATES{static_cast<int16_t>(month), static_cast<int16_t>(day), static_cast<int16_t>(year)};
}

// Seconds default to 0. Fields are not checked here, so the tests can build times such as
// -1:-30:-30 on purpose.
TIM tim(int h, int m, int s = 0) {
  return TIM{static_cast<int16_t>(h), static_cast<int16_t>(m), static_cast<int16_t>(s)};
}

::testing::AssertionResult same_date(const DATES& d, int year, int month, int day) {
  // An AssertionResult rather than a bool lets EXPECT_TRUE print the wanted and the actual date
  // when they differ.
  if (d.year == year && d.month == month && d.day == day) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected " << year << "-" << month << "-" << day
                                       << ", got " << d.year << "-" << d.month << "-" << d.day;
}

::testing::AssertionResult same_time(const TIM& t, int h, int m, int s) {
  if (t.hour == h && t.minute == m && t.second == s) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected " << h << ":" << m << ":" << s << ", got "
                                       << t.hour << ":" << t.minute << ":" << t.second;
}

// Julian Days of 0h from Meeus, Astronomical Algorithms (2nd ed.), chapter 7, exact.
TEST(BaseJulianDate, DayCountsAcrossTheCalendarReform) {
  struct Case {
    int year, month, day;
    double julian_day;
  } const cases[] = {
      {1900, 1, 1, 2415020.5},   {2000, 1, 1, 2451544.5},
      {1582, 10, 4, 2299159.5},   // last Julian day
      {1582, 10, 15, 2299170.5},  // still counted in Julian reckoning here
      {1582, 10, 16, 2299161.5},  // first Gregorian day counted
      {1957, 10, 4, 2436115.5},  {1988, 1, 27, 2447187.5},
      {1600, 12, 31, 2305812.5}, {837, 4, 10, 2026871.5},
      {-1, 3, 1, 1721117.5},  // 1 BC: there is no year 0
      {-4713, 1, 1, -0.5},    // JD 0 is noon of this day
  };
  for (const Case& c : cases) {
    // BASE_JULIAN_DATE counts days from JD 2415020, so adding that number back gives the table's
    // Julian Day. Whole and half days are exact in binary, which is why plain equality is enough.
    // Note that the count is not monotonic over the reform: from 15 to 16 October 1582 it drops by
    // nine days, 2299170.5 to 2299161.5.
    DATES d = date(c.year, c.month, c.day);
    EXPECT_EQ(BASE_JULIAN_DATE(&d) + 2415020, c.julian_day)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

// The hours and minutes passed in are counted from noon of the date, not from midnight. 1990 March
// 1 with 6:36 is therefore 18:36 of that day: 31 + 28 = 59 whole days since January 1, 0h, plus
// 18.6 / 24.
TEST(JulianDate, EpochsCountFromTheirOwnOrigins) {
  struct Case {
    DATES date;
    int hours, minutes, epoch;
    double value;
  } const cases[] = {
      {date(1899, 12, 31), 0, 0, 1900, 0.0},       // noon of that day
      {date(2000, 1, 1), 0, 0, -4713, 2451545.0},  // J2000.0
      {date(2000, 1, 1), 0, 0, 0, 2451545.0 - 1720995.0},
      {date(1980, 1, 1), 0, 0, 1980, 0.0},     // JD 2444240.0
      {date(1989, 9, 30), 12, 0, 1989, 0.0},   // 1989 October 1, 0h
      {date(1989, 12, 31), 12, 0, 1990, 0.0},  // days from 1990 January 1, 0h
      {date(1990, 3, 1), 6, 36, 1990, 59.0 + 18.6 / 24},
      {date(1900, 1, 1), 18, 0, 1900, 1.75},
  };
  for (const Case& c : cases) {
    DATES d = c.date;
    // Fractions such as 18.6 / 24 have no exact binary form, so a tolerance is used; 1e-9 day is
    // about a tenth of a millisecond.
    EXPECT_NEAR(JULIAN_DATE(&d, static_cast<int16_t>(c.hours), static_cast<int16_t>(c.minutes),
                            static_cast<int16_t>(c.epoch)),
                c.value, 1e-9)
        << "epoch " << c.epoch;
  }
}

// Twelve hours after noon of 1989 September 30 is October 1, 0h, JD 2447800.5, the origin of item
// 6, so items 6 and 7 must be exactly zero. Item 1 counts from JD 2415020: 2447800.5 - 2415020 =
// 32780.5.
TEST(JulianCalc, FillsAllNineItemsIn80Bits) {
  DATES d = date(1989, 9, 30);
  JULIAN j;
  JULIAN_CALC(&d, 12, 0, &j);
  EXPECT_EQ(j.item[6], 0.0L);
  EXPECT_EQ(j.item[7], 0.0L);
  EXPECT_EQ(j.item[0], 2447800.5L);
  EXPECT_EQ(j.item[1], 32780.5L);
  // This quotient does not end in binary, so passing it through a 64-bit double would drop its low
  // bits and break the equality. The long double literals keep the expected side at full width
  // too.
  EXPECT_EQ(j.item[2], 32780.5L / 36525);
  EXPECT_EQ(j.item[3], j.item[2] * j.item[2]);
  EXPECT_EQ(j.item[4], 2447800.5L / 36525);
  EXPECT_EQ(j.item[5], j.item[4] * j.item[4]);

  // Noon of 2000 January 1 is exactly 36525 days after JD 2415020, one Julian century, so item 2
  // comes out as 1 with no rounding.
  d = date(2000, 1, 1);
  JULIAN_CALC(&d, 0, 0, &j);
  EXPECT_EQ(j.item[1], 36525.0L);
  EXPECT_EQ(j.item[2], 1.0L);
  EXPECT_EQ(j.item[6], 2451545.0L - 2447800.5L);
  EXPECT_EQ(j.item[8], j.item[7] * j.item[7]);
}

TEST(JulianUpdate, RecomputesFromItemOneAndLeavesThe1989Items) {
  JULIAN j{};
  // Each item starts at -7, a value the update would not produce here, so an item it leaves alone
  // can be told from one it rewrites. Item 1 is the only real input.
  for (int i = 0; i < 9; ++i) j.item[i] = -7;
  j.item[1] = 36525;
  JULIAN_UPDATE(&j);
  EXPECT_EQ(j.item[0], 2451545.0L);
  EXPECT_EQ(j.item[2], 1.0L);
  EXPECT_EQ(j.item[3], 1.0L);
  EXPECT_DOUBLE_EQ(static_cast<double>(j.item[4]), 2451545.0 / 36525);
  EXPECT_DOUBLE_EQ(static_cast<double>(j.item[5]), std::pow(2451545.0 / 36525, 2));
  for (int i = 6; i < 9; ++i) EXPECT_EQ(j.item[i], -7.0L) << i;
}

TEST(JulianToDateTim, ConvertsDayCountsBeforeAndAfter1900) {
  struct Case {
    long double d;
    int year, month, day, h, m, s;
  } const cases[] = {
      {32887.25L, 1990, 1, 15, 18, 0, 0}, {-36523.0L, 1800, 1, 1, 12, 0, 0},
      {0.0L, 1899, 12, 31, 12, 0, 0},     {-0.5L, 1899, 12, 31, 0, 0, 0},
      {36524.5L, 2000, 1, 1, 0, 0, 0},    {36583.75L, 2000, 2, 29, 6, 0, 0},  // the leap day
  };
  for (const Case& c : cases) {
    JULIAN j{};
    j.item[1] = c.d;
    DATES d;
    TIM t;
    JULIAN_TO_DATE_TIM(&j, &d, &t);
    EXPECT_TRUE(same_date(d, c.year, c.month, c.day)) << "d = " << static_cast<double>(c.d);
    EXPECT_TRUE(same_time(t, c.h, c.m, c.s)) << "d = " << static_cast<double>(c.d);
  }
}

// Every date of the supported range, at a time after noon, comes back from its day count.
TEST(JulianToDateTim, InvertsJulianCalcOverTheSupportedYears) {
  // Steps of three years still meet leap and common years, and both kinds of century year: 1600
  // has a leap day and 1900 has none.
  for (int year = 1585; year <= 2100; year += 3) {
    for (int month = 1; month <= 12; ++month) {
      for (int day :
           {1, 15, int{DAYS_TO_MONTH(static_cast<int16_t>(month), static_cast<int16_t>(year))}}) {
        DATES in = date(year, month, day);
        JULIAN j;
        // An evening time keeps the result well away from midnight, so the second that may be lost
        // to rounding cannot move the date.
        JULIAN_CALC(&in, 7, 45, &j);  // 19:45 Greenwich
        DATES out;
        TIM t;
        JULIAN_TO_DATE_TIM(&j, &out, &t);
        ASSERT_TRUE(same_date(out, year, month, day));
        // Whole minutes of a day count in reals may come out a second short.
        ASSERT_TRUE(t.hour == 19 && (t.minute == 45 || (t.minute == 44 && t.second == 59)))
            << year << "-" << month << "-" << day << " " << t.hour << ":" << t.minute << ":"
            << t.second;
      }
    }
  }
}

// NaN compares false with every number, so a limit check that asks only "too small or too large"
// lets it through. The finite values lie far outside the years too: 1e7 days is over 27,000 years.
TEST(JulianToDateTim, BadDayCountsStayInBounds) {
  for (long double v : {1e300L, -1e300L, static_cast<long double>(NAN), 1e7L, -1e7L}) {
    JULIAN j{};
    j.item[1] = v;
    DATES d;
    TIM t;
    JULIAN_TO_DATE_TIM(&j, &d, &t);
    EXPECT_TRUE(d.year >= 1585 && d.year <= 2100);
    EXPECT_TRUE(t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59);
  }
}

// Months at or below zero belong to the year before: 0 is December with 31 days and -10 is
// February with 28. Negative years go by the number as written, so -4 divides by four and gets 29
// days while -1 gets 28.
TEST(DaysToMonth, LengthsWithTheGregorianLeapRule) {
  struct Case {
    int month, year, days;
  } const cases[] = {{2, 1900, 28},   {2, 2000, 29}, {2, 1996, 29},  {2, 1997, 28}, {0, 1990, 31},
                     {-10, 1990, 28}, {4, 1990, 30}, {12, 1990, 31}, {2, -4, 29},   {2, -1, 28}};
  for (const Case& c : cases)
    EXPECT_EQ(DAYS_TO_MONTH(static_cast<int16_t>(c.month), static_cast<int16_t>(c.year)), c.days)
        << c.month << "/" << c.year;
  // Months no caller produces stay within the table.
  for (int month : {-32768, -12, 13, 40, 32767}) {
    int days = DAYS_TO_MONTH(static_cast<int16_t>(month), 1990);
    EXPECT_TRUE(days >= 28 && days <= 31) << month;
  }
}

// The result is 0 for a good date, 1 for a bad month and 2 for a bad day. Before 1585 the day is
// not held to the month's length: 1500 February 30 passes, and 32 is refused.
TEST(BadDate, MonthsDaysAndTheYearsBefore1585) {
  struct Case {
    DATES d;
    int result;
  } const cases[] = {
      {date(1900, 2, 29), 2}, {date(2000, 2, 29), 0},  {date(1500, 2, 29), 0},
      {date(1500, 2, 30), 0}, {date(1500, 2, 32), 2},  {date(1990, 13, 1), 1},
      {date(1990, 0, 1), 1},  {date(1990, 4, 31), 2},  {date(1990, 4, 30), 0},
      {date(1990, 1, 0), 2},  {date(1585, 12, 31), 0},
  };
  for (const Case& c : cases) {
    DATES d = c.d;
    EXPECT_EQ(BAD_DATE(&d), c.result) << d.year << "-" << d.month << "-" << d.day;
  }
}

// The result is 1 for a bad hour and 2 for a bad minute. The upper hour limit is inclusive, 24 or
// 12 according to the flag, so 24:00 passes on the 24-hour clock and 13:00 fails on the other.
TEST(BadTime, HourLimitDependsOnTheClock) {
  struct Case {
    TIM t;
    int twenty_four, result;
  } const cases[] = {
      {tim(24, 0), 1, 0},  {tim(12, 30), 0, 0}, {tim(13, 0), 0, 1},
      {tim(10, 60), 0, 2}, {tim(10, 60), 1, 2}, {tim(-1, 0), 1, 1},
      {tim(25, 0), 1, 1},  {tim(0, -1), 1, 2},  {tim(3, 0, 99), 1, 0},  // the second is not checked
  };
  for (const Case& c : cases) {
    TIM t = c.t;
    EXPECT_EQ(BAD_TIME(&t, static_cast<int16_t>(c.twenty_four)), c.result)
        << t.hour << ":" << t.minute;
  }
}

// Carries run from seconds to minutes to hours to days, and the days are returned. For -1:-30:-30,
// -30 s becomes 30 and carries -1; -31 min becomes 29 and carries -1; -2 h becomes 22, one day
// back. In the last case 32767 + 546 = 33313 minutes exceeds int16_t, so the sums need a wider
// type.
TEST(AdjTime, CarriesWithFloorDivision) {
  struct Case {
    TIM in;
    int h, m, s, days;
  } const cases[] = {
      {tim(-1, -30, -30), 22, 29, 30, -1}, {tim(23, 59, 61), 0, 0, 1, 1},
      {tim(32, 0, 0), 8, 0, 0, 1},         {tim(-49, 0, 0), 23, 0, 0, -3},
      {tim(12, 0, 0), 12, 0, 0, 0},        {tim(32767, 32767, 32767), 10, 13, 7, 1388},
  };
  for (const Case& c : cases) {
    TIM t = c.in;
    EXPECT_EQ(ADJ_TIME(&t), c.days);
    EXPECT_TRUE(same_time(t, c.h, c.m, c.s));
  }
}

// A year outside 1585 to 2100 is clamped and reported with -1. The clamp touches the year alone:
// 2100 December 32 first becomes 2101 January 1, then 2100 January 1.
TEST(AdjDate, OneNormalisingStepAndTheYearClamp) {
  struct Case {
    DATES in;
    int year, month, day, result;
  } const cases[] = {
      {date(1999, 13, 1), 2000, 1, 1, 0},  {date(2000, 3, 0), 2000, 2, 29, 0},
      {date(1999, 3, 0), 1999, 2, 28, 0},  {date(1990, 1, 0), 1989, 12, 31, 0},
      {date(1990, 12, 32), 1991, 1, 1, 0}, {date(1990, 0, 15), 1989, 12, 15, 0},
      {date(1500, 1, 1), 1585, 1, 1, -1},  {date(2100, 12, 32), 2100, 1, 1, -1},
      {date(1990, 2, 40), 1990, 3, 12, 0},  // only one month nearer
  };
  for (const Case& c : cases) {
    DATES d = c.in;
    EXPECT_EQ(ADJ_DATE(&d), c.result);
    EXPECT_TRUE(same_date(d, c.year, c.month, c.day));
  }
}

// With the year at INT16_MAX, month 13 carries into a year that int16_t cannot hold, so the clamp
// has to act on the wider value.
TEST(AdjDate, ExtremeFieldsStayInBounds) {
  for (int month : {INT16_MIN, -13, 0, 13, 25, INT16_MAX}) {
    for (int day : {INT16_MIN, -40, 0, 32, INT16_MAX}) {
      for (int year : {INT16_MIN, 0, 1990, INT16_MAX}) {
        DATES d = date(year, month, day);
        ADJ_DATE(&d);
        EXPECT_TRUE(d.year >= 1585 && d.year <= 2100);
      }
    }
  }
}

// The zone is added to local time, and the hour then runs from 12 to 35 on the date of the
// preceding noon; the return value is that hour less 12. For 3:00 with zone 5, Greenwich has 8:00,
// before noon, so the date steps back to December 31, the hour becomes 8 + 24 = 32 and the result
// is 20.
TEST(NoonDate, GreenwichTimeCountedFromThePrecedingNoon) {
  struct Case {
    DATES local;
    TIM time;
    int zone_h, zone_m;
    int year, month, day, noon_h, noon_m, result;
  } const cases[] = {
      {date(1990, 1, 1), tim(10, 30), 5, 0, 1990, 1, 1, 15, 30, 3},
      {date(1990, 1, 1), tim(3, 0), 5, 0, 1989, 12, 31, 32, 0, 20},
      {date(1990, 1, 1), tim(10, 0), -3, 30, 1989, 12, 31, 30, 30, 18},  // subtracts 3:30
      {date(1990, 1, 1), tim(12, 0), 0, 30, 1990, 1, 1, 12, 30, 0},      // adds 0:30
      {date(1990, 1, 1), tim(11, 59), 0, 0, 1989, 12, 31, 35, 59, 23},
      {date(2000, 3, 1), tim(3, 0), 2, 0, 2000, 2, 29, 29, 0, 17},  // back to the leap day
      {date(2000, 12, 31), tim(20, 0), 6, 0, 2000, 12, 31, 26, 0, 14},
      {date(1990, 3, 1), tim(1, 0), -8, 0, 1990, 2, 28, 17, 0, 5},
  };
  for (const Case& c : cases) {
    DATES local = c.local, noon;
    TIM time = c.time, noon_time;
    int r = NOON_DATE(&local, &noon, &noon_time, &time, static_cast<int16_t>(c.zone_h),
                      static_cast<int16_t>(c.zone_m));
    EXPECT_EQ(r, c.result) << c.time.hour << ":" << c.time.minute << " zone " << c.zone_h;
    EXPECT_TRUE(same_date(noon, c.year, c.month, c.day));
    EXPECT_TRUE(same_time(noon_time, c.noon_h, c.noon_m, 0));
  }
}

// Hour and zone at INT16_MAX add up to 65534, beyond int16_t, and move the date by years. The
// hours after noon must still come out between 0 and 23.
TEST(NoonDate, ExtremeZonesStayInBounds) {
  for (int zone : {INT16_MIN, -25, 25, INT16_MAX}) {
    DATES local = date(1990, 6, 15), noon;
    TIM time = tim(INT16_MAX, INT16_MIN), noon_time;
    int r = NOON_DATE(&local, &noon, &noon_time, &time, static_cast<int16_t>(zone),
                      static_cast<int16_t>(zone));
    EXPECT_TRUE(r >= 0 && r <= 23) << zone;
    EXPECT_TRUE(noon.year >= 1585 && noon.year <= 2100);
  }
}

}  // namespace
