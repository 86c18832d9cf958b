// The session file: its layout, save and load, the older OEM files, the step numbers of short
// files and failed writes, and files of any content.
#include "app/shell/session_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::shell {
namespace {

// Gives each part of the file a recognisable value, so that a shifted offset shows up. The first
// and last session values are 5 and 9 to mark both ends of their row; rect[1] keeps its defaults,
// which the layout test expects to be stored as time known.
SessionData sample() {
  SessionData s;
  s.persons[0].name = "Ann Lee";
  s.persons[0].country = "USA";
  s.persons[0].birth_date = {3, 14, 1962};
  s.persons[1].name = "Bert Cole";
  s.persons[2].name = "Event";
  s.block20[0] = 0x20;
  s.transit = {12, 1, 10, 1, 0, 0};
  s.rect[0].time_known = 0;
  s.rect[2].angle_longitude = 2730;
  s.block36[35] = 0x36;
  s.location[0] = 'U';
  s.location[1] = 'S';
  s.location[2] = 'A';
  s.values = {5, 1, 0, 1, 0, 0, 9};
  return s;
}

// Low byte first: 1962 is 0x07AA and lies in the file as AA 07. There is no bounds check, so `at +
// 1` must be inside the vector.
std::uint16_t u16_at(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

TEST(SessionFile, PartsLieAtTheirOffsets) {
  const auto b = encode_session(sample());
  ASSERT_EQ(b.size(), 963u);
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin(), b.begin() + 13),
            (std::vector<std::uint8_t>{0xDA, 0xAB, 0xAF, 0xFD, 'V', 'E', 'L', 'M', 'O', 'D', 'A',
                                       'T', 'A'}));
  EXPECT_EQ(b[13], 'A');                     // first person's name
  EXPECT_EQ(b[233], 'B');                    // second person's
  EXPECT_EQ(b[453], 'E');                    // the transit event's
  EXPECT_EQ(u16_at(b, 13 + 176 + 4), 1962);  // first person's birth year
  EXPECT_EQ(b[673], 0x20);                   // 20-byte block
  EXPECT_EQ(u16_at(b, 693), 12);             // transit parameters: count
  EXPECT_EQ(u16_at(b, 697), 10);             // ending planet
  EXPECT_EQ(u16_at(b, 705), 0);              // first rectification record: time not known
  EXPECT_EQ(u16_at(b, 729), 1);              // second: known
  EXPECT_EQ(u16_at(b, 753 + 16), 2730);      // third record's angle longitude
  EXPECT_EQ(b[777 + 35], 0x36);
  EXPECT_EQ(b[813], 'U');  // 130-byte block
  // Each value takes two bytes, so values[6] lies at 943 + 6 * 2 = 955 and the three zero words at
  // 957, 959 and 961.
  EXPECT_EQ(u16_at(b, 943), 5);
  EXPECT_EQ(u16_at(b, 943 + 12), 9);
  EXPECT_EQ(u16_at(b, 957), 0);  // three zero words
  EXPECT_EQ(u16_at(b, 961), 0);
}

TEST(SessionFile, SavedAndLoadedAgainIsByteIdentical) {
  const std::string dir = velmo::testing::fresh_directory("session");
  const std::string first = dir + "/ONE.DAT", second = dir + "/TWO.DAT";
  ASSERT_EQ(save_session(sample(), first), 0);
  SessionData loaded;
  ASSERT_EQ(load_session(loaded, first), 0);
  ASSERT_EQ(save_session(loaded, second), 0);
  // Comparing the files covers each stored byte, including the fields that the checks below do not
  // name.
  EXPECT_EQ(platform::read_file(first), platform::read_file(second));
  EXPECT_EQ(loaded.persons[1].name, "Bert Cole");
  EXPECT_EQ(loaded.rect[0].time_known, 0);
  EXPECT_EQ(loaded.values[6], 9);
  EXPECT_TRUE(velmo::testing::recorded_messages().messages.empty());
}

TEST(SessionFile, OlderFilesAreConvertedAndSavedWithTheCurrentSignature) {
  SessionData s = sample();
  s.persons[0].name = "Jos\x82 Mu\xA4oz";  // OEM: e acute, n tilde
  s.persons[0].state = "S\x84o Paulo";     // OEM a umlaut
  s.persons[1].name = "";                  // an empty name clears the whole record
  s.persons[1].birth_date = {7, 4, 1985};
  s.location = {};
  // Split in two because a hex escape takes in all the hex digits that follow it: written in one
  // piece, the last "a" would become part of \xA4.
  const char* country =
      "Espa\xA4"
      "a";
  // Copies the six characters without a terminator; the array was cleared just before, so a zero
  // byte follows them.
  std::memcpy(s.location.data(), country, 6);
  s.location[31] = 0x81;  // state: u umlaut
  // encode_session writes the current signature, so an older file is made by replacing the first
  // four bytes, the only ones in which the two signatures differ.
  auto bytes = encode_session(s);
  const std::array<std::uint8_t, 4> old = {0xDB, 0xAA, 0xAE, 0xFF};
  std::copy(old.begin(), old.end(), bytes.begin());
  const std::string dir = velmo::testing::fresh_directory("old");
  ASSERT_TRUE(platform::write_file_atomic(dir + "/OLD.DAT", bytes));

  SessionData loaded;
  ASSERT_EQ(load_session(loaded, dir + "/OLD.DAT"), 0);
  EXPECT_EQ(loaded.persons[0].name, "Jos\xE9 Mu\xF1oz");
  EXPECT_EQ(loaded.persons[0].state, "S\xE4o Paulo");
  EXPECT_EQ(loaded.persons[0].country, "USA");
  EXPECT_EQ(loaded.persons[1].name, "");
  EXPECT_EQ(loaded.persons[1].birth_date.year, 0);
  // Index 4 is the n tilde of the country, 0xA4 turned into 0xF1. Index 31 is the first byte after
  // the 31-byte country, the state's u umlaut, 0x81 turned into 0xFC.
  EXPECT_EQ(loaded.location[4], 0xF1);
  EXPECT_EQ(loaded.location[31], 0xFC);

  ASSERT_EQ(save_session(loaded, dir + "/NEW.DAT"), 0);
  auto saved = platform::read_file(dir + "/NEW.DAT");
  ASSERT_TRUE(saved);
  // The saved file has the current signature and ANSI text, so loading it again does not convert
  // it twice. Byte 13 + 3 is the fourth character of the first name, the e acute.
  EXPECT_EQ((*saved)[0], 0xDA);
  EXPECT_EQ((*saved)[13 + 3], 0xE9);
}

// The last byte of the block is set as well, to show that the whole place is emptied and not just
// its texts. The persons of the same file are still converted and kept.
TEST(SessionFile, AnOlderFilesPlaceWithoutCountryIsCleared) {
  SessionData s = sample();
  s.location = {};
  s.location[31] = 'X';  // a state, but no country
  s.location[129] = 7;
  auto bytes = encode_session(s);
  bytes[0] = 0xDB;
  bytes[1] = 0xAA;
  bytes[2] = 0xAE;
  bytes[3] = 0xFF;
  SessionData loaded;
  ASSERT_EQ(load_session_bytes(loaded, bytes, "OLD.DAT"), 0);
  EXPECT_EQ(loaded.location, (std::array<std::uint8_t, 130>{}));
  EXPECT_EQ(loaded.persons[0].name, "Ann Lee");
}

struct ShortCase {
  std::size_t length;
  int result;
};

class ShortFile : public ::testing::TestWithParam<ShortCase> {};

TEST_P(ShortFile, GivesTheStepThatCouldNotBeRead) {
  auto bytes = encode_session(sample());
  // The first resize pads with zeros for lengths above 963, the second cuts for those below it.
  bytes.resize(std::max(bytes.size(), GetParam().length), 0);
  bytes.resize(GetParam().length);
  SessionData s;
  EXPECT_EQ(load_session_bytes(s, bytes, "X.DAT"), GetParam().result) << GetParam().length;
}

// The lengths stand on both sides of each part's end. With 672 bytes the birth records lack one
// byte and the result is 2; with 673 they are whole and the missing 20-byte block gives 3. Bytes
// after the 963rd are ignored, so 5000 loads.
INSTANTIATE_TEST_SUITE_P(Lengths, ShortFile,
                         ::testing::Values(ShortCase{0, 1}, ShortCase{12, 1}, ShortCase{13, 2},
                                           ShortCase{672, 2}, ShortCase{673, 3}, ShortCase{692, 3},
                                           ShortCase{693, 4}, ShortCase{704, 4}, ShortCase{705, 5},
                                           ShortCase{776, 5}, ShortCase{777, 6}, ShortCase{812, 6},
                                           ShortCase{813, 7}, ShortCase{942, 7}, ShortCase{943, 8},
                                           ShortCase{962, 8}, ShortCase{963, 0},
                                           ShortCase{5000, 0}));

TEST(SessionFile, AShortFileLeavesTheSessionPartlyUpdated) {
  auto bytes = encode_session(sample());
  bytes.resize(777 + 10);  // the 36-byte block is cut
  SessionData s;
  // sample() stores 0 in this field, so a 1 after the load proves that the record was not decoded,
  // although all its bytes were in the file.
  s.rect[0].time_known = 1;
  EXPECT_EQ(load_session_bytes(s, bytes, "X.DAT"), 6);
  EXPECT_EQ(s.persons[0].name, "Ann Lee");  // copied at step 3
  EXPECT_EQ(s.transit.count, 12);           // read at step 4
  EXPECT_EQ(s.rect[0].time_known, 1);       // rectification records only after all parts
}

TEST(SessionFile, WrongSignatureOrOverlongFirstName) {
  auto bytes = encode_session(sample());
  // Byte 5 belongs to the text that both signatures share, so the file matches neither of them.
  bytes[5] = 'X';
  SessionData s;
  EXPECT_EQ(load_session_bytes(s, bytes, "/home/ann/BAD.DAT"), 99);
  // A reference to the recorder's list, so the size check after the quiet load would see a second
  // box if one had been raised.
  const auto& boxes = velmo::testing::recorded_messages().messages;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "ERROR!!");
  EXPECT_EQ(boxes[0].text, "/home/ann/BAD.DAT is not a Birth Data File!");
  EXPECT_EQ(load_session_bytes(s, bytes, "QUIET.DAT", false), 99);
  EXPECT_EQ(boxes.size(), 1u);

  auto long_name = encode_session(sample());
  // The 52 characters are over the limit of 50 for the first name. The records are decoded apart
  // from the session, so `t` keeps its old name.
  for (std::size_t i = 13; i < 13 + 52; ++i) long_name[i] = 'N';  // no terminator in the field
  SessionData t;
  t.persons[0].name = "kept";
  EXPECT_EQ(load_session_bytes(t, long_name, "X.DAT"), 2);
  EXPECT_EQ(t.persons[0].name, "kept");
  EXPECT_EQ(load_session(t, velmo::testing::temp_home() + "/none/NONE.DAT"), -1);
}

TEST(SessionFile, AnyBytesLoadWithoutHarm) {
  // A fixed seed gives the same files in each run, so a failing round can be repeated. The lengths
  // run from 0 to 1099, on both sides of a full file.
  std::mt19937 random(1234);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::uint8_t> bytes(random() % 1100);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    // A random signature would nearly always end the load with 99. Laying the two real ones over
    // the bytes in turn takes the rounds on into the decoding and, for every other file, the
    // conversion.
    const auto& sig = round % 2 ? session_signature() : old_session_signature();
    for (std::size_t i = 0; i < bytes.size() && i < sig.size(); ++i) bytes[i] = sig[i];
    SessionData s;
    const int r = load_session_bytes(s, bytes, "R.DAT", false);
    EXPECT_TRUE((r >= 0 && r <= 8) || r == 99) << r;
    // Only the first person's name is held to 50 characters by the loader; the other two may fill
    // the field.
    for (const auto& p : s.persons) EXPECT_LE(p.name.size(), 52u);
  }
}

TEST(SessionFile, SaveReportsTheStepOfTheFirstFailedWrite) {
  // `fail_at` counts the write calls from 0, so 2 refuses the second birth record and must give
  // step 2, and 7 refuses the second rectification record and must give step 5.
  for (int fail_at = 0; fail_at < 11; ++fail_at) {
    int calls = 0;
    const int step = write_session_parts(
        sample(), [&](std::span<const std::uint8_t>) { return calls++ != fail_at; });
    // Parts in order: signature, three birth records, 20, 12, three rectification records, 36, 130,
    // words.
    static const int kStep[] = {1, 2, 2, 2, 3, 4, 5, 5, 5, 6, 7};
    EXPECT_EQ(step, kStep[fail_at]) << fail_at;
  }
  // The twelfth and last call, the session words, is checked on its own: here the counter is
  // raised before the comparison, so 12 means the twelfth call.
  int calls = 0;
  EXPECT_EQ(
      write_session_parts(sample(), [&](std::span<const std::uint8_t>) { return ++calls != 12; }),
      8);
}

// The same session then saves into a folder that exists, which shows that the missing folder was
// what made the first save fail.
TEST(SessionFile, SaveIntoAMissingFolderFailsAndKeepsNothingBehind) {
  EXPECT_EQ(save_session(sample(), velmo::testing::temp_home() + "/no/such/dir/X.DAT"), -1);
  const std::string dir = velmo::testing::fresh_directory("keep");
  ASSERT_EQ(save_session(sample(), dir + "/S.DAT"), 0);
  EXPECT_EQ(platform::read_file(dir + "/S.DAT")->size(), 963u);
}

}  // namespace
}  // namespace velmo::shell
