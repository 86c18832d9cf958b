// The stored forms of persons and places, LOCATION_REC, the GMT offset rule and the OEM
// conversions.
#include <gtest/gtest.h>

#include "app/db/birth_record.h"
#include "app/db/location_rec.h"
#include "app/db/location_record.h"
#include "app/db/tests/db_test_support.h"
#include "app/db/time_zones.h"

namespace velmo::db {
namespace {

using testing::le16;

// Reads up to the first zero byte. at() checks only the starting offset, so the caller must point
// at text that is closed within the vector.
std::string text_at(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::string(reinterpret_cast<const char*>(&b.at(at)));
}

// The sample person shared by the BirthRecord tests. The reserved bytes all differ, so a field
// copied to a shifted offset gives a wrong value instead of passing by chance.
chart::BIRTH_REC person() {
  chart::BIRTH_REC b = cleared_birth_rec();
  b.name = "Alice";
  b.sex = 1;
  b.country = "USA";
  b.state = "NY";
  b.location = "Buffalo";
  b.zone_index = 2;
  b.special_code = 2;
  b.pm_flag = 1;
  b.latitude = DEG_MIN{42, 53, 'N'};
  b.longitude = DEG_MIN{78, 52, 'W'};
  b.birth_date = DATES{7, 4, 1976};
  b.birth_time = TIM{15, 30, 0};
  b.zone_hours = 4;
  b.zone_minutes = 0;
  b.hours_after_noon = 7;
  b.reserved = {1, 2, 3, 4, 5, 6, 7, 8};
  return b;
}

TEST(LocationRecord, ThreeLetterCountryEmptyStateOneLetterPlaceIs38Bytes) {
  LOCATION_REC p;
  p.country = "USA";
  p.location = "X";
  p.longitude = DEG_MIN{74, 0, 'W'};
  p.latitude = DEG_MIN{40, 43, 'N'};
  p.zone_index = 2;
  p.special_code = 0;
  p.zone_hours = 5;
  p.zone_minutes = 0;
  const auto r = encode_location_record(p);
  // 29 fixed bytes, then the names, each with its closing zero (4 + 1 + 2), then two more zeros:
  // 38. The empty state still takes its one zero byte.
  const std::vector<std::uint8_t> expected = {
      38,  0,   0,   0,                  // length, live
      74,  0,   0,   0, 'W', 0,          // longitude
      40,  0,   43,  0, 'N', 0,          // latitude
      2,   0,   0,   0, 5,   0,   0, 0,  // zone, special code, hours, minutes
      0,   0,   0,   0, 0,               // zero
      'U', 'S', 'A', 0, 0,   'X', 0, 0, 0};
  EXPECT_EQ(r, expected);
  // The parts of the key are joined by byte 1, so an empty state leaves two of them side by side.
  EXPECT_EQ(location_record_key(r), std::string("USA\x01\x01X"));
  LOCATION_REC back;
  ASSERT_TRUE(decode_location_record(r, back));
  EXPECT_EQ(back.country, "USA");
  EXPECT_EQ(back.state, "");
  EXPECT_EQ(back.location, "X");
  EXPECT_EQ(back.latitude.minutes, 43);
  EXPECT_EQ(back.zone_hours, 5);
}

TEST(LocationRecord, LengthIs34PlusTheNamesRoundedUpToEven) {
  // The 34 counts the 29 fixed bytes, three closing zeros and two more. USA/NY/XY gives 34 + 7 =
  // 41, stored as 42; AB with X gives 37, stored as 38.
  const struct {
    const char* country;
    const char* state;
    const char* location;
    std::size_t length;
  } cases[] = {
      {"USA", "", "X", 38}, {"USA", "NY", "X", 40}, {"USA", "NY", "XY", 42}, {"AB", "", "X", 38}};
  for (const auto& c : cases) {
    LOCATION_REC p;
    p.country = c.country;
    p.state = c.state;
    p.location = c.location;
    EXPECT_EQ(encode_location_record(p).size(), c.length)
        << c.country << "/" << c.state << "/" << c.location;
  }
}

TEST(LocationRecord, KeyDropsTrailingBlanksOfEachPart) {
  // Only blanks at the end of a part are dropped; the one inside "New York" stays.
  EXPECT_EQ(location_key("USA  ", "New York ", "New York"),
            std::string("USA\x01New York\x01New York"));
}

TEST(BirthRecord, WithoutRectificationIs92BytesWithNamesAt69) {
  const chart::BIRTH_REC b = person();
  // A record that says there is no rectification must give the same layout as passing no record at
  // all.
  const chart::RECT_REC none = no_rectification();
  const auto r = encode_birth_record(b, &none);
  ASSERT_EQ(r.size(), 92u) << "69 + 6 + 4 + 3 + 8 + 1 = 91, stored as 92";
  EXPECT_EQ(le16(r, 0), 92);
  EXPECT_EQ(le16(r, 2), 0);
  EXPECT_EQ(le16(r, 4), 0) << "no rectification record";
  EXPECT_EQ(le16(r, 6), 1);
  EXPECT_EQ(le16(r, 8), 2);
  EXPECT_EQ(le16(r, 10), 2);
  EXPECT_EQ(le16(r, 12), 1);
  // Bytes 164..218 of the BIRTH_REC follow as they stand.
  const auto image = chart::encode_birth_rec(b);
  // These 55 bytes fill 14 to 68, which is why the names start at 69. The end is exclusive: byte
  // 219, the last reserved byte, is left out.
  EXPECT_TRUE(std::equal(image.begin() + 164, image.begin() + 219, r.begin() + 14));
  EXPECT_EQ(le16(r, 14), 42) << "latitude degrees";
  EXPECT_EQ(r[18], 'N');
  // The reserved bytes begin at 212 of the BIRTH_REC, which is 62 here, so 64 holds the third one,
  // with the value 3.
  EXPECT_EQ(r[64], 3) << "reserved byte 2";
  EXPECT_EQ(text_at(r, 69), "Alice");
  EXPECT_EQ(text_at(r, 75), "USA");
  EXPECT_EQ(text_at(r, 79), "NY");
  EXPECT_EQ(text_at(r, 82), "Buffalo");
  // "Buffalo" and its zero end at 89. Byte 90 is the extra byte counted in the 91, and byte 91
  // rounds the length up to even.
  EXPECT_EQ(r[90], 0);
  EXPECT_EQ(r[91], 0);
  EXPECT_EQ(birth_record_key(r), "Alice");
}

TEST(BirthRecord, WithRectificationIs116BytesWithNamesAt94) {
  chart::RECT_REC rect;
  // Zero is what makes the encoder store this record; with 1 it would be left out.
  rect.time_known = 0;
  rect.method = 4;
  rect.time = TIM{6, 15, 0};
  rect.angle_index = 12;
  rect.angle_sign = 3;
  rect.angle_degrees = 10;
  rect.angle_minutes = 5;
  // The longitude is in minutes of arc, with 30 degrees or 1800 minutes to a sign: 5400 + 600 + 5
  // = 6005.
  rect.angle_longitude = 3 * 1800 + 10 * 60 + 5;
  const auto r = encode_birth_record(person(), &rect);
  ASSERT_EQ(r.size(), 116u) << "94 + 21 + 1";
  EXPECT_EQ(le16(r, 4), 1);
  // One zero byte separates the copied fields from the rectification, which starts at 70 and moves
  // the names from 69 to 94.
  EXPECT_EQ(r[69], 0);
  const auto rr = chart::encode_rect_rec(rect);
  EXPECT_TRUE(std::equal(rr.begin(), rr.end(), r.begin() + 70));
  EXPECT_EQ(text_at(r, 94), "Alice");

  chart::BIRTH_REC back = cleared_birth_rec();
  back.reserved[7] = 99;  // byte 219 is not stored and stays the caller's
  chart::RECT_REC back_rect;
  ASSERT_TRUE(decode_birth_record(r, back, &back_rect));
  const chart::BIRTH_REC b = person();
  EXPECT_EQ(back.name, b.name);
  EXPECT_EQ(back.location, b.location);
  EXPECT_EQ(back.sex, 1);
  EXPECT_EQ(back.birth_time.hour, 15);
  EXPECT_EQ(back.longitude.direction, 'W');
  EXPECT_EQ(back.hours_after_noon, 7);
  EXPECT_EQ(back.reserved[6], 7);
  EXPECT_EQ(back.reserved[7], 99);
  EXPECT_EQ(back_rect.method, 4);
  EXPECT_EQ(back_rect.angle_longitude, rect.angle_longitude);
  EXPECT_EQ(back_rect.time_known, 0);
}

TEST(BirthRecord, RectificationIsStoredOnlyForAnUnknownBirthTime) {
  chart::RECT_REC known;
  known.time_known = 1;
  known.method = 3;
  EXPECT_EQ(encode_birth_record(person(), &known).size(), 92u);
  EXPECT_EQ(encode_birth_record(person(), nullptr).size(), 92u);
  // Reading a record without one marks the caller's record as none.
  chart::RECT_REC rect;
  // Starts at 0 so that the 1 expected below can only come from the decoder.
  rect.time_known = 0;
  chart::BIRTH_REC back;
  ASSERT_TRUE(decode_birth_record(encode_birth_record(person(), nullptr), back, &rect));
  EXPECT_EQ(rect.time_known, 1);
}

TEST(BirthRecord, DamagedRecordsAreRefused) {
  auto r = encode_birth_record(person(), nullptr);
  chart::BIRTH_REC back;
  auto no_end = r;
  // Overwriting everything from 69 on leaves no closing zero, so no name has an end inside the
  // record.
  std::fill(no_end.begin() + 69, no_end.end(), 'x');
  EXPECT_FALSE(decode_birth_record(no_end, back, nullptr));
  auto bad_flag = r;
  // The flag at byte 4 is 0 or 1; another value is refused instead of being taken as "present".
  bad_flag[4] = 7;
  EXPECT_FALSE(decode_birth_record(bad_flag, back, nullptr));
  auto claims_rect = r;
  claims_rect[4] = 1;  // names would start at 94, where there are none
  EXPECT_FALSE(decode_birth_record(
      std::vector<std::uint8_t>(claims_rect.begin(), claims_rect.begin() + 90), back, nullptr));
  // 40 bytes end inside the fixed part, before any name could start.
  EXPECT_FALSE(
      decode_birth_record(std::vector<std::uint8_t>(r.begin(), r.begin() + 40), back, nullptr));
}

TEST(LocationRec, Is130BytesInItsFieldOrder) {
  LOCATION_REC p;
  p.country = "Australia";
  p.state = "South Australia";
  p.location = "Adelaide";
  p.longitude = DEG_MIN{138, 36, 'E'};
  p.latitude = DEG_MIN{34, 55, 'S'};
  p.zone_index = 16;
  // Negative hours mean east of Greenwich. Only the hours carry the sign: 9 h 30 min east is -9
  // and 30, not -9 and -30.
  p.zone_hours = -9;
  p.zone_minutes = 30;
  const auto b = encode_location_rec(p);
  const std::vector<std::uint8_t> v(b.begin(), b.end());
  ASSERT_EQ(v.size(), 130u);
  EXPECT_EQ(text_at(v, 0), "Australia");
  // Country and state take 31 bytes each, so the names start at 0, 31 and 62.
  EXPECT_EQ(text_at(v, 31), "South Australia");
  EXPECT_EQ(text_at(v, 62), "Adelaide");
  // Longitude comes before latitude here, as in the stored location record; a birth record has
  // latitude first.
  EXPECT_EQ(le16(v, 104), 138);
  EXPECT_EQ(v[108], 'E');
  EXPECT_EQ(le16(v, 110), 34);
  EXPECT_EQ(v[114], 'S');
  EXPECT_EQ(le16(v, 116), 16);
  EXPECT_EQ(le16(v, 120), -9);
  EXPECT_EQ(le16(v, 122), 30);
  LOCATION_REC back;
  ASSERT_TRUE(decode_location_rec(v, back));
  EXPECT_EQ(back.state, "South Australia");
  EXPECT_EQ(back.latitude.direction, 'S');
  // A cleared record is 130 zero bytes.
  const auto zero = encode_location_rec(LOCATION_REC{});
  EXPECT_TRUE(std::all_of(zero.begin(), zero.end(), [](std::uint8_t c) { return c == 0; }));
}

TEST(TimeZones, GmtOffsetOfZoneAndSpecialCode) {
  // Hours count west of Greenwich as positive, so daylight time lowers them: Eastern 5 becomes 4
  // and India's -5 becomes -6. The minutes stay as they are.
  const struct {
    int zone;
    int special;
    int hours;
    int minutes;
  } cases[] = {
      {2, 2, 4, 0},                     // Eastern Standard, Daylight Savings
      {2, 0, 5, 0},                     // Eastern Standard, Standard Time
      {18, 0, -5, 30},                  // India: 5 h 30 min east of Greenwich
      {18, 2, -6, 30},                  // India in daylight time
      {16, 0, -9, 30},                  // S. Australia
      {16, 4, -10, 30}, {7, 3, -2, 0},  // Greenwich Mean, Double British Summer
      {8, 5, 0, 0},                     // Western European, Winter Time
      {14, 1, -13, 0},                  // New Zealand, War Time
      {6, 6, 10, 0},                    // Hawaii, special code "Other" adds nothing
  };
  for (const auto& c : cases) {
    const auto off = gmt_offset(c.zone, c.special);
    ASSERT_TRUE(off.has_value());
    EXPECT_EQ(off->hours, c.hours)
        << time_zone_name(c.zone) << " / " << special_code_name(c.special);
    EXPECT_EQ(off->minutes, c.minutes)
        << time_zone_name(c.zone) << " / " << special_code_name(c.special);
  }
  // The zone "Other" has no offset of its own, so the result is empty and the caller must use
  // typed values.
  EXPECT_FALSE(gmt_offset(kZoneOther, 0).has_value());
  EXPECT_STREQ(time_zone_name(2), "Eastern Standard");
  EXPECT_STREQ(time_zone_name(21), "Other");
  EXPECT_STREQ(special_code_name(3), "Double British Summer");
}

TEST(TimeZones, OtherKeepsTheTypedOffsetAndOpensTheFields) {
  LOCATION_REC p;
  p.zone_index = kZoneOther;
  p.zone_hours = -5;
  p.zone_minutes = 45;
  // True means the offset is the user's to type, and the values already there are left alone.
  EXPECT_TRUE(apply_gmt_offset(p));
  EXPECT_EQ(p.zone_hours, -5);
  EXPECT_EQ(p.zone_minutes, 45);
  // The same record is used again, so the typed -5 and 45 must be overwritten by the computed 4
  // and 0, and the result turns false.
  p.zone_index = 2;
  p.special_code = 2;
  EXPECT_FALSE(apply_gmt_offset(p));
  EXPECT_EQ(p.zone_hours, 4);
  EXPECT_EQ(p.zone_minutes, 0);
}

TEST(OemConversion, NamesAndPlacesBecomeAnsi) {
  chart::BIRTH_REC b = person();
  b.name = "Fran\x87ois M\x81ller";  // OEM c-cedilla, u-umlaut
  b.location = "Z\x81rich";
  birth_rec_oem_to_ansi(b);
  EXPECT_EQ(b.name, "Fran\xE7ois M\xFCller");
  EXPECT_EQ(b.location, "Z\xFCrich");
  EXPECT_EQ(b.birth_time.hour, 15) << "the numbers stay";

  // A person without a name counts as no person: the conversion clears the whole record, including
  // the date and place that were filled in.
  chart::BIRTH_REC nameless = person();
  nameless.name.clear();
  birth_rec_oem_to_ansi(nameless);
  EXPECT_EQ(chart::encode_birth_rec(nameless), chart::encode_birth_rec(cleared_birth_rec()));

  LOCATION_REC p;
  // The literal is split because a hex escape takes every hex digit after it: "\xA4a" would be
  // read as one oversized character.
  p.country =
      "Espa\xA4"
      "a";
  p.location = "M\xA0laga";
  p.zone_index = 8;
  location_rec_oem_to_ansi(p);
  EXPECT_EQ(p.country,
            "Espa\xF1"
            "a");
  EXPECT_EQ(p.location, "M\xE1laga");
  // A place without a country is cleared in the same way, so both its name and its zone are lost.
  LOCATION_REC no_country;
  no_country.location = "X";
  no_country.zone_index = 3;
  location_rec_oem_to_ansi(no_country);
  EXPECT_EQ(encode_location_rec(no_country), encode_location_rec(LOCATION_REC{}));
}

}  // namespace
}  // namespace velmo::db
