// The orb source compiler: the shipped source, the bytes it writes, and its line-numbered errors.
#include "tools/orbs/orb_source.h"

#include <gtest/gtest.h>

#include "platform/paths.h"

namespace velmo::tools {
namespace {

// Feeds small orb sources to the compiler and checks the records, the encoded bytes or the first
// error. A valid five-record text is built from the aspect lines below, and the error cases damage
// one spot of it or use a shorter text. The expected line numbers and byte offsets are fixed, so
// they depend on the order and number of lines in these helpers. The shipped source is read from
// disk and checked as well.
const char* kAspectLines =
    "  Conjunct 0:00 7:00 yes\n"
    "  Sextile 60:00 7:00 yes\n"
    "  Trine 120:00 7:00 yes\n"
    "  Opposition 180:00 7:00 yes\n"
    "  Squared 90:00 7:00 yes\n"
    "  Semi-Sextile 30:00 2:00 no\n"
    "  Semi-Square 45:00 2:00 no\n"
    "  Sesquiquadrate 135:00 2:00 no\n"
    "  Quincunx 150:00 2:00 no\n"
    "  Bi-quintile 144:00 2:00 no\n"
    "  Quintile 72:00 2:00 no\n"
    "  Tredecile 108:00 2:00 no\n"
    "  Decile 36:00 2:30 yes\n";

std::string record(int n, const std::string& body = kAspectLines) {
  return "record " + std::to_string(n) + "\n" + body +
         "  non-planet-orb 5:00\n  cusp-orb 1:30\n  cusp-aspects yes\nend\n";
}

// Mixes full records with copies, so both forms are covered and the minimum of five is just met.
std::string five_records() {
  return record(0) + "record 1 copy 0\n" + record(2) + "record 3 copy 2\n" + record(4);
}

TEST(OrbSource, ShippedSourceCompilesToFiveRecords) {
  auto text = platform::read_file(VELMO_ORB_SOURCE);
  ASSERT_TRUE(text);
  auto r = compile_orb_source(
      std::string_view(reinterpret_cast<const char*>(text->data()), text->size()), "orbs.txt");
  // ASSERT stops the test here on failure, before records are indexed below; errors.front() is
  // evaluated only when there is an error to show.
  ASSERT_TRUE(r.errors.empty()) << r.errors.front();
  ASSERT_EQ(r.records.size(), 5u);
  // Pins the shipped data, not a rule of the compiler: records 1 and 3 must encode to the same
  // bytes as record 0.
  EXPECT_EQ(chart::encode_orb_record(r.records[1]), chart::encode_orb_record(r.records[0]));
  EXPECT_EQ(chart::encode_orb_record(r.records[3]), chart::encode_orb_record(r.records[0]));
  EXPECT_EQ(orb_file_bytes(r.records).size(), 5 * chart::kOrbRecordSize);
  // Every record keeps the table's aspect numbers, each once.
  for (const auto& rec : r.records) {
    std::array<int, 13> seen{};
    for (const auto& d : rec.table) ++seen[static_cast<std::size_t>(d.aspect)];
    for (int n : seen) EXPECT_EQ(n, 1);
  }
}

TEST(OrbSource, RecordBytesFollowTheFileLayout) {
  auto r = compile_orb_source(five_records(), "t");
  ASSERT_TRUE(r.errors.empty()) << r.errors.front();
  auto bytes = orb_file_bytes(r.records);
  // Five records of 97 bytes: 13 table entries of 6 bytes (78), 13 one-byte flags, and three
  // 16-bit settings (6).
  ASSERT_EQ(bytes.size(), 485u);
  // Record 0, table entry 1 (Sextile): number 1, angle 3600 = 0x0E10, orb 420 = 0x01A4.
  const std::vector<std::uint8_t> sextile = {1, 0, 0x10, 0x0E, 0xA4, 0x01};
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 6, bytes.begin() + 12), sextile);
  // Decile's orb 2:30 = 150 minutes at offset 12 * 6 + 4.
  EXPECT_EQ(bytes[76], 150);
  // Enabled flags at 78: five majors, then Decile.
  EXPECT_EQ(bytes[78], 1);
  // Flag 5 belongs to Semi-Sextile, which is "no" in the source, and flag 12 at offset 90 to
  // Decile, which is "yes".
  EXPECT_EQ(bytes[83], 0);
  EXPECT_EQ(bytes[90], 1);
  // Non-planet orb 300, cusp orb 90, cusp aspects 1.
  EXPECT_EQ(bytes[91] | bytes[92] << 8, 300);
  // Low byte first: 1:30 is 90 minutes, so the bytes are 90 and 0.
  EXPECT_EQ(bytes[93] | bytes[94] << 8, 90);
  EXPECT_EQ(bytes[95] | bytes[96] << 8, 1);
  // Record 3 is a copy of record 2, starting at 3 * 97.
  EXPECT_TRUE(std::equal(bytes.begin() + 2 * 97, bytes.begin() + 3 * 97, bytes.begin() + 3 * 97));
}

TEST(OrbSource, TableOrderIsTheSourceOrder) {
  std::string body = kAspectLines;
  // Move Decile first: the search will try it first.
  std::string decile = "  Decile 36:00 2:30 yes\n";
  body.erase(body.find(decile), decile.size());
  body = decile + body;
  auto r = compile_orb_source(
      record(0, body) + "record 1 copy 0\nrecord 2 copy 0\nrecord 3 copy 0\nrecord 4 copy 0\n",
      "t");
  ASSERT_TRUE(r.errors.empty()) << r.errors.front();
  // Slot 0 now holds Decile's number 12 and Conjunct's number 0 moves to slot 1: the slot follows
  // the source, while the number follows the name.
  EXPECT_EQ(r.records[0].table[0].aspect, 12);
  EXPECT_EQ(r.records[0].table[1].aspect, 0);
}

struct BadSource {
  const char* what;
  std::string text;
  const char* expected;  // part of the first error
};

// The parameter carries the source text, the expected message part and a label that is printed on
// failure.
class OrbSourceErrors : public ::testing::TestWithParam<BadSource> {};

TEST_P(OrbSourceErrors, NameTheLine) {
  auto r = compile_orb_source(GetParam().text, "orbs.txt");
  ASSERT_FALSE(r.errors.empty()) << GetParam().what;
  // An error must leave no records at all, even when several records of the text were valid.
  EXPECT_TRUE(r.records.empty());
  // Looks only at the first error, because one mistake can cause further ones, and accepts a part
  // of the message.
  EXPECT_NE(r.errors.front().find(GetParam().expected), std::string::npos)
      << GetParam().what << ": " << r.errors.front();
}

// Changes the first match only, which in five_records() lies in record 0. If the pattern is
// absent, find gives npos and std::string::replace throws, so a stale pattern cannot pass
// unnoticed.
std::string replace(std::string s, const std::string& from, const std::string& to) {
  s.replace(s.find(from), from.size(), to);
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OrbSourceErrors,
    ::testing::Values(
        BadSource{"unknown aspect", replace(five_records(), "Quintile 72", "Quintil 72"),
                  "orbs.txt:12: unknown aspect or setting \"Quintil\""},
        BadSource{"minutes past 59",
                  replace(five_records(), "7:00 yes\n  Sextile", "7:60 yes\n  Sextile"),
                  "orbs.txt:2: orb \"7:60\""},
        BadSource{"angle beyond 180", replace(five_records(), "180:00", "181:00"),
                  "orbs.txt:5: angle \"181:00\""},
        BadSource{"no yes/no",
                  replace(five_records(), "Trine 120:00 7:00 yes", "Trine 120:00 7:00 maybe"),
                  "orbs.txt:4: expected yes or no"},
        BadSource{"missing aspect", replace(five_records(), "  Decile 36:00 2:30 yes\n", ""),
                  "orbs.txt:17: record 0 lacks Decile"},
        BadSource{"aspect twice",
                  replace(five_records(), "  Decile 36:00 2:30 yes\n",
                          "  Decile 36:00 2:30 yes\n  Decile 36:00 2:30 yes\n"),
                  "orbs.txt:15: aspect \"Decile\" given twice"},
        BadSource{"record out of order", record(0) + record(2),
                  "orbs.txt:19: record 2 out of order"},
        BadSource{"copy of a later record", record(0) + "record 1 copy 3\n",
                  "orbs.txt:19: record 1 copies record 3"},
        BadSource{"only two records", record(0) + "record 1 copy 0\n",
                  "records 0 to 4 are needed, found 2"},
        BadSource{"no end", record(0).substr(0, record(0).size() - 4),
                  "orbs.txt:1: record 0 has no \"end\""},
        BadSource{"line outside a record", "Conjunct 0:00 7:00 yes\n",
                  "orbs.txt:1: \"Conjunct\" outside a record"},
        BadSource{"setting without value", replace(five_records(), "cusp-orb 1:30", "cusp-orb"),
                  "orbs.txt:16: expected \"cusp-orb D:MM\""},
        BadSource{"empty file", "", "records 0 to 4 are needed, found 0"}));

}  // namespace
}  // namespace velmo::tools
