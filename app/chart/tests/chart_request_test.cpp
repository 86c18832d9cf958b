// The text forms of a request's fields, and the checks every source of a request meets.
#include "app/chart/chart_request.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/chart/chart_json.h"

namespace velmo::chart {
namespace {

// Runs the text parsers for dates, times, zones, coordinates and clock entries over tables of good
// and bad input, then holds the check of a filled request against the JSON request parser. The
// table-driven tests compare the status first and look at parsed values only for accepted input,
// so they claim nothing about outputs after a refusal. The last test spoils a valid birth record
// case by case and sends the same record down both routes, expecting the same verdict and the same
// message.
TEST(ChartRequestText, Dates) {
  struct Case {
    const char* text;
    bool ok;
    // DATES initialises in month, day, year order, so 1990-01-15 is written {1, 15, 1990}.
    DATES want;
  } cases[] = {{"1990-01-15", true, {1, 15, 1990}}, {"1990-1-5", true, {1, 5, 1990}},
               {"1990/01/15", false, {}},           {"1990-01-15x", false, {}},
               {"19900-01-15", false, {}},          {"", false, {}}};
  for (const Case& c : cases) {
    DATES d{};
    EXPECT_EQ(parse_date_text(c.text, d), c.ok) << c.text;
    if (c.ok) {
      EXPECT_TRUE(d.year == c.want.year && d.month == c.want.month && d.day == c.want.day);
    }
  }
}

TEST(ChartRequestText, TimesZonesAndCoordinates) {
  TIM t{};
  EXPECT_TRUE(parse_time_text("10:30", t));
  EXPECT_EQ(t.second, 0);
  EXPECT_TRUE(parse_time_text("23:59:58", t));
  EXPECT_EQ(t.second, 58);
  EXPECT_FALSE(parse_time_text("10", t));
  // A colon after the minutes must be followed by seconds: 10:30 passes, 10:30: does not.
  EXPECT_FALSE(parse_time_text("10:30:", t));

  struct Zone {
    const char* text;
    ZoneTextError error;
    // The sign rests on the hours alone: -3:30 gives -3 and 30. An hour of 0 cannot carry a minus,
    // which is why -0:30 has an error of its own instead of coming back as 0 and 30.
    int hours, minutes;
  } zones[] = {
      {"5", ZoneTextError::kNone, 5, 0},         {"+5:30", ZoneTextError::kNone, 5, 30},
      {"-3:30", ZoneTextError::kNone, -3, 30},   {"-0:30", ZoneTextError::kEastUnderOneHour, 0, 0},
      {"5:60", ZoneTextError::kMalformed, 0, 0}, {"five", ZoneTextError::kMalformed, 0, 0}};
  for (const Zone& z : zones) {
    int h = 0, m = 0;
    EXPECT_EQ(parse_zone_text(z.text, h, m), z.error) << z.text;
    if (z.error == ZoneTextError::kNone) {
      EXPECT_EQ(h * 100 + m, z.hours * 100 + z.minutes) << z.text;
    }
  }

  DEG_MIN d{};
  // The caller passes the letters it allows, so one parser serves latitude and longitude. A
  // lower-case letter is accepted and comes back as a capital.
  EXPECT_TRUE(parse_coordinate_text("40n42", "NS", d));
  EXPECT_EQ(d.direction, 'N');
  EXPECT_TRUE(parse_coordinate_text("174W05", "EW", d));
  EXPECT_FALSE(parse_coordinate_text("40E42", "NS", d));
  EXPECT_FALSE(parse_coordinate_text("40N", "NS", d));
}

// These parsers report what was typed and do not limit it to real values: 25:99 is accepted as 25
// and 99, so a caller that needs a time of day has to check the ranges itself.
TEST(ChartRequestText, SessionEditorForms) {
  struct Clock {
    const char* text;
    bool ok;
    long hour, minute, second;
    // 0 when no half of the day is typed, 1 for AM, 2 for PM. The hour is not converted: 7:45 pm
    // stays 7 with half 2.
    int half;
  } clocks[] = {{"7:45", true, 7, 45, 0, 0},        {" 7:45 pm ", true, 7, 45, 0, 2},
                {"12:00:30AM", true, 12, 0, 30, 1}, {"25:99", true, 25, 99, 0, 0},
                {"745", false, 0, 0, 0, 0},         {"7:xx", false, 0, 0, 0, 0},
                {"7:45:", false, 0, 0, 0, 0},       {"", false, 0, 0, 0, 0}};
  for (const Clock& c : clocks) {
    auto t = parse_clock_text(c.text);
    ASSERT_EQ(t.has_value(), c.ok) << c.text;
    if (t) {
      EXPECT_EQ(t->hour * 10000 + t->minute * 100 + t->second,
                c.hour * 10000 + c.minute * 100 + c.second)
          << c.text;
      EXPECT_EQ(t->half, c.half) << c.text;
    }
  }
  struct Coordinate {
    const char* text;
    // kShape is expected where no allowed letter follows a short run of digits (40E43, N43,
    // 12345N1), kNumbers where the letter is in place but no number follows it (40N, 40Nx).
    CoordinateTextError error;
    long degrees, minutes;
    char direction;
  } coordinates[] = {{"40n43", CoordinateTextError::kNone, 40, 43, 'N'},
                     {" 123s7 ", CoordinateTextError::kNone, 123, 7, 'S'},
                     {"40N", CoordinateTextError::kNumbers, 0, 0, 0},
                     {"40Nx", CoordinateTextError::kNumbers, 0, 0, 0},
                     {"40E43", CoordinateTextError::kShape, 0, 0, 0},
                     {"12345N1", CoordinateTextError::kShape, 0, 0, 0},
                     {"N43", CoordinateTextError::kShape, 0, 0, 0}};
  for (const Coordinate& c : coordinates) {
    CoordinateText typed;
    EXPECT_EQ(parse_coordinate_parts(c.text, "NS", typed), c.error) << c.text;
    if (c.error == CoordinateTextError::kNone) {
      EXPECT_EQ(typed.degrees * 100 + typed.minutes, c.degrees * 100 + c.minutes) << c.text;
      EXPECT_EQ(typed.direction, c.direction) << c.text;
    }
  }
  EXPECT_EQ(parse_whole_text(" -12 "), -12);
  EXPECT_EQ(parse_whole_text("+"), std::nullopt);
  // Refused although 1234567890 would fit in 32 bits, so the limit is tighter than the integer
  // range.
  EXPECT_EQ(parse_whole_text("1234567890"), std::nullopt);
}

// A filled request meets the checks of the JSON request, with the same message.
TEST(ChartRequestChecks, SameMessagesAsTheJsonRequest) {
  // A valid request to start from, so that a refusal comes from what the case changed.
  auto base = [] {
    ChartRequest r;
    r.birth.birth_date = {1, 15, 1990};
    r.birth.birth_time = {10, 30, 0};
    r.birth.zone_hours = 5;
    r.birth.latitude = {40, 42, 'N'};
    r.birth.longitude = {74, 0, 'W'};
    return r;
  };
  // Copies the fields without checking them, so spoiled values reach the JSON parser as they are.
  // The direction becomes a one-letter string because the JSON library would store a plain char as
  // a number.
  auto as_json = [](const ChartRequest& r) {
    const BIRTH_REC& b = r.birth;
    return nlohmann::json{
        {"birth_date",
         {{"year", b.birth_date.year}, {"month", b.birth_date.month}, {"day", b.birth_date.day}}},
        {"birth_time",
         {{"hour", b.birth_time.hour},
          {"minute", b.birth_time.minute},
          {"second", b.birth_time.second}}},
        {"zone_hours", b.zone_hours},
        {"zone_minutes", b.zone_minutes},
        {"latitude",
         {{"degrees", b.latitude.degrees},
          {"minutes", b.latitude.minutes},
          {"direction", std::string(1, b.latitude.direction)}}},
        {"longitude",
         {{"degrees", b.longitude.degrees},
          {"minutes", b.longitude.minutes},
          {"direction", std::string(1, b.longitude.direction)}}}};
  };
  struct Case {
    const char* what;
    void (*spoil)(BIRTH_REC&);
  } cases[] = {
      {"ok", [](BIRTH_REC&) {}},
      {"year", [](BIRTH_REC& b) { b.birth_date.year = 1500; }},
      {"february 30",
       [](BIRTH_REC& b) {
         // Month 2 and day 30 are each within their own range; only the pair is impossible.
         b.birth_date = {2, 30, 1990};
       }},
      {"hour", [](BIRTH_REC& b) { b.birth_time.hour = 24; }},
      {"second", [](BIRTH_REC& b) { b.birth_time.second = 60; }},
      {"zone", [](BIRTH_REC& b) { b.zone_hours = 15; }},
      {"zone minutes", [](BIRTH_REC& b) { b.zone_minutes = -30; }},
      {"zone minutes east under an hour", [](BIRTH_REC& b) {
         // The hour is zeroed to try negative minutes on their own; the case before tries them
         // against an hour of 5.
         b.zone_hours = 0;
         b.zone_minutes = -9;
       }},
      {"zone minutes beyond an hour", [](BIRTH_REC& b) {
         b.zone_hours = 0;
         b.zone_minutes = -60;
       }},
      {"pole", [](BIRTH_REC& b) { b.latitude = {90, 1, 'N'}; }},
      {"letter", [](BIRTH_REC& b) { b.longitude.direction = 'N'; }},
      {"lower case", [](BIRTH_REC& b) { b.latitude.direction = 's'; }},
      {"longitude", [](BIRTH_REC& b) { b.longitude.degrees = 181; }},
  };
  for (const Case& c : cases) {
    ChartRequest r = base();
    c.spoil(r.birth);
    std::string from_json, checked;
    ChartRequest parsed;
    const bool json_ok = parse_chart_request(as_json(r), ChartDefaults{}, parsed, from_json);
    const bool ok = check_chart_request(r, checked);
    EXPECT_EQ(ok, json_ok) << c.what;
    // Compared for accepted requests too, so both routes must also leave the same text on success.
    EXPECT_EQ(checked, from_json) << c.what;
    if (ok) {
      // Read after the check has run: the letter left in r must be the one the parser stored,
      // which matters for the case that enters 's'.
      EXPECT_EQ(r.birth.latitude.direction, parsed.birth.latitude.direction) << c.what;
    }
  }
}

}  // namespace
}  // namespace velmo::chart
