// BIRTH_REC and the rectification record keep their byte layout.
#include "app/chart/birth_rec.h"

#include <gtest/gtest.h>

namespace velmo::chart {
namespace {

// Encodes records with known values, checks selected bytes at fixed offsets, then decodes the
// bytes and encodes them again to show that nothing was lost on the way. The offsets are the
// contract: moving or resizing a field breaks them even if the round trip still works. The other
// tests cover texts too long for their fields, input that is too short, and the rectification
// record.
TEST(BirthRec, FieldsLandAtTheirOffsetsAndRoundTrip) {
  BIRTH_REC rec;
  rec.name = "Ann Lee";
  rec.sex = 1;
  rec.country = "USA";
  rec.state = "New York";
  rec.location = "New York";
  rec.zone_index = 2;
  rec.latitude = {40, 43, 'N'};
  rec.longitude = {74, 0, 'W'};
  rec.birth_date = {1, 15, 1990};
  rec.birth_time = {10, 30, 0};
  rec.zone_hours = 5;
  rec.hours_after_noon = 3;
  rec.reserved[7] = 0xEE;
  auto bytes = encode_birth_rec(rec);
  EXPECT_EQ(bytes[52], 1);               // sex
  EXPECT_EQ(bytes[54], 'U');             // country
  EXPECT_EQ(bytes[158], 2);              // zone_index
  EXPECT_EQ(bytes[164], 40);             // latitude degrees
  EXPECT_EQ(bytes[168], 'N');            // latitude direction
  EXPECT_EQ(bytes[174], 'W');            // longitude direction
  // 1990 is 7 * 256 + 198, so the low byte is 198.
  EXPECT_EQ(bytes[180], 1990 & 0xff);    // year low byte
  EXPECT_EQ(bytes[182], 10);             // hour
  EXPECT_EQ(bytes[188], 5);              // zone_hours
  EXPECT_EQ(bytes[210], 3);              // hours_after_noon
  EXPECT_EQ(bytes[219], 0xEE);           // last reserved byte
  BIRTH_REC back;
  ASSERT_TRUE(decode_birth_rec(bytes, back));
  EXPECT_EQ(encode_birth_rec(back), bytes);
  EXPECT_EQ(back.state, "New York");
}

TEST(BirthRec, OverlongTextsAreCutAndShortInputRefused) {
  BIRTH_REC rec;
  rec.name = std::string(80, 'N');
  rec.country = std::string(40, 'C');
  auto bytes = encode_birth_rec(rec);
  BIRTH_REC back;
  ASSERT_TRUE(decode_birth_rec(bytes, back));
  EXPECT_EQ(back.name.size(), 50u);
  EXPECT_EQ(back.country.size(), 30u);
  // The country starts at byte 54 and holds 30 characters, which puts its terminator at byte 84.
  EXPECT_EQ(bytes[85 - 1], 0);  // country field ends with its terminator
  BIRTH_REC untouched;
  untouched.name = "keep";
  // One byte short of the 220-byte record. The refusal must leave the target record as it was.
  EXPECT_FALSE(decode_birth_rec(std::span<const std::uint8_t>(bytes.data(), 219), untouched));
  EXPECT_EQ(untouched.name, "keep");
}

TEST(RectRec, WordsInOrder) {
  RECT_REC r;
  r.time_known = 0;
  r.method = 4;
  r.time = {7, 15, 0};
  r.angle_index = 13;
  r.angle_longitude = 5430;
  auto bytes = encode_rect_rec(r);
  EXPECT_EQ(bytes[2], 4);
  EXPECT_EQ(bytes[4], 7);
  EXPECT_EQ(bytes[12], 13);
  // Low byte first: 5430 is 21 * 256 + 54, so byte 16 is 54 and byte 17 is 21.
  EXPECT_EQ(bytes[16] | (bytes[17] << 8), 5430);
  RECT_REC back;
  ASSERT_TRUE(decode_rect_rec(bytes, back));
  EXPECT_EQ(encode_rect_rec(back), bytes);
}

}  // namespace
}  // namespace velmo::chart
