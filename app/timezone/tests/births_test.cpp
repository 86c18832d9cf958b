// Real births through velmo as a user runs it: each place of the table by `velmo chart --place`
// and by `velmo session set --place` followed by a chart of the session, giving the Greenwich
// time that the system's own zdump gives for the same local time.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace {

// Runs the built program through the shell and checks its exit status, its messages and the
// Greenwich instants it computes. Instants are compared as seconds from 1970-01-01: chart_instant
// takes one from the program's JSON, expected_instant from the table and zdump_readings from the
// system tool. The Births tests run once per table row, by chart and by session; the BadPlaces
// tests cover refused input, places without a zone and zones entered by hand. Both fixtures skip
// their tests when the atlas file is absent.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// Nothing is special to the shell between single quotes except the closing quote itself, so each
// one in the text closes the string, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'. JSON with its double quotes and blanks passes unchanged.
std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// If popen fails, *status is left as the caller set it, which for an Outcome is -1.
std::string run_capture(const std::string& command, int* status) {
  std::string out;
  std::FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int s = ::pclose(p);
  // A child ended by a signal gives -1, so a crash cannot pass for the exit status 1 that the
  // refusal tests expect.
  if (status) *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return out;
}

// The arguments go to the shell as they stand, so callers must quote values that hold blanks or
// quotes. popen returns only standard output, hence the file for the error text; each call
// overwrites it, and it is read back before returning.
Outcome velmo(const std::string& args) {
  Outcome r;
  const std::string err = velmo::testing::temp_home() + "/stderr.txt";
  r.out = run_capture(std::string(VELMO_EXE) + " " + args + " 2>" + quoted(err), &r.status);
  if (auto bytes = velmo::platform::read_file(err)) r.err.assign(bytes->begin(), bytes->end());
  return r;
}

// Days from 1970-01-01 of a proleptic Gregorian date.
long long days_from_civil(long long y, int m, int d) {
  // The year is counted from March, so January and February belong to the year before and the leap
  // day falls at the end.
  y -= m <= 2;
  // Subtracting 399 from a negative year makes the division round down: year -1 gives era -1,
  // where plain division would give 0.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  // Days since 1 March: for 1 April the month term is 1, (153 + 2) / 5 is 31, and d - 1 adds 0.
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The constant moves day 0 to 1970-01-01: that date has y 1969, era 4, yoe 369, doy 306 and doe
  // 135080, and 4 * 146097 + 135080 is 719468.
  return era * 146097 + doe - 719468;
}

long long seconds_of(int y, int mo, int d, int h, int mi, int s) {
  return days_from_civil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s;
}

// "+02", "+0530", "-000925", "+000921": seconds east.
int zdump_offset(const std::string& t) {
  // The sign is taken off first so that it applies to minutes and seconds as well: "-000925" gives
  // 9 * 60 + 25 = 565, returned as -565. Reading "-00" as a number would lose it.
  const int sign = t[0] == '-' ? -1 : 1;
  const std::string d = t.substr(1);
  int v = std::stoi(d.substr(0, 2)) * 3600;
  if (d.size() >= 4) v += std::stoi(d.substr(2, 2)) * 60;
  if (d.size() >= 6) v += std::stoi(d.substr(4, 2));
  return sign * v;
}

// The Greenwich instants zdump's intervals give a local clock time: one, two for a repeated
// time, and for a skipped one the readings with the offsets before and after the gap.
std::vector<long long> zdump_readings(const std::string& zone, int y, int mo, int d, int h,
                                      int mi) {
  // The range leaves a full year on each side of the birth year, so a birth near New Year still
  // has the clock changes around it.
  const std::string text = run_capture("zdump -i -c " + std::to_string(y - 1) + "," +
                                           std::to_string(y + 2) + " " + zone + " 2>/dev/null",
                                       nullptr);
  struct Interval {
    long long start;  // Greenwich
    int offset;
  };
  std::vector<Interval> intervals;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string x; std::getline(fields, x, '\t');) f.push_back(x);
    // Drops the blank lines and the TZ= heading that zdump prints before the intervals.
    if (f.size() < 3) continue;
    if (f[0] == "-") {
      // The first interval has no start; a value far below any real instant stands for it and
      // leaves room to add offsets without overflow.
      intervals.push_back({-(1LL << 62), zdump_offset(f[2])});
      continue;
    }
    const int yy = std::stoi(f[0].substr(0, 4)), mm = std::stoi(f[0].substr(5, 2)),
              dd = std::stoi(f[0].substr(8, 2));
    // The clock time is "hh", "hh:mm" or "hh:mm:ss".
    std::string t = f[1];
    std::erase(t, ':');
    const int th = std::stoi(t.substr(0, 2)), tm = t.size() >= 4 ? std::stoi(t.substr(2, 2)) : 0,
              ts = t.size() >= 6 ? std::stoi(t.substr(4, 2)) : 0;
    const int off = zdump_offset(f[2]);
    // zdump prints the start of an interval in the clock time that holds after the change, so the
    // new offset is subtracted: Paris on 2024-03-31 at 03:00 with +02 starts at 01:00 Greenwich.
    intervals.push_back({seconds_of(yy, mm, dd, th, tm, ts) - off, off});
  }
  const long long local = seconds_of(y, mo, d, h, mi, 0);
  std::vector<long long> out;
  for (std::size_t i = 0; i < intervals.size(); ++i) {
    // Each offset is tried, and the result counts only if it falls inside the interval that offset
    // belongs to. New York on 2023-11-05 at 01:30 gives 05:30 with -04, before the change at
    // 06:00, and 06:30 with -05, after it, so both stay.
    const long long utc = local - intervals[i].offset;
    const long long end = i + 1 < intervals.size() ? intervals[i + 1].start : (1LL << 62);
    if (utc >= intervals[i].start && utc < end) out.push_back(utc);
  }
  if (out.empty())
    for (std::size_t i = 0; i + 1 < intervals.size(); ++i) {
      const long long change = intervals[i + 1].start;
      // In local time the gap runs from the change read with the old offset to the change read
      // with the new one. For Paris on 2024-03-31 that is 02:00 to 03:00; 02:30 lies within it and
      // yields 00:30 with the new offset and 01:30 with the old.
      if (local >= change + intervals[i].offset && local < change + intervals[i + 1].offset) {
        out = {local - intervals[i + 1].offset, local - intervals[i].offset};
        break;
      }
    }
  // expect_zdump relies on this order: the front is the earlier reading, the back the later.
  std::sort(out.begin(), out.end());
  return out;
}

// The chart's Greenwich instant: the noon date, and the time counted from its midnight.
long long chart_instant(const nlohmann::json& j) {
  // The birth fields are taken from "birth" if the JSON has that member, otherwise from its top
  // level.
  const auto& b = j.contains("birth") ? j["birth"] : j;
  const auto& n = b["noon_date"];
  const auto& g = b["gmt_time"];
  // The time is added to midnight as seconds, so an hour of 24 or more would simply run into the
  // next day.
  return seconds_of(n["year"], n["month"], n["day"], 0, 0, 0) + g["hour"].get<int>() * 3600 +
         g["minute"].get<int>() * 60 + g["second"].get<int>();
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. fold has two uses: it is passed as --fold, and when not empty it tells expect_zdump
// to require two readings.
struct Birth {
  const char* name;
  const char* place;
  const char* zone;  // the place's IANA zone, for zdump
  int y, mo, d, h, mi;
  const char* fold;    // "" when the time is unique
  const char* utc;     // the Greenwich time expected, "YYYY-MM-DD HH:MM"
  const char* source;  // words of the zone's origin in the chart's text
};

// Accented names are written as UTF-8 bytes. The rows include dates that shift in Greenwich time:
// Sydney at 06:30 on 5 January, less 11 hours, is 19:30 on the 4th. In the Paris 1890 row the
// string is split after \xB0, because a hex escape would otherwise take the digits 21 into itself.
const Birth kBirths[] = {
    {"Lyon", "France;Auvergne-Rh\xC3\xB4ne-Alpes;Lyon", "Europe/Paris", 1985, 7, 13, 14, 20, "",
     "1985-07-13 12:20", "Europe/Paris, CEST, UTC+02:00, from the time-zone database"},
    {"LyonWithoutState", "France;;Lyon", "Europe/Paris", 1985, 7, 13, 14, 20, "",
     "1985-07-13 12:20", "CEST, UTC+02:00"},
    {"Sydney", "Australia;New South Wales;Sydney", "Australia/Sydney", 1990, 1, 5, 6, 30, "",
     "1990-01-04 19:30", "Australia/Sydney, AEDT, UTC+11:00"},
    {"London1943", "United Kingdom;England;London", "Europe/London", 1943, 6, 15, 12, 0, "",
     "1943-06-15 10:00", "Europe/London, BDST, UTC+02:00"},
    {"Mumbai", "India;Maharashtra;Mumbai", "Asia/Kolkata", 1975, 11, 20, 23, 10, "",
     "1975-11-20 17:40", "Asia/Kolkata, IST, UTC+05:30"},
    {"NewYorkMarch", "USA;New York;New York", "America/New_York", 1962, 3, 14, 8, 45, "",
     "1962-03-14 13:45", "America/New_York, EST, UTC-05:00"},
    {"NewYorkJuly", "USA;New York;New York", "America/New_York", 1962, 7, 14, 8, 45, "",
     "1962-07-14 12:45", "America/New_York, EDT, UTC-04:00"},
    // Paris mean time, 0:09:21 to the database, 0:09:24 by the atlas's longitude: 0:09 either way.
    {"Paris1890", "France;\xC3\x8Ele-de-France;Paris", "Europe/Paris", 1890, 6, 1, 12, 0, "",
     "1890-06-01 11:51",
     "local mean time of 2\xC2\xB0"
     "21'E, UTC+00:09:24"},
    {"SkippedEarlier", "France;;Paris", "Europe/Paris", 2024, 3, 31, 2, 30, "earlier",
     "2024-03-31 00:30", "CEST, UTC+02:00"},
    {"SkippedLater", "France;;Paris", "Europe/Paris", 2024, 3, 31, 2, 30, "later",
     "2024-03-31 01:30", "CET, UTC+01:00"},
    {"RepeatedEarlier", "USA;New York;New York", "America/New_York", 2023, 11, 5, 1, 30, "earlier",
     "2023-11-05 05:30", "EDT, UTC-04:00"},
    {"RepeatedLater", "USA;New York;New York", "America/New_York", 2023, 11, 5, 1, 30, "later",
     "2023-11-05 06:30", "EST, UTC-05:00"},
};

// The text must hold all five numbers; seconds are taken as 0, matching the minutes the table
// keeps.
long long expected_instant(const char* utc) {
  int y, mo, d, h, mi;
  std::sscanf(utc, "%d-%d-%d %d:%d", &y, &mo, &d, &h, &mi);
  return seconds_of(y, mo, d, h, mi, 0);
}

class Births : public ::testing::TestWithParam<Birth> {
 protected:
  void SetUp() override {
    if (!velmo::platform::file_exists(velmo::testing::build_data_directory() + "/NLOCATIN.TZ"))
      GTEST_SKIP() << "the atlas is not built";
  }
  // Gives for the first row "--date 1985-07-13 --time 14:20"; --fold is added only if the row's
  // fold is not empty, since *b.fold is then something other than the terminating zero.
  static std::string date_options(const Birth& b) {
    char text[96];
    std::snprintf(text, sizeof text, "--date %04d-%02d-%02d --time %02d:%02d", b.y, b.mo, b.d, b.h,
                  b.mi);
    return std::string(text) + (*b.fold ? std::string(" --fold ") + b.fold : "");
  }
  // The Greenwich time agrees with zdump's reading to the minute the fields keep.
  static void expect_zdump(const Birth& b, long long instant) {
    const std::vector<long long> z = zdump_readings(b.zone, b.y, b.mo, b.d, b.h, b.mi);
    // A wrong count ends this helper before front() or back() is called on what may be an empty
    // list. It does not end the calling test.
    ASSERT_EQ(z.size(), *b.fold ? 2u : 1u) << "zdump's readings of " << b.name;
    const long long want = std::string(b.fold) == "later" ? z.back() : z.front();
    // Thirty seconds allow for rounding to a minute. For Paris in 1890 zdump's offset of 0:09:21
    // gives 11:50:39, while the table expects 11:51:00, 21 seconds away.
    EXPECT_LE(std::llabs(instant - want), 30) << b.name << ": zdump gives " << want;
  }
};

// The chart is made twice because the wording of the zone's origin is checked in the text output,
// and the separate fields and the instant in the JSON.
TEST_P(Births, ByChartPlace) {
  const Birth& b = GetParam();
  const Outcome text = velmo("chart --place " + quoted(b.place) + " " + date_options(b));
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find(std::string("Zone: ")), std::string::npos) << text.out;
  EXPECT_NE(text.out.find(b.source), std::string::npos) << text.out;
  const Outcome json = velmo("chart --json --place " + quoted(b.place) + " " + date_options(b));
  ASSERT_EQ(json.status, 0) << json.err;
  const auto j = nlohmann::json::parse(json.out);
  EXPECT_EQ(j["zone_source"]["from"], "time-zone database");
  EXPECT_EQ(j["zone_source"]["tz_name"], b.zone);
  const long long instant = chart_instant(j);
  // The table is matched to the second; only the comparison with zdump has a tolerance.
  EXPECT_EQ(instant, expected_instant(b.utc)) << b.name;
  expect_zdump(b, instant);
}

// The commands build on each other: the first stores place and time in the session file, the chart
// reads that file, and the later ones work on the session left behind.
TEST_P(Births, BySession) {
  const Birth& b = GetParam();
  const Outcome set = velmo("session set --place " + quoted(b.place) + " " + date_options(b));
  ASSERT_EQ(set.status, 0) << set.err;
  EXPECT_NE(set.out.find(b.source), std::string::npos) << set.out;
  const std::string session = velmo::platform::user_data_directory() + "/VELMODAT.DEF";
  const Outcome json = velmo("chart --json --session " + quoted(session));
  ASSERT_EQ(json.status, 0) << json.err;
  const long long instant = chart_instant(nlohmann::json::parse(json.out));
  EXPECT_EQ(instant, expected_instant(b.utc)) << b.name;
  expect_zdump(b, instant);
  // The session's fields agree with the database: confirming them again warns of nothing.
  const Outcome again = velmo("session set --name " + quoted(b.name));
  // Only the name is given this time, so the place, date and zone being checked are those stored
  // by the first command.
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.err.find("time-zone database gives"), std::string::npos) << again.err;
  const Outcome shown = velmo("session show");
  EXPECT_NE(shown.out.find("  Zone: "), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find(b.zone), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("the entered zone agrees"), std::string::npos) << shown.out;
}

// The last argument names each case after its row, so a failure reads as
// Table/Births.BySession/Lyon instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Table, Births, ::testing::ValuesIn(kBirths),
                         [](const auto& info) { return std::string(info.param.name); });

class BadPlaces : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!velmo::platform::file_exists(velmo::testing::build_data_directory() + "/NLOCATIN.TZ"))
      GTEST_SKIP() << "the atlas is not built";
  }
};

TEST_F(BadPlaces, RefusedWithAMessage) {
  // args is shell text and carries its own quotes; words is a fragment that must appear in the
  // error output.
  struct Case {
    const char* args;
    const char* words;
  } cases[] = {
      {"chart --place 'France;;Paris' --date 2024-03-31 --time 02:30",
       "did not exist: the clocks went forward from 02:00 to 03:00"},
      {"chart --place 'France;;Paris' --date 2024-10-27 --time 02:30", "--fold earlier"},
      {"chart --place 'USA;;Springfield' --date 1990-01-01 --time 12:00", "give the state, one of"},
      {"chart --place 'France;;Atlantis' --date 1990-01-01 --time 12:00",
       "is not in the location database"},
      {"chart --place 'France;Lyon' --date 1990-01-01 --time 12:00", "COUNTRY;STATE;LOCATION"},
      {"chart --place 'France;;Lyon' --date 1990-01-01 --time 12:00 --fold sideways", "fold"},
      {"chart --utc-offset 02:00 --date 1990-01-01 --time 12:00 --lat 1N00 --lon 1E00",
       "is not a UTC offset"},
      {"chart --utc-offset +02:00 --zone -2 --date 1990-01-01 --time 12:00 --lat 1N00 --lon 1E00",
       "give one"},
      {"session set --place 'France;;Paris' --date 2024-10-27 --time 02:30",
       "came twice: the clocks went back"},
      {"session set --utc-offset +99:00", "14 hours"},
      {"db location add '{\"country\":\"Mars\",\"state\":\"\",\"location\":\"Olympus\"}' "
       "--tz Mars/Olympus",
       "has no zone \"Mars/Olympus\""},
  };
  for (const Case& c : cases) {
    const Outcome r = velmo(c.args);
    // Exactly 1 is required, so a program that crashes or cannot be started fails the case even
    // before its message is looked at.
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_NE(r.err.find(c.words), std::string::npos) << c.args << "\n" << r.err;
  }
}

// Follows one place through adding, charting, giving it a zone, renaming, deleting and adding
// again. Each step needs the database as the previous one left it, so the order cannot be changed.
TEST_F(BadPlaces, AUsersPlaceWithoutAZoneNeedsTheZoneByHand) {
  const std::string place = R"({"country":"Atlantis","state":"North","location":"Poseidonia",)"
                            R"("latitude":"30N00","longitude":"20W00","zone_index":7})";
  ASSERT_EQ(velmo("db location add " + quoted(place)).status, 0);
  const Outcome bare =
      velmo("chart --place 'Atlantis;North;Poseidonia' --date 1990-01-01 --time 12:00");
  // Without a zone the chart is refused, whereas the session command further down succeeds with
  // the same place and puts the reason in its error output.
  EXPECT_EQ(bare.status, 1);
  EXPECT_NE(bare.err.find("has no time-zone name"), std::string::npos) << bare.err;
  const Outcome manual = velmo(
      "chart --place 'Atlantis;North;Poseidonia' --date 1990-01-01 --time 12:00 --utc-offset "
      "-01:00");
  EXPECT_EQ(manual.status, 0) << manual.err;
  // 12:00 at one hour behind Greenwich is 13:00 there; the entered offset supplies what the place
  // lacks.
  EXPECT_NE(manual.out.find("Greenwich 1/1/1990 13:00"), std::string::npos) << manual.out;
  EXPECT_NE(manual.out.find("UTC-01:00, entered (--utc-offset -01:00)"), std::string::npos);
  // The session keeps the place's own fields and says why.
  const Outcome session = velmo(
      "session set --place 'Atlantis;North;Poseidonia' --date 1990-01-01 --time 12:00");
  EXPECT_EQ(session.status, 0) << session.err;
  EXPECT_NE(session.err.find("has no time-zone name in the location database; enter the zone "
                             "fields by hand; the place's own zone fields are kept"),
            std::string::npos)
      << session.err;
  // Given its zone, the place is proposed like any other.
  const std::string replaced = R"({"country":"Atlantis","state":"North","location":"Poseidonia",)"
                               R"("latitude":"30N00","longitude":"20W00","zone_index":7})";
  // The record's fields are the same as when it was added, so --tz is the only thing that changes.
  ASSERT_EQ(velmo("db location replace " + quoted(replaced) + " --tz Atlantic/Azores").status, 0);
  const Outcome zoned =
      velmo("chart --place 'Atlantis;North;Poseidonia' --date 1990-07-01 --time 12:00");
  EXPECT_EQ(zoned.status, 0) << zoned.err;
  EXPECT_NE(zoned.out.find("Atlantic/Azores, +00, UTC+00:00, from the time-zone database"),
            std::string::npos)
      << zoned.out;
  // In July the Azores are on summer time at UTC+00:00, so noon stays 12:00; a fixed UTC-01:00
  // would have given 13:00.
  EXPECT_NE(zoned.out.find("Greenwich 7/1/1990 12:00"), std::string::npos);
  const Outcome got = velmo("db --json location get Atlantis North Poseidonia");
  ASSERT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(nlohmann::json::parse(got.out)["tz_name"], "Atlantic/Azores");
  // Renamed, the place keeps its zone; deleted, its zone goes with it.
  const std::string renamed =
      R"({"country":"Atlantis","state":"North","location":"New Poseidonia",)"
      R"("latitude":"30N00","longitude":"20W00","zone_index":7})";
  // The JSON carries only the new name, so --old has to say which record is meant.
  ASSERT_EQ(velmo("db location replace " + quoted(renamed) + " --old Atlantis North Poseidonia")
                .status,
            0);
  EXPECT_EQ(nlohmann::json::parse(
                velmo("db --json location get Atlantis North 'New Poseidonia'").out)["tz_name"],
            "Atlantic/Azores");
  ASSERT_EQ(velmo("db location delete Atlantis North 'New Poseidonia'").status, 0);
  // The same record is added again without --tz. An empty tz_name below then shows that the
  // deletion took the zone along, since a leftover entry would be found under the same key.
  ASSERT_EQ(velmo("db location add " + quoted(renamed)).status, 0);
  EXPECT_EQ(nlohmann::json::parse(
                velmo("db --json location get Atlantis North 'New Poseidonia'").out)["tz_name"],
            "");
}

TEST_F(BadPlaces, AnEnteredZoneStandsAndTheDatabaseIsNoted) {
  const Outcome r =
      velmo("chart --place 'France;;Lyon' --date 1985-07-13 --time 14:20 --utc-offset +01:00");
  ASSERT_EQ(r.status, 0) << r.err;
  // 14:20 less the entered hour is 13:20. The database's two hours would give 12:20, so this shows
  // which of them was used.
  EXPECT_NE(r.out.find("Greenwich 7/13/1985 13:20"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Note: the time-zone database gives Europe/Paris, CEST, UTC+02:00"),
            std::string::npos)
      << r.out;
  // The session's birth-date check says it in the words of the message box.
  const Outcome s = velmo(
      "session set --place 'France;;Lyon' --date 1985-07-13 --time 14:20 --zone 'Western "
      "European' --special 'Standard Time'");
  // The disagreement is a warning: the command still exits with 0 and the text goes to the error
  // output.
  EXPECT_EQ(s.status, 0) << s.err;
  EXPECT_NE(s.err.find("The time-zone database gives UTC+02:00 (summer time) for Lyon on "
                       "7/13/1985; the entered zone gives UTC+01:00"),
            std::string::npos)
      << s.err;
}

}  // namespace
