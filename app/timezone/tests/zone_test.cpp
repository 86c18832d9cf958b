// The time-zone service: the zone fields proposed for a zone and a local time, the readings of
// skipped and repeated clock times, the offset texts, the zone file beside the location
// database, and the birth-date check's use of the database.
#include <gtest/gtest.h>

#include <string>

#include "app/chart/birth_checks.h"
#include "app/db/location_rec.h"
#include "app/timezone/place_zones.h"
#include "app/timezone/zone_check.h"
#include "app/timezone/zone_proposal.h"
#include "app/timezone/zone_rules.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace {

using namespace velmo::timezone;

// Checks the path from a zone name or a place, with a local date and time, to the birth record's
// zone fields, and back from entered fields to a warning. Tables of cases feed propose_zone, whose
// readings, messages and explanations are compared with fixed expectations. The offset tests run
// the small conversions alone, and the zone file tests write place files into fresh directories
// and load them through PlaceZones. The last test joins these parts: it passes birth records to
// check_birth_entry and reads the result from one shared message recorder, which has to be cleared
// before a check whose messages are counted.
DATES day(int y, int m, int d) {
  // The record is filled month first while callers write the year first, so day(1985, 7, 13)
  // becomes {7, 13, 1985}.
  return DATES{static_cast<std::int16_t>(m), static_cast<std::int16_t>(d),
               static_cast<std::int16_t>(y)};
}
// Seconds are fixed at zero. Nothing is range-checked here or in day(), so the bad-date cases can
// build 12:61 and 30 February.
TIM clock(int h, int m) {
  return TIM{static_cast<std::int16_t>(h), static_cast<std::int16_t>(m), 0};
}

// One row of expectations. Hours and minutes count west of Greenwich, so adding them to the local
// time gives the Greenwich time: Paris at 14:20 with -2 hours gives 12:20. When the hours are not
// zero the minutes are a plain magnitude that follows the sign of the hours, so -5 and 30 mean
// five and a half hours east.
struct FieldsCase {
  const char* zone;
  DATES date;
  TIM time;
  int zone_index, special_code, zone_hours, zone_minutes;
  int utc_hour, utc_minute;  // the Greenwich time the fields give
};

class ProposedFields : public ::testing::TestWithParam<FieldsCase> {};

// Each zone of the list with its special codes where they fit, "Other" where they do not.
TEST_P(ProposedFields, GiveTheDatabasesGreenwichTime) {
  const FieldsCase& c = GetParam();
  const ZoneProposal p = propose_zone(c.zone, c.date, c.time);
  ASSERT_TRUE(p.ok()) << p.message;
  // An unambiguous time has one reading. The assertion has to stop the test here, because the next
  // step indexes the list.
  ASSERT_EQ(p.readings.size(), 1u);
  const ZoneReading& r = p.readings[0];
  EXPECT_EQ(r.fields.zone_index, c.zone_index) << p.explanation;
  EXPECT_EQ(r.fields.special_code, c.special_code) << p.explanation;
  EXPECT_EQ(r.fields.zone_hours, c.zone_hours);
  EXPECT_EQ(r.fields.zone_minutes, c.zone_minutes);
  // The hour and minute are compared without the date: Sydney at 06:30, eleven hours east, gives
  // 19:30 of the day before.
  EXPECT_EQ(r.utc_time.hour, c.utc_hour);
  EXPECT_EQ(r.utc_time.minute, c.utc_minute);
}

// Several rows are pairs that differ in one input. Perth and Shanghai both keep eight hours east
// but take entries 17 and 11, and Sydney has an entry for its standard ten hours east while
// Vladivostok falls to 21. London in 1943 has code 4 in January, one hour ahead, and code 3 in
// June, two hours ahead. Kathmandu and St John's have offsets that no entry matches, so they also
// get 21 with their own hours and minutes.
INSTANTIATE_TEST_SUITE_P(
    Zones, ProposedFields,
    ::testing::Values(
        FieldsCase{"Europe/Paris", day(1985, 7, 13), clock(14, 20), 8, 4, -2, 0, 12, 20},
        FieldsCase{"Europe/Paris", day(1985, 1, 13), clock(14, 20), 8, 0, -1, 0, 13, 20},
        // Wartime Paris kept German time: standard +1 with summer time.
        FieldsCase{"Europe/Paris", day(1943, 7, 1), clock(12, 0), 8, 4, -2, 0, 10, 0},
        FieldsCase{"America/New_York", day(1962, 7, 14), clock(8, 45), 2, 2, 4, 0, 12, 45},
        FieldsCase{"America/New_York", day(1943, 7, 1), clock(8, 45), 2, 1, 4, 0, 12, 45},
        FieldsCase{"America/Phoenix", day(1990, 7, 1), clock(12, 0), 4, 0, 7, 0, 19, 0},
        FieldsCase{"Europe/London", day(1943, 6, 15), clock(12, 0), 7, 3, -2, 0, 10, 0},
        FieldsCase{"Europe/London", day(1943, 1, 15), clock(12, 0), 7, 4, -1, 0, 11, 0},
        FieldsCase{"Europe/Dublin", day(2020, 1, 15), clock(12, 0), 7, 0, 0, 0, 12, 0},
        FieldsCase{"Europe/Dublin", day(2020, 7, 15), clock(12, 0), 7, 4, -1, 0, 11, 0},
        FieldsCase{"Asia/Kolkata", day(1975, 11, 20), clock(23, 10), 18, 0, -5, 30, 17, 40},
        FieldsCase{"Asia/Kathmandu", day(2000, 1, 1), clock(12, 0), 21, 0, -5, 45, 6, 15},
        FieldsCase{"Australia/Sydney", day(1990, 1, 5), clock(6, 30), 15, 2, -11, 0, 19, 30},
        FieldsCase{"Australia/Adelaide", day(1990, 7, 5), clock(12, 0), 16, 0, -9, 30, 2, 30},
        FieldsCase{"Australia/Perth", day(1990, 7, 5), clock(12, 0), 17, 0, -8, 0, 4, 0},
        FieldsCase{"Asia/Shanghai", day(1990, 1, 5), clock(12, 0), 11, 0, -8, 0, 4, 0},
        FieldsCase{"Asia/Vladivostok", day(2020, 1, 5), clock(12, 0), 21, 0, -10, 0, 2, 0},
        FieldsCase{"America/St_Johns", day(2020, 1, 5), clock(12, 0), 21, 0, 3, 30, 15, 30},
        FieldsCase{"Pacific/Honolulu", day(2020, 1, 5), clock(12, 0), 6, 0, 10, 0, 22, 0},
        FieldsCase{"America/Sao_Paulo", day(2020, 1, 5), clock(12, 0), 0, 0, 3, 0, 15, 0},
        // Beyond the last listed change the zone's own rule goes on.
        FieldsCase{"Europe/Paris", day(2090, 7, 1), clock(12, 0), 8, 4, -2, 0, 10, 0}));

// A plain TEST may share the name of the parameterised fixture, since the instantiated cases are
// registered under the prefix Zones/. The test names still have to differ, because the macros
// build a class name from both parts.
TEST(ProposedFields, LocalMeanTimeIsRoundedToTheMinuteAndSaidSo) {
  // Paris kept its mean time, 0:09:21 ahead of Greenwich, until 1911.
  const ZoneProposal p = propose_zone("Europe/Paris", day(1890, 6, 1), clock(12, 0));
  ASSERT_TRUE(p.ok()) << p.message;
  const ZoneReading& r = p.readings.at(0);
  // The exact offset stays in seconds, 9 * 60 + 21 = 561, while the fields hold whole minutes.
  EXPECT_EQ(r.utc_offset, 561);
  EXPECT_EQ(r.kind, TimeKind::kLocalMeanTime);
  EXPECT_TRUE(r.rounded);
  EXPECT_EQ(r.fields.zone_index, 21);
  // Less than an hour east: the minutes carry the sign.
  EXPECT_EQ(r.fields.zone_hours, 0);
  EXPECT_EQ(r.fields.zone_minutes, -9);
  // The Greenwich time follows the rounded fields and not the exact offset: 12:00 less 0:09 is
  // 11:51, where the exact offset would give 11:50:39.
  EXPECT_EQ(r.utc_time.hour, 11);
  EXPECT_EQ(r.utc_time.minute, 51);
  EXPECT_NE(p.explanation.find("rounded to the minute: UTC+00:09"), std::string::npos)
      << p.explanation;
  // The summary carries both offsets, the exact one with seconds and the rounded one that the
  // fields can hold.
  EXPECT_EQ(r.summary,
            "Europe/Paris, LMT, UTC+00:09:21, from the time-zone database; rounded to the "
            "minute: UTC+00:09");
}

// Uses the overload that takes a place: it finds the zone name in the table and has the longitude
// at hand for the years of local mean time.
TEST(ProposedFields, APlacesLocalMeanTimeFollowsItsLongitude) {
  // Lyon, 4°51' E, kept its own mean time (0:19:24) before France kept Paris time.
  velmo::db::LOCATION_REC lyon;
  lyon.country = "France";
  lyon.location = "Lyon";
  lyon.longitude = {4, 51, 'E'};
  PlaceZones zones;
  // The source given here comes back in the proposal and is named in its explanation, as checked
  // below.
  zones.add({{"France", "", "Lyon", "Europe/Paris"}}, ZoneSource::kAtlas);
  const ZoneProposal p = propose_zone(zones, lyon, day(1880, 6, 1), clock(12, 0));
  ASSERT_TRUE(p.ok()) << p.message;
  // The sun takes 240 seconds for a degree and 4 for a minute of arc, so 4°51' gives 960 + 204 =
  // 1164 seconds, or 0:19:24.
  EXPECT_EQ(p.readings.at(0).utc_offset, 4 * 240 + 51 * 4);
  // 1164 seconds round to 19 minutes. The hours are zero, so the minutes have to carry the minus
  // sign for east.
  EXPECT_EQ(p.readings.at(0).fields.zone_minutes, -19);
  EXPECT_EQ(p.source, ZoneSource::kAtlas);
  EXPECT_NE(p.explanation.find("from the world atlas"), std::string::npos);
  // After 1891 the legal time was Paris mean time, whatever the longitude.
  const ZoneProposal later = propose_zone(zones, lyon, day(1900, 6, 1), clock(12, 0));
  EXPECT_EQ(later.readings.at(0).utc_offset, 561);
}

// One day on which 02:30 is ambiguous. The offsets are whole hours east, the opposite sign to the
// zone fields, and the name becomes the suffix of the test's name.
struct FoldCase {
  const char* name;
  DATES date;
  LocalTime kind;
  int earlier_utc_hour, earlier_offset_hours, later_utc_hour, later_offset_hours;
};

class Folds : public ::testing::TestWithParam<FoldCase> {};

// 02:30 in Paris on the day the clocks go forward and the day they go back.
TEST_P(Folds, BothReadingsEarlierGreenwichTimeFirst) {
  const FoldCase& c = GetParam();
  const ZoneProposal p = propose_zone("Europe/Paris", c.date, clock(2, 30));
  ASSERT_TRUE(p.ok()) << p.message;
  EXPECT_EQ(p.local_time, c.kind);
  // Both the skipped and the repeated hour have to give two readings; the pointers used below rely
  // on it.
  ASSERT_EQ(p.readings.size(), 2u);
  // Without a choice by the user there is no default reading for an ambiguous time, so callers
  // have to expect a null pointer.
  EXPECT_EQ(p.chosen(Fold::kNone), nullptr);
  const ZoneReading* earlier = p.chosen(Fold::kEarlier);
  const ZoneReading* later = p.chosen(Fold::kLater);
  // With two hours east 02:30 is 00:30 in Greenwich, and with one hour east it is 01:30. The
  // summer offset therefore gives the earlier instant on both days, even on the spring day when
  // 02:30 was not shown by the clocks.
  EXPECT_EQ(earlier->utc_time.hour, c.earlier_utc_hour);
  EXPECT_EQ(earlier->utc_time.minute, 30);
  EXPECT_EQ(earlier->utc_offset, c.earlier_offset_hours * 3600);
  EXPECT_EQ(later->utc_time.hour, c.later_utc_hour);
  EXPECT_EQ(later->utc_offset, c.later_offset_hours * 3600);
  EXPECT_EQ(earlier->fields.special_code, kSummerTime);
  EXPECT_EQ(later->fields.special_code, kStandardTime);
  EXPECT_NE(p.explanation.find("earlier, 00:30 Greenwich"), std::string::npos) << p.explanation;
}

// Both rows expect the same numbers, because the two offsets around either change are the same
// pair; what differs is the kind of local time. The lambda names the cases, and googletest accepts
// only letters, digits and underscores in such names.
INSTANTIATE_TEST_SUITE_P(
    Paris, Folds,
    ::testing::Values(FoldCase{"skipped", day(2024, 3, 31), LocalTime::kSkipped, 0, 2, 1, 1},
                      FoldCase{"repeated", day(2024, 10, 27), LocalTime::kRepeated, 0, 2, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Both calls use 02:30, which lies inside the hour that is skipped in March and repeated in
// October, so the wording has to come from the direction of the change.
TEST(Folds, TheExplanationSaysHowTheClocksMoved) {
  EXPECT_NE(propose_zone("Europe/Paris", day(2024, 3, 31), clock(2, 30))
                .explanation.find("the clocks went forward from 02:00 to 03:00"),
            std::string::npos);
  EXPECT_NE(propose_zone("Europe/Paris", day(2024, 10, 27), clock(2, 30))
                .explanation.find("the clocks went back from 03:00 to 02:00"),
            std::string::npos);
}

// The words are a fragment of the message, chosen to tell apart cases that share one error code.
struct BadCase {
  const char* zone;
  DATES date;
  TIM time;
  ProposalError error;
  const char* words;
};

class BadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInput, AClearMessageAndNoFields) {
  const BadCase& c = GetParam();
  const ZoneProposal p = propose_zone(c.zone, c.date, c.time);
  EXPECT_EQ(p.error, c.error);
  EXPECT_TRUE(p.readings.empty());
  // Two parts of the message are checked: what was wrong with the input, and the way on for the
  // user, which is the same for these errors.
  EXPECT_NE(p.message.find(c.words), std::string::npos) << p.message;
  EXPECT_NE(p.message.find("enter the zone fields by hand"), std::string::npos);
}

// The first name has the form of a zone but is not in the database, while the next two are refused
// for their form; the three share kUnknownZone. The years 1500 and 2101 lie on either side of the
// covered range. The last two rows fail on the date and on the time of day, and both report
// kBadDate.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInput,
    ::testing::Values(BadCase{"Mars/Olympus_Mons", day(1990, 1, 1), clock(12, 0),
                              ProposalError::kUnknownZone, "has no zone \"Mars/Olympus_Mons\""},
                      BadCase{"../../etc/passwd", day(1990, 1, 1), clock(12, 0),
                              ProposalError::kUnknownZone, "is not a time-zone name"},
                      BadCase{"localtime", day(1990, 1, 1), clock(12, 0),
                              ProposalError::kUnknownZone, "is not a time-zone name"},
                      BadCase{"Europe/Paris", day(1500, 1, 1), clock(12, 0),
                              ProposalError::kOutOfRange, "years 1585 to 2100"},
                      BadCase{"Europe/Paris", day(2101, 1, 1), clock(12, 0),
                              ProposalError::kOutOfRange, "not for 1/1/2101"},
                      BadCase{"Europe/Paris", day(1990, 2, 30), clock(12, 0),
                              ProposalError::kBadDate, "1990-02-30 12:00:00 do not exist"},
                      BadCase{"Europe/Paris", day(1990, 2, 3), clock(12, 61),
                              ProposalError::kBadDate, "do not exist"}));

// A place missing from the table gives kNoZone, not kUnknownZone, which is kept for a name that
// was given but cannot be used. The message names the place, since there is no zone name to quote.
TEST(BadInput, APlaceWithoutAZone) {
  velmo::db::LOCATION_REC place;
  place.country = "Nowhere";
  place.location = "Atlantis";
  const ZoneProposal p = propose_zone(PlaceZones{}, place, day(1990, 1, 1), clock(12, 0));
  EXPECT_EQ(p.error, ProposalError::kNoZone);
  EXPECT_NE(p.message.find("Atlantis, Nowhere has no time-zone name"), std::string::npos)
      << p.message;
}

TEST(Offsets, UtcOffsetsAreReadEastPositive) {
  struct Case {
    const char* text;
    // An empty optional marks a text that has to be refused. The refusals cover a missing sign, 60
    // minutes, a single minute digit, a part for seconds, letters, and 25 hours, which reads well
    // but exceeds the limit of 14.
    std::optional<int> minutes;
  } cases[] = {{"+02:00", 120}, {"-05:00", -300}, {"+05:30", 330},  {"+0545", 345},
               {"+5", 300},     {"UTC+1", 60},    {"-03:30", -210}, {"+14:00", 840},
               {"02:00", {}},   {"+25:00", {}},   {"+02:60", {}},   {"+02:0", {}},
               {"", {}},        {"+", {}},        {"+2:30:00", {}}, {"+ab", {}}};
  for (const Case& c : cases) {
    // Declared inside the loop so that a message left by an earlier text cannot satisfy the check
    // for a later one.
    std::string error;
    EXPECT_EQ(parse_utc_offset(c.text, error), c.minutes) << c.text;
    // Asks whether a value is absent, not whether it is zero.
    if (!c.minutes) {
      EXPECT_FALSE(error.empty()) << c.text;
    }
  }
}

// The fields' convention, and the calendar's conversion that reads it.
TEST(Offsets, FieldsGiveBackTheOffsetThroughTheCalendar) {
  // The values between -59 and 59 have zero hours, so their sign can survive only in the minutes;
  // 60 is the first value where the hours take it over. The others cover half and quarter hours on
  // both sides of Greenwich.
  for (int east : {120, -300, 330, -210, 9, -25, 0, 345, -570, 59, -59, 60}) {
    std::int16_t h = 0, m = 0;
    west_hours_minutes(east, h, m);
    EXPECT_EQ(offset_minutes_of(h, m), east);
    DATES local = day(1990, 6, 1), noon{};
    TIM t = clock(12, 0), gmt{};
    // The calendar reads the same pair of fields, so this shows that it and offset_minutes_of
    // agree on the sign rule. It fills noon and gmt from the local date and time.
    NOON_DATE(&local, &noon, &gmt, &t, h, m);
    // The hour counts from midnight of the date whose noon precedes the instant (12..35).
    EXPECT_EQ((gmt.hour * 60 + gmt.minute) % 1440, (12 * 60 - east + 1440) % 1440) << east;
  }
  EXPECT_EQ(utc_offset_text(7200), "UTC+02:00");
  EXPECT_EQ(utc_offset_text(-12600), "UTC-03:30");
  EXPECT_EQ(utc_offset_text(561), "UTC+00:09:21");
  EXPECT_EQ(west_offset_text(-5, 30), "-5:30");
  // The sign has to be written apart from the hours, since a number 0 cannot show it.
  EXPECT_EQ(west_offset_text(0, -9), "-0:09");
  EXPECT_EQ(west_offset_text(5, 0), "5");
}

// ---------------------------------------------------------------- the zone file

TEST(PlaceZoneFile, DamagedFilesAreRefusedWithTheirLine) {
  struct Case {
    const char* text;
    const char* words;
  } cases[] = {
      {"", "the file is empty"},
      {"zones\n", "not a place zone file"},
      {"VELMO place zones 1\nFrance\tIle\tParis\n", ":2: a place needs four fields"},
      {"VELMO place zones 1\nFrance\t\tLyon\tEurope/Paris\nA\tB\tC\t../x\n", ":3: \"../x\""},
      {"VELMO place zones 1\nFr\x01nce\t\tLyon\tEurope/Paris\n", "control character"},
      {"VELMO place zones 1\nFrance\t\t\tEurope/Paris\n", "the location is empty"},
      {"VELMO place zones 1\nFrance\t\tLyon\tEurope/Paris\tx\n", "four fields"},
  };
  for (const Case& c : cases) {
    std::vector<PlaceZoneLine> lines;
    std::string error;
    // The second argument is the name under which the error reports the file, before the line
    // number.
    EXPECT_FALSE(parse_place_zones(c.text, "f", lines, error)) << c.text;
    EXPECT_NE(error.find(c.words), std::string::npos) << error;
    EXPECT_TRUE(lines.empty());
  }
}

TEST(PlaceZoneFile, KeyedAsTheDatabaseAndTheUsersEntriesWin) {
  // Two separate directories stand for the installation's folder and the user's Database folder,
  // so that the two layers of places can disagree.
  const std::string main = velmo::testing::fresh_directory("tz-main");
  const std::string db = velmo::testing::fresh_directory("tz-db");
  ASSERT_TRUE(velmo::platform::write_file_atomic(
      main + "/" + kPlaceZonesFile,
      format_place_zones({{"USA", "New York", "New York", "America/New_York"},
                          {"France", "Rh\xF4ne", "Lyon", "Europe/Paris"}})));
  std::string error;
  // A place the user added, and one whose zone the user corrected.
  ASSERT_TRUE(store_place_zone(db, "Mars", "", "Olympus", "UTC", error)) << error;
  // This entry has trailing blanks and the next one has none. They must count as one place, so the
  // second call replaces Chicago by Detroit.
  ASSERT_TRUE(store_place_zone(db, "USA  ", "New York", "New York ", "America/Chicago", error));
  ASSERT_TRUE(store_place_zone(db, "USA", "New York", "New York", "America/Detroit", error));
  PlaceZones zones;
  ASSERT_TRUE(zones.load(db, main, error)) << error;
  // The installation's file gives New York and Lyon, and the user's gives Olympus and New York
  // again. The repeated place counts once, which makes three.
  EXPECT_EQ(zones.size(), 3u);
  const auto ny = zones.find("usa", "NEW YORK", "new york  ");
  ASSERT_TRUE(ny);
  EXPECT_EQ(ny->zone, "America/Detroit");
  // The source changes along with the zone, so a proposal can say that the answer came from the
  // user's entry.
  EXPECT_EQ(ny->source, ZoneSource::kUserPlace);
  const auto lyon = zones.find("FRANCE", "RH\xF4NE", "lyon");
  ASSERT_TRUE(lyon) << "only A-Z fold, as in the index; the accented byte stays";
  EXPECT_EQ(lyon->source, ZoneSource::kAtlas);
  // The byte D4 is the capital of F4 in Windows-1252, but it lies outside A-Z and so is a
  // different key.
  EXPECT_FALSE(zones.find("France", "Rh\xD4ne", "Lyon"));
  // An empty second field is not a wildcard: the place is stored with that field filled, and the
  // lookup needs it.
  EXPECT_FALSE(zones.find("France", "", "Lyon"));
  // Removing an entry leaves the others.
  ASSERT_TRUE(store_place_zone(db, "Mars", "", "Olympus", "", error));
  // An empty zone name in the call above means removal. A new object is loaded because the change
  // was made to the file, not to the table already in memory.
  PlaceZones again;
  ASSERT_TRUE(again.load(db, main, error));
  EXPECT_FALSE(again.find("Mars", "", "Olympus"));
  EXPECT_TRUE(again.find("USA", "New York", "New York"));
  // A Database folder that is the installation's folder reads its one file once.
  PlaceZones shared;
  // With one folder in both roles the places keep the atlas as their source; reading the file a
  // second time as the user's would mark them kUserPlace.
  ASSERT_TRUE(shared.load(main, main, error)) << error;
  EXPECT_EQ(shared.size(), 2u);
  EXPECT_EQ(shared.find("USA", "New York", "New York")->source, ZoneSource::kAtlas);
  // A damaged file of the user's is reported; the installation's still answers.
  ASSERT_TRUE(velmo::platform::write_file_atomic(db + "/" + kPlaceZonesFile, "garbage\n"));
  PlaceZones damaged;
  // A false result does not mean an empty table, so callers may report the error and go on with
  // what was loaded.
  EXPECT_FALSE(damaged.load(db, main, error));
  EXPECT_NE(error.find(kPlaceZonesFile), std::string::npos);
  // The user's correction to Detroit was in the file that has just been overwritten, so the
  // installation's own zone answers again.
  EXPECT_EQ(damaged.find("USA", "New York", "New York")->zone, "America/New_York");
}

// ---------------------------------------------------------------- the birth-date check

velmo::chart::BIRTH_REC birth(const char* country, const char* location, DATES date, TIM time,
                              int zone_index, int special, int hours, int minutes) {
  // The braces start the fields that are not set below from their default values instead of
  // leaving them indeterminate.
  velmo::chart::BIRTH_REC rec{};
  rec.country = country;
  rec.location = location;
  rec.birth_date = date;
  rec.birth_time = time;
  rec.zone_index = static_cast<std::int16_t>(zone_index);
  rec.special_code = static_cast<std::int16_t>(special);
  rec.zone_hours = static_cast<std::int16_t>(hours);
  rec.zone_minutes = static_cast<std::int16_t>(minutes);
  return rec;
}

TEST(BirthCheck, WarnsForAnyCountryWhenTheEnteredZoneDisagrees) {
  PlaceZones zones;
  zones.add({{"France", "", "Lyon", "Europe/Paris"},
             {"USA", "", "Phoenix", "America/Phoenix"},
             {"France", "", "Paris", "Europe/Paris"}},
            ZoneSource::kAtlas);
  // A reference to the shared recorder, not a copy, so messages shown later by the checks appear
  // in it.
  auto& sink = velmo::testing::recorded_messages();
  // Summer time in Lyon entered as standard time.
  auto lyon = birth("France", "Lyon", day(1985, 7, 13), clock(14, 20), 8, 0, -1, 0);
  // One hour west of -1 is 60 minutes east, against the 120 that the database gives for July.
  EXPECT_EQ(zone_fields_warning(lyon, zones),
            "The time-zone database gives UTC+02:00 (summer time) for Lyon on 7/13/1985; the "
            "entered zone gives UTC+01:00");
  sink.clear();
  // A warning is shown but does not stop the entry: the result stays 0, and the message is found
  // in the recorder.
  EXPECT_EQ(check_birth_entry(lyon, zones), 0);
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].caption, "Warning");
  lyon.special_code = kSummerTime;
  // This is the change that makes the offsets agree, since the comparison reads the hours and
  // minutes and not the special code.
  lyon.zone_hours = -2;
  EXPECT_EQ(zone_fields_warning(lyon, zones), "");
  // In the USA the war-time and daylight-saving rules speak first, and alone.
  const auto phoenix = birth("USA", "Phoenix", day(1990, 7, 1), clock(12, 0), 4, 0, 7, 0);
  EXPECT_EQ(zone_fields_warning(phoenix, zones), "") << "Arizona keeps standard time";
  sink.clear();
  EXPECT_EQ(check_birth_entry(phoenix, zones), 0);
  // The database agrees here and its text is empty, so the single message comes from the rules for
  // the USA.
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_NE(sink.messages[0].text.find("DAYLIGHT SAVINGS"), std::string::npos);
  // Daylight time entered where Arizona kept none: only the database sees it.
  auto summer = birth("USA", "Phoenix", day(1990, 7, 1), clock(12, 0), 4, 2, 6, 0);
  sink.clear();
  EXPECT_EQ(check_birth_entry(summer, zones), 0);
  // The entry has the daylight code, so those rules stay silent, and the database's warning is the
  // one message: seven hours west expected, six entered.
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].text,
            "The time-zone database gives UTC-07:00 (standard time) for Phoenix on 7/1/1990"
            "; the entered zone gives UTC-06:00");
  // War time entered right in the window: the rules are content, the database agrees.
  auto war = birth("USA", "Phoenix", day(1943, 7, 1), clock(12, 0), 4, 1, 6, 0);
  sink.clear();
  EXPECT_EQ(check_birth_entry(war, zones), 0);
  // Six hours west is what the database gives for Phoenix in July 1943, standard time seven hours
  // west plus one hour of war time, so neither check speaks.
  EXPECT_TRUE(sink.messages.empty());
  // A repeated hour: either reading agrees, a third offset does not.
  auto paris = birth("France", "Paris", day(2024, 10, 27), clock(2, 30), 8, 0, -1, 0);
  // One hour east matches the later of the two readings, and a single match is enough.
  EXPECT_EQ(zone_fields_warning(paris, zones), "");
  paris.zone_hours = 0;
  // Zero matches neither reading, so both are listed, the earlier instant first. The clock time is
  // added because the date alone does not explain why there are two.
  EXPECT_EQ(zone_fields_warning(paris, zones),
            "The time-zone database gives UTC+02:00 (summer time) or UTC+01:00 (standard time) "
            "for Paris on 10/27/2024 at 02:30; the entered zone gives UTC+00:00");
  // An invalid date is still refused first.
  sink.clear();
  // For 30 February the database gives no answer, so no warning text is passed on, and the result
  // names the control of the day field.
  EXPECT_EQ(
      check_birth_entry(birth("France", "Lyon", day(1985, 2, 30), clock(1, 0), 8, 0, -1, 0), zones),
      velmo::chart::kDayFieldControl);
}

}  // namespace
