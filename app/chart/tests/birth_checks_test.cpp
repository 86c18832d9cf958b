// The birth-date check: invalid dates with their suggestion, the war-time window and the
// daylight-saving warning for the USA and Canada, and the short-date pattern.
#include "app/chart/birth_checks.h"

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::chart {
namespace {

// Feeds a table of dates, countries and special codes through check_birth_date and compares the
// returned code and the recorded message box with exact expected texts. The pattern is passed in
// explicitly there, so those cases do not depend on the settings file. The later tests call the
// country comparison and the date formatting directly, and the last one writes the settings file
// to drive the one-argument check_birth_date. Box counts are compared too, so the shared message
// recorder has to be empty when a test starts.
constexpr const char* kWarApplies = "WAR TIME May Apply For This Date--Please Check!";
constexpr const char* kWarNot = "WAR TIME May Not Apply For This Date--Please Check!";
constexpr const char* kDaylight =
    "DAYLIGHT SAVINGS TIME May Be In Effect For This Date--Please Check!";

struct DateCase {
  const char* what;
  DATES date;
  const char* country;
  int special_code;
  // 108 in the rows with an invalid date. It is 0 for a valid one even when a warning box appears,
  // so a warning does not refuse the date.
  int result;
  const char* caption;  // "" when no box is shown
  const char* text;
};

class BirthDateCheck : public ::testing::TestWithParam<DateCase> {};

TEST_P(BirthDateCheck, GivesTheResultAndAtMostOneMessage) {
  const DateCase& c = GetParam();
  BIRTH_REC rec;
  rec.birth_date = c.date;
  rec.country = c.country;
  rec.special_code = static_cast<std::int16_t>(c.special_code);
  EXPECT_EQ(check_birth_date(rec, "M/d/yy"), c.result);
  const auto& boxes = testing::recorded_messages().messages;
  if (std::string(c.caption).empty()) {
    // gtest evaluates the streamed part only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
  } else {
    // ASSERT rather than EXPECT, because indexing boxes[0] below needs the box to exist.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, c.caption);
    EXPECT_EQ(boxes[0].text, c.text);
  }
}

// The rows sit on both sides of each limit: 2/8/1942 is silent and 2/9/1942 warns, 9/30/1945 warns
// and 10/1/1945 is silent. For daylight saving, 10/31/1950 warns while 3/31 and 11/1 do not.
// Special code 1 silences the war-time warning in 1943 for the USA but brings up the opposite one
// for France or for 1946, and codes 2 and 4 silence the daylight-saving warning.
INSTANTIATE_TEST_SUITE_P(
    Cases, BirthDateCheck,
    ::testing::Values(
        DateCase{"February 30",
                 {2, 30, 1990},
                 "USA",
                 0,
                 108,
                 "ERROR!!",
                 "This Is Not a Valid Date! Try 2/28/1990."},
        DateCase{"February 30 of a leap year",
                 {2, 30, 1992},
                 "France",
                 0,
                 108,
                 "ERROR!!",
                 "This Is Not a Valid Date! Try 2/28/1992."},
        DateCase{"April 31",
                 {4, 31, 1990},
                 "France",
                 0,
                 108,
                 "ERROR!!",
                 "This Is Not a Valid Date! Try 4/30/1990."},
        DateCase{"month 13",
                 {13, 5, 1990},
                 "France",
                 0,
                 108,
                 "ERROR!!",
                 "This Is Not a Valid Date! Try 13/4/1990."},
        DateCase{"before 1585 any day 1..31", {2, 31, 1200}, "France", 0, 0, "", ""},
        DateCase{"1942-02-08 USA", {2, 8, 1942}, "USA", 0, 0, "", ""},
        DateCase{"1942-02-09 USA", {2, 9, 1942}, "USA", 0, 0, "Warning", kWarApplies},
        DateCase{"1945-09-30 Canada", {9, 30, 1945}, "Canada", 0, 0, "Warning", kWarApplies},
        DateCase{"1945-10-01 Canada", {10, 1, 1945}, "Canada", 0, 0, "", ""},
        DateCase{"1918 whole year", {12, 31, 1918}, "usa", 2, 0, "Warning", kWarApplies},
        DateCase{"1943-06-01 USA war time", {6, 1, 1943}, "USA", 1, 0, "", ""},
        DateCase{"1943-06-01 France war time", {6, 1, 1943}, "France", 1, 0, "Warning", kWarNot},
        DateCase{"1946-01-15 USA war time", {1, 15, 1946}, "USA", 1, 0, "Warning", kWarNot},
        DateCase{"1950-07-04 usa", {7, 4, 1950}, "usa", 0, 0, "Warning", kDaylight},
        DateCase{"1950-07-04 daylight savings", {7, 4, 1950}, "usa", 2, 0, "", ""},
        DateCase{"1950-07-04 summer time", {7, 4, 1950}, "USA", 4, 0, "", ""},
        DateCase{"1950-10-31", {10, 31, 1950}, "CANADA", 0, 0, "Warning", kDaylight},
        DateCase{"1950-11-01", {11, 1, 1950}, "USA", 0, 0, "", ""},
        DateCase{"1950-03-31", {3, 31, 1950}, "USA", 0, 0, "", ""},
        DateCase{"1950-07-04 elsewhere", {7, 4, 1950}, "United States", 0, 0, "", ""}),
    [](const auto& info) {
      std::string n = info.param.what;
      // gtest accepts only letters, digits and underscores in a parameterized test name, so
      // "1950-07-04 usa" becomes "1950_07_04_usa". Names must also stay unique, so two rows may
      // not differ in punctuation alone.
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(BirthChecks, CountryIsComparedLetterByLetterWithoutCase) {
  for (const char* yes : {"USA", "usa", "uSa", "Canada", "CANADA", "canada"})
    EXPECT_TRUE(is_usa_or_canada(yes)) << yes;
  for (const char* no :
       {"", "US", "U.S.A.", "USA ", " usa", "United States", "Canad\xE1", "Canadas"})
    EXPECT_FALSE(is_usa_or_canada(no)) << no;
}

TEST(BirthChecks, ShortDatePatterns) {
  const DATES d{2, 8, 1990};
  // A single letter gives an unpadded number and a doubled one pads to two digits. The year has
  // four digits even for "yy" or "y".
  EXPECT_EQ(format_pattern_date("M/d/yy", d), "2/8/1990");
  EXPECT_EQ(format_pattern_date("dd.MM.yyyy", d), "08.02.1990");
  EXPECT_EQ(format_pattern_date("y-MM-dd", d), "1990-02-08");
  EXPECT_EQ(format_pattern_date("", d), "");
  // The year is padded with zeros to four digits, so 850 becomes 0850.
  EXPECT_EQ(format_pattern_date("M/d/yy", {12, 25, 850}), "12/25/0850");
}

TEST(BirthChecks, PatternComesFromTheIntlSettingsCutTo12Characters) {
  // Must run before the file is written below, since it checks the pattern used when the settings
  // name none.
  EXPECT_EQ(short_date_pattern(), "M/d/yy");
  ASSERT_TRUE(platform::write_file_atomic(platform::settings_file_path(),
                                          "[intl]\nsShortDate=dd.MM.yyyy  (long comment)\n"));
  // The first 12 characters are the ten of dd.MM.yyyy and the two blanks after it; the blanks are
  // kept, which is why they also appear before the full stop in the message below.
  EXPECT_EQ(short_date_pattern(), "dd.MM.yyyy  ");
  BIRTH_REC rec;
  rec.birth_date = {2, 30, 1990};
  EXPECT_EQ(check_birth_date(rec), kDayFieldControl);
  ASSERT_EQ(testing::recorded_messages().messages.size(), 1u);
  EXPECT_EQ(testing::recorded_messages().messages[0].text,
            "This Is Not a Valid Date! Try 28.02.1990  .");
  // Empties the file again, so that a later test in the same process does not pick up this
  // pattern.
  ASSERT_TRUE(platform::write_file_atomic(platform::settings_file_path(), ""));
}

}  // namespace
}  // namespace velmo::chart
