// Orb records: the 97-byte layout, loading by record number, and failed loads that keep the
// settings in force.
#include "app/chart/orb_record.h"

#include <gtest/gtest.h>

#include "platform/directories.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::chart {
namespace {

// Builds orb records with telling values, checks their byte layout, picks them out of a file by
// number, and shows that a failed load leaves the settings as they were. record_with_orb derives
// the orbs and the one enabled flag from a single number, and write_orb_file strings such records
// together, so a loaded value tells which record was read. Failures are checked through the
// recorded message boxes as well as the return value. The last test loads the installed file into
// the shared settings.
ORB_RECORD record_with_orb(int orb) {
  ORB_RECORD r = orb_record_of(default_aspect_settings());
  for (auto& d : r.table) d.orb = static_cast<std::int16_t>(orb);
  r.enabled.fill(0);
  r.enabled[static_cast<std::size_t>(orb % 13)] = 1;
  r.non_planet_orb = static_cast<std::int16_t>(orb + 1);
  r.cusp_orb = static_cast<std::int16_t>(orb + 2);
  r.cusp_aspects = 1;
  return r;
}

// Record i carries orb 100 + i, so record 4 reads back as 104. The last cut bytes are dropped to
// leave the final record incomplete.
std::string write_orb_file(const std::string& dir, int records, std::size_t cut = 0) {
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < records; ++i) {
    auto r = encode_orb_record(record_with_orb(100 + i));
    bytes.insert(bytes.end(), r.begin(), r.end());
  }
  // cut must not exceed the bytes written: the subtraction is unsigned and would wrap to a huge
  // size.
  bytes.resize(bytes.size() - cut);
  const std::string path = dir + "/" + kOrbFileName;
  // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
  EXPECT_TRUE(platform::write_file_atomic(path, bytes));
  return path;
}

TEST(OrbRecord, LayoutOfOneRecord) {
  ORB_RECORD r = orb_record_of(default_aspect_settings());
  // A negative number and one with two different bytes show the sign and the byte order: -2 is
  // stored as FE FF, 0x0102 as 02 01.
  r.non_planet_orb = -2;
  r.cusp_orb = 0x0102;
  r.cusp_aspects = 1;
  auto b = encode_orb_record(r);
  // Thirteen entries of 6 bytes fill 0 to 77, so entry 3 starts at 18; thirteen flags follow at
  // 78, the two orbs at 91 and 93, and cusp_aspects at 95.
  ASSERT_EQ(b.size(), 97u);
  // Entry 3: Opposition, 10800 = 0x2A30, 420 = 0x01A4.
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 18, b.begin() + 24),
            (std::vector<std::uint8_t>{3, 0, 0x30, 0x2A, 0xA4, 0x01}));
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 78, b.begin() + 91),
            (std::vector<std::uint8_t>{1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(b[91], 0xFE);
  EXPECT_EQ(b[92], 0xFF);
  EXPECT_EQ(b[93], 0x02);
  EXPECT_EQ(b[94], 0x01);
  EXPECT_EQ(b[95], 1);
  ORB_RECORD back;
  ASSERT_TRUE(decode_orb_record(b, back));
  EXPECT_EQ(encode_orb_record(back), b);
  EXPECT_FALSE(decode_orb_record(std::span<const std::uint8_t>(b.data(), 96), back));
}

TEST(OrbRecord, LoadsTheRecordOfItsNumber) {
  const std::string path = write_orb_file(velmo::testing::fresh_directory("orbs"), 5);
  AspectSettings s = default_aspect_settings();
  ASSERT_EQ(load_orb_record_from(path, 4, s), 1);
  EXPECT_EQ(s.table[0].orb, 104);
  EXPECT_EQ(s.non_planet_orb, 105);
  EXPECT_EQ(s.cusp_orb, 106);
  EXPECT_EQ(s.cusp_aspects, 1);
  // 104 % 13 is 0, so flag 0 is the only one set and the count is 1.
  EXPECT_EQ(s.active_count, 104 % 13 + 1);  // recomputed from the flags read
  // Loads over the settings just read; the last table entry is checked this time, to show that the
  // table is replaced to its end.
  ASSERT_EQ(load_orb_record_from(path, 2, s), 1);
  EXPECT_EQ(s.table[12].orb, 102);
  EXPECT_TRUE(velmo::testing::recorded_messages().messages.empty());
}

struct FailedLoad {
  const char* what;
  // -1 writes no file at all, while 0 writes an empty one.
  int records;
  std::size_t cut;
  int record;
  const char* text;  // part of the box
};

class OrbRecordFailure : public ::testing::TestWithParam<FailedLoad> {};

TEST_P(OrbRecordFailure, KeepsTheSettingsInForce) {
  const auto& c = GetParam();
  const std::string dir = velmo::testing::fresh_directory("orbs_bad");
  const std::string path =
      c.records < 0 ? dir + "/" + kOrbFileName : write_orb_file(dir, c.records, c.cut);
  AspectSettings s = default_aspect_settings();
  s.cusp_orb = 77;
  // Not the count that the five flags enabled by default would give, so a recount during a failed
  // load would show.
  s.active_count = 9;
  const auto before = orb_record_of(s);
  EXPECT_EQ(load_orb_record_from(path, c.record, s), 0) << c.what;
  EXPECT_EQ(encode_orb_record(orb_record_of(s)), encode_orb_record(before)) << c.what;
  // Checked apart from the record because a load works this value out from the flags.
  EXPECT_EQ(s.active_count, 9) << c.what;
  const auto& boxes = velmo::testing::recorded_messages().messages;
  ASSERT_EQ(boxes.size(), 1u) << c.what;
  EXPECT_EQ(boxes[0].caption, "ERROR!!");
  EXPECT_NE(boxes[0].text.find(path), std::string::npos) << boxes[0].text;
  EXPECT_NE(boxes[0].text.find(c.text), std::string::npos) << boxes[0].text;
}

// With records of 97 bytes, record 4 starts at 4 * 97 = 388. Five records less one byte leave 484
// bytes, so 96 remain for it; three records end at 291, before it begins.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrbRecordFailure,
    ::testing::Values(
        FailedLoad{"missing file", -1, 0, 0, "File or Directory Does Not Exist!"},
        FailedLoad{"record cut short", 5, 1, 4, "Orb record 4 is missing or incomplete"},
        FailedLoad{"record beyond the end", 3, 0, 4, "Orb record 4 is missing or incomplete"},
        FailedLoad{"empty file", 0, 0, 0, "Orb record 0 is missing or incomplete"},
        FailedLoad{"negative record", 5, 0, -1, "Orb record -1 is missing or incomplete"}));

TEST(OrbRecord, TheInstalledFileLoadsFromTheDataDirectory) {
  platform::directories().data = velmo::testing::build_data_directory();
  AspectSettings& in_force = aspect_settings();
  // A full copy, since both loads below overwrite the settings that the whole process shares.
  const AspectSettings saved = in_force;
  ASSERT_EQ(load_orb_record(kNatalOrbRecord), 1)
      << (velmo::testing::recorded_messages().messages.empty()
              ? std::string()
              : velmo::testing::recorded_messages().messages[0].text);
  EXPECT_EQ(in_force.active_count, 5);  // the natal record enables the five major aspects
  EXPECT_EQ(in_force.cusp_aspects, 0);  // cusp aspects ship off: the angles are bodies already
  EXPECT_EQ(in_force.table[0].aspect, 0);
  ASSERT_EQ(load_orb_record(kTransitOrbRecord), 1);
  EXPECT_LT(in_force.table[0].orb, 420);  // transits use tight orbs
  in_force = saved;
}

}  // namespace
}  // namespace velmo::chart
