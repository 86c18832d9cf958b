// The orbital-elements file "ORBITELE.DAT": the built file byte for byte, its codec, and what
// the planets do when the file is missing, short or damaged.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/orbital_elements_file.h"
#include "engine/tests/test_julian.h"
#include "engine/velmengn.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace {

using namespace velmo::engine;
using velmo::testing::julian_of;

// The published file (planet_elements sheet: Duffett-Smith's PLANS elements and the fitted Pluto
// elements, each decimal value as the nearest IEEE double), one record every four lines.
const char* const kPublishedHex =
    "dc2dc901bb456640701981c24af379401a941fa79ebb333f0000000000000000ccd3b9a294f95240ffa7"
    "2c5448e3f83f5da1b4dc3e50333f0000000000000000f77cc5019151ca3f1700787e3074f53e2b69a429"
    "2b1b60be00000000000000007e1ea33cf3021c4013cc3dc9c27c5e3f4de19c6c5e30f3be000000000000"
    "00001286014bae924740032a77fa9cf6f23f56f723a01dcb263f0000000000000000e3f3d43439c6d83f"
    "c7d45dd9456c754091d6732db5516440484a1f5fe74b343f00000000000000002e20b41e3e456040ee65"
    "91dc5087f63f6b24ae08a3fe4fbf0000000000000000ab49c70703f07b3f7055e1e88d0709bf1b3917ee"
    "786d783e0000000000000000c2887d0228260b40fbe4cd86a17a503f8dedb5a0f7c6b0be000000000000"
    "00002bdb87bce5f152407ac7293a92cbec3f745e6397a8de3a3f0000000000000000313ac54f8825e73f"
    "a983bc1ecc5b7240509a9ba9ef954a403600c056ae5c343f00000000000000003ace6dc27de374408665"
    "7d14bf73fd3fae6de580b806213f5e2249d602f7b3bec67fcbad5ae3b73f318fff794f22183f2bba4e53"
    "66ab74be0000000000000000645a9bc6f69afd3faed85f764f1e46bf8bbc51d0926cea3e000000000000"
    "0000b519a721aa64484022991fc9f6abe83f5f196547f47cb7befa89773e0b5bd6bef1c39cfb0661f83f"
    "2c836a8393c16d40c7a2fdd04bde20407b0ed18d55ef353fc394922fb2aebbbed6a9f23d237129404200"
    "153367c2f93f898ac446514e513fe20b0f71dec5ccbec34a051555bfa83f04b61876f784253f588a708c"
    "4e619fbe963975d7ad341dbed190f12895f0f43f15996f33cb5477bfd0fa4ad6975bd03e000000000000"
    "0000ab251de560dc5840b3075a81212bf03ffa0689614515373f89d8797ec5d8e1bebdc799266ccf1440"
    "d5592db007a97040b283c16a69300b409d9b36e33444353fdafe3adcb353d8be99805f2349c65640cc83"
    "4fceab55ff3f114f5d9602144b3f42b6a826f355d33e11c1fe0ceb9dac3f1a88653387a436bf1b3917ee"
    "786da8be4d5cb4dc1b6d093edd442dcdadf003403d7661b5430d70bf0ff8d3b1103ef0be3a8c30e28e79"
    "653e3c139a2496325c40dee0b0d936f1eb3fbfa7073f50f223bf6e5995af9145d6beb51b7dcc071c2340"
    "1efe9aac51866e4020e1c053e41af33f3a9160aa99b5343f76830df4f521a4be757286e28e7165405ec1"
    "919b3cc0f73f0389377c1c172f3fa745962fdc77a4bea79ab40474baa73ffe810fb103dffbbe2bba4e53"
    "66ab743e000000000000000086cb2a6c06b8e83f2b966c86657d443f3a9160aa99b5043f000000000000"
    "0000f56393fc885e5240845e24592ceadf3f85d78926ab7d553f00000000000000000ef3e505d8373340"
    "e9f010c64f1d5540f46c344aa08be33fe7c3b3041901353f76830df4f521a4bed52478431a5d47404c80"
    "ab860ecbf63fff0e5e1edf9c393f8fe4d111e94ca4beb9867c440a6d823f5e05a526c98cda3e95d626e8"
    "0b2e21be0000000000000000d0b69a75c677fc3f88be164f988b83bf9d24027a8615e3be000000000000"
    "000055db4df0cd5560404ce0d6dd3c95f13f0eb16e7a1f60303f6bbc07f7e9c9d3be6b9f8ec70c1c3e40"
    "e83812c3e91457407756e725ba0fda3fe6c292bc84546b3f000000000000000073d53c4764d66b400533"
    "a6608db3f53f0000000000000000000000000000000052f77d0fc9d6cf3f897874ee395a1c3f00000000"
    "0000000000000000000000007bbc900e0f253140726f7ec3448374bf0000000000000000000000000000"
    "0000cb48bda7723d5b40db87bce5ea87f53f000000000000000000000000000000005ccaf962efbd4340";

// Two hex digits make one byte, so the leading "dc" becomes 220. The bytes are in file order, with
// each double stored lowest byte first.
std::vector<std::uint8_t> published_bytes() {
  std::vector<std::uint8_t> out;
  const std::size_t n = std::strlen(kPublishedHex);
  for (std::size_t i = 0; i + 1 < n; i += 2)
    out.push_back(
        static_cast<std::uint8_t>(std::stoi(std::string(kPublishedHex + i, 2), nullptr, 16)));
  return out;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. If the file is
// absent the failure is recorded and an empty vector is returned, so callers go on with no bytes.
std::vector<std::uint8_t> built_file() {
  auto bytes = velmo::platform::read_file(velmo::testing::build_data_directory() + "/ORBITELE.DAT");
  EXPECT_TRUE(bytes.has_value()) << "the build writes ORBITELE.DAT into its data folder";
  return bytes.value_or(std::vector<std::uint8_t>{});
}

TEST(OrbitalElementsFile, BuiltFileIsThePublishedOneByteForByte) {
  const std::vector<std::uint8_t> expected = published_bytes();
  // Eight records of 168 bytes make 1344. Checking the transcription's length first separates a
  // damaged constant from a wrongly built file.
  ASSERT_EQ(expected.size(), kElementsFileSize);
  EXPECT_EQ(built_file(), expected);
}

TEST(OrbitalElementsFile, DecodesTheRecordsInFileOrder) {
  OrbitalElementsTable table;
  const std::vector<std::uint8_t> bytes = published_bytes();
  ASSERT_TRUE(decode_orbital_elements(bytes, table));
  // A record holds five groups of four doubles and then the semi-major axis. The groups start at
  // offsets 0, 32, 64, 96 and 128, the axis at 160, so eccentricity[2] is at 64 + 2 × 8 = 80.
  // Exact comparison works because the file stores the double nearest to each decimal.
  EXPECT_EQ(table[0].mean_longitude[0], 178.179078);  // Mercury, offset 0
  EXPECT_EQ(table[0].perihelion[1], 1.5554889);       // offset 40
  EXPECT_EQ(table[2].eccentricity[2], -7.7e-08);      // Mars, offset 80
  EXPECT_EQ(table[3].eccentricity[3], -1.7e-09);      // Jupiter, offset 88
  EXPECT_EQ(table[4].inclination[3], 4e-08);          // Saturn, offset 120
  EXPECT_EQ(table[6].node[3], -4.718e-06);            // Neptune, offset 152
  EXPECT_EQ(table[7].semi_major_axis, 39.483868);     // Pluto, offset 160
  EXPECT_EQ(encode_orbital_elements(table), bytes);
  EXPECT_FALSE(find_bad_element(table).has_value());

  // Works on a copy that is already filled, so that a decoder writing records before noticing the
  // missing last byte would be caught by the comparison below.
  OrbitalElementsTable untouched = table;
  EXPECT_FALSE(decode_orbital_elements(std::span(bytes.data(), bytes.size() - 1), untouched));
  EXPECT_EQ(encode_orbital_elements(untouched), bytes) << "a failed decode leaves the table";
}

// The check goes by magnitude with an inclusive limit: 1.000001e5 and -1e300 are rejected while
// exactly 1e5 passes. The expected position names the record from 0 and the byte offset inside it.
TEST(OrbitalElementsFile, FindsTheFirstValueNoOrbitHas) {
  OrbitalElementsTable table;
  ASSERT_TRUE(decode_orbital_elements(published_bytes(), table));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct {
    int record, offset;
    double value;
  } cases[] = {{2, 64, nan},  {0, 0, inf},      {7, 160, -inf},
               {3, 8, 1e300}, {5, 128, -1e300}, {6, 152, 1.000001e5}};
  for (const auto& c : cases) {
    OrbitalElementsTable bad = table;
    std::vector<std::uint8_t> bytes = encode_orbital_elements(bad);
    // Patches one double in the encoded bytes rather than a field, so the reported offset is
    // tested against the file layout. Record 2 at offset 64 is byte 2 × 168 + 64 = 400.
    std::memcpy(bytes.data() + c.record * kElementsRecordSize + c.offset, &c.value, 8);
    // Decoding still succeeds, since it judges the length and not the values; finding bad values
    // is a separate step.
    ASSERT_TRUE(decode_orbital_elements(bytes, bad));
    const auto fault = find_bad_element(bad);
    ASSERT_TRUE(fault.has_value()) << c.value;
    EXPECT_EQ(fault->record, c.record) << c.value;
    EXPECT_EQ(fault->offset, c.offset) << c.value;
  }
  table[4].node[0] = 1e5;  // large but accepted
  EXPECT_FALSE(find_bad_element(table).has_value());
}

// Each test points the engine's data directory at a fresh folder through key "Data" of section
// "Directories" of the settings file.
class ElementsFileInUse : public ::testing::Test {
 protected:
  // Only the folder and the setting are prepared. No ORBITELE.DAT is written, so a test that does
  // not call write runs with the file missing.
  void SetUp() override {
    dir_ = velmo::testing::fresh_directory("orbitele");
    velmo::platform::IniFile ini(velmo::platform::settings_file_path());
    ASSERT_TRUE(ini.write_string("Directories", "Data", dir_));
    path_ = dir_ + "/ORBITELE.DAT";
    good_ = built_file();
  }
  // Removing the key sends the engine back to its default data directory, so later tests do not
  // look in this test's folder. One test calls this early for the same effect.
  void TearDown() override {
    velmo::platform::IniFile ini(velmo::platform::settings_file_path());
    ini.remove_key("Directories", "Data");
  }

  // Opening with "wb" truncates an existing file in place, so it stays the same file on disk; an
  // empty vector leaves a file of zero bytes. A failed ASSERT returns from this helper only, not
  // from the test that called it.
  void write(const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
  }
  // Copies the good file and replaces a single double, so whatever is reported can come only from
  // that value.
  std::vector<std::uint8_t> with_value(int record, int offset, double v) {
    std::vector<std::uint8_t> bytes = good_;
    std::memcpy(bytes.data() + record * kElementsRecordSize + offset, &v, 8);
    return bytes;
  }

  std::string dir_, path_;
  std::vector<std::uint8_t> good_;
};

// Both arrays are indexed by the engine's planet number, 3 for Mercury to 10 for Pluto. The
// matching file record is that number minus 3.
struct Outcome {
  int16_t longitude[11] = {};
  int16_t retrograde[11] = {};
};

// Follows the order a real chart needs: the Sun first, then Mercury, whose call reads the file for
// the whole chart, then the other planets from the elements already read.
Outcome chart(long double jd) {
  JULIAN j = julian_of(jd);
  Outcome o;
  SUN_MINUTES(&j);
  for (int p = 3; p <= 10; ++p) {
    // Starts from a value that is not a valid answer, so a 0 afterwards proves that the call wrote
    // the flag even when it had no elements to work with.
    o.retrograde[p] = 7;
    o.longitude[p] = PLANET_MINUTES(static_cast<int16_t>(p), &j, &o.retrograde[p]);
  }
  return o;
}

// One fault in the file costs the chart all eight planets, not just the one concerned: each
// longitude and each retrograde flag comes back as 0.
void expect_no_planets(const Outcome& o) {
  for (int p = 3; p <= 10; ++p) {
    EXPECT_EQ(o.longitude[p], 0) << "planet " << p;
    EXPECT_EQ(o.retrograde[p], 0) << "planet " << p;
  }
}

TEST_F(ElementsFileInUse, TheDefaultDataDirectoryHoldsTheBuiltFile) {
  TearDown();  // no "Data" key: "C:\VELMOW", the main directory
  const Outcome o = chart(2451545.0L);
  // A longitude of 0 is what a failed read gives, so this check relies on a date at which no
  // planet stands in the first minute of Aries.
  for (int p = 3; p <= 10; ++p) EXPECT_NE(o.longitude[p], 0) << p;
  EXPECT_TRUE(velmo::testing::recorded_messages().messages.empty());
}

TEST_F(ElementsFileInUse, MissingFileIsReportedWithItsPath) {
  // The time limit catches an engine that would wait or retry over the missing file instead of
  // reporting it and going on.
  const auto start = std::chrono::steady_clock::now();
  expect_no_planets(chart(2451545.0L));
  auto& messages = velmo::testing::recorded_messages().messages;
  // Eight planet calls are made but one message is expected, so the failure has to be remembered
  // for the rest of the chart.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].caption, "ERROR!!");
  EXPECT_EQ(messages[0].text, "File or Directory Does Not Exist! : " + path_ + " ");
  EXPECT_EQ(engine_state().last_error, 0) << "the report clears the error number";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(ElementsFileInUse, EmptyOrShortFileIsReportedWithItsPath) {
  // The sizes are an empty file, a single byte, one byte short of the first record (168 - 1) and
  // one byte short of the whole file (1344 - 1).
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{167}, std::size_t{1343}}) {
    // Each size must produce its own single message, so those of the previous round are dropped
    // first.
    velmo::testing::recorded_messages().clear();
    write(std::vector<std::uint8_t>(good_.begin(), good_.begin() + static_cast<long>(size)));
    expect_no_planets(chart(2451545.0L));
    auto& messages = velmo::testing::recorded_messages().messages;
    ASSERT_EQ(messages.size(), 1u) << size << " bytes";
    EXPECT_EQ(messages[0].caption, "ERROR!!");
    EXPECT_EQ(messages[0].text,
              path_ + " : System Error #22--Call Technical Support With This Error!")
        << size << " bytes";
  }
}

TEST_F(ElementsFileInUse, BytesAfterTheEighthRecordAreNotRead) {
  std::vector<std::uint8_t> longer = good_;
  // Eight bytes of 0xFF form a NaN, so if the extra bytes were used as elements, the chart would
  // report them or lose its planets.
  longer.resize(longer.size() + 100, 0xFF);
  write(longer);
  const Outcome o = chart(2451545.0L);
  for (int p = 3; p <= 10; ++p) EXPECT_NE(o.longitude[p], 0) << p;
  EXPECT_TRUE(velmo::testing::recorded_messages().messages.empty());
}

// Some of these numbers are quite ordinary in size and are wrong only for their field: an
// eccentricity of 0.95 or 0, or a negative semi-major axis. The message counts records from 1 but
// offsets from 0, so record index 2 at offset 64 reads "Record 3, Offset 64".
TEST_F(ElementsFileInUse, ValuesNoOrbitHasAreReportedAndEndPromptly) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct {
    int record, offset;
    double value;
    const char* planet;
  } cases[] = {
      {2, 64, nan, "Mars"},        // eccentricity
      {0, 0, 1e300, "Mercury"},    // mean longitude
      {4, 8, -inf, "Saturn"},      // mean motion
      {7, 32, 1e12, "Pluto"},      // perihelion
      {3, 160, nan, "Jupiter"},    // semi-major axis
      {5, 64, 0.95, "Uranus"},     // an eccentricity no planet has
      {1, 64, 0.0, "Venus"},       // none at all
      {6, 160, -30.1, "Neptune"},  // a negative semi-major axis
  };
  for (const auto& c : cases) {
    velmo::testing::recorded_messages().clear();
    write(with_value(c.record, c.offset, c.value));
    // Taken after the write so that only the chart is timed. An orbit calculation that does not
    // settle on such values would run past the second.
    const auto start = std::chrono::steady_clock::now();
    expect_no_planets(chart(2451545.0L));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    auto& messages = velmo::testing::recorded_messages().messages;
    ASSERT_EQ(messages.size(), 1u) << c.planet;
    EXPECT_EQ(messages[0].caption, "ERROR!!");
    EXPECT_EQ(messages[0].text, path_ + " : Bad Orbital Elements for " + c.planet + " (Record " +
                                    std::to_string(c.record + 1) + ", Offset " +
                                    std::to_string(c.offset) + ")!");
  }
}

TEST_F(ElementsFileInUse, TheFileIsReadOncePerChartByMercurysCall) {
  write(good_);
  // A full chart from the good file serves as the reference for the one below, which is built call
  // by call so that the file can change in the middle.
  const Outcome expected = chart(2447892.5L);
  JULIAN j = julian_of(2447892.5L);
  SUN_MINUTES(&j);
  int16_t retrograde = 0;
  // This is the call that loads the elements; from here on the chart must no longer depend on what
  // is on disk.
  EXPECT_EQ(PLANET_MINUTES(3, &j, &retrograde), expected.longitude[3]);
  // The file goes bad between Mercury's call and the rest of the chart: the chart keeps the
  // element sets it read.
  write(with_value(5, 0, std::numeric_limits<double>::quiet_NaN()));
  // Planet 8 is the one whose record has just been spoiled, and it too must match the reference.
  // Rereading the file for each planet would fail here.
  for (int p = 4; p <= 10; ++p) {
    EXPECT_EQ(PLANET_MINUTES(static_cast<int16_t>(p), &j, &retrograde), expected.longitude[p]);
    EXPECT_EQ(retrograde, expected.retrograde[p]);
  }
  EXPECT_TRUE(velmo::testing::recorded_messages().messages.empty());
  // The next chart reads it again.
  expect_no_planets(chart(2447892.5L));
  // The next chart begins with Mercury's call again, so it meets the bad record and reports it
  // once.
  EXPECT_EQ(velmo::testing::recorded_messages().messages.size(), 1u);
}

// Between charts the file stays open where it can be watched; every change to it, or to the way
// its path leads to it, is still seen by the next chart.
TEST_F(ElementsFileInUse, EveryChangeBetweenChartsIsSeenByTheNextChart) {
  // The bad value is in record index 1, which the message calls Record 2. The content is well
  // formed and of the right length, so it is noticed only if the file is really read again.
  const std::vector<std::uint8_t> bad = with_value(1, 64, std::numeric_limits<double>::quiet_NaN());
  const std::string bad_text = path_ + " : Bad Orbital Elements for Venus (Record 2, Offset 64)!";
  const std::string missing_text = "File or Directory Does Not Exist! : " + path_ + " ";
  struct Case {
    const char* what;
    // The lambdas capture the test's locals by reference and run later in the loop, while those
    // locals are still alive.
    std::function<void()> change;
    std::string message;
  };
  const Case cases[] = {
      {"rewritten in place", [&] { write(bad); }, bad_text},
      {"replaced by a rename",
       [&] {
         // The new file is written beside the old one so that the rename stays within one file
         // system and replaces the name in a single step.
         const std::string other = dir_ + "/ORBITELE.NEW";
         std::FILE* f = std::fopen(other.c_str(), "wb");
         ASSERT_NE(f, nullptr);
         std::fwrite(bad.data(), 1, bad.size(), f);
         std::fclose(f);
         // After this the path leads to a different file. One still held open from the earlier
         // chart would keep giving the old, good contents, so watching the open file alone is not
         // enough.
         ASSERT_EQ(std::rename(other.c_str(), path_.c_str()), 0);
       },
       bad_text},
      {"removed", [&] { std::remove(path_.c_str()); }, missing_text},
      {"its folder moved away",
       [&] {
         // The data file itself is untouched and only its folder has another name. An open file
         // would still read well, yet nothing exists at the configured path any more, so the
         // missing-file message is expected.
         ASSERT_EQ(std::rename(dir_.c_str(), (dir_ + ".moved").c_str()), 0);
         ASSERT_TRUE(velmo::platform::make_directories(dir_));
       },
       missing_text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The folder-moving case leaves a second directory behind. It is removed, and the data folder
    // made again, so that each case starts from the same layout.
    std::filesystem::remove_all(dir_ + ".moved");
    ASSERT_TRUE(velmo::platform::make_directories(dir_));
    write(good_);
    velmo::testing::recorded_messages().clear();
    // This chart is needed before the change: it makes the engine read the good file, and whatever
    // the engine keeps from that must not hide the change.
    const Outcome before = chart(2451545.0L);
    for (int p = 3; p <= 10; ++p) EXPECT_NE(before.longitude[p], 0) << p;
    c.change();
    expect_no_planets(chart(2451545.0L));
    // This reference stays bound to the recorder's list, so after the clear further down it shows
    // only what the last chart reported.
    auto& messages = velmo::testing::recorded_messages().messages;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, c.message);
    // Put right, the file is read again at the next chart.
    write(good_);
    velmo::testing::recorded_messages().clear();
    const Outcome after = chart(2451545.0L);
    // Equality with the first chart shows that the earlier failure leaves no trace: neither the
    // bad elements nor the zero results are carried over.
    for (int p = 3; p <= 10; ++p) EXPECT_EQ(after.longitude[p], before.longitude[p]) << p;
    EXPECT_TRUE(messages.empty());
  }
}

TEST_F(ElementsFileInUse, AFolderInPlaceOfTheFileIsReported) {
  // Puts a directory where the file should be, so the name exists and the missing-file message
  // does not apply; the failure comes from reading it.
  ASSERT_TRUE(velmo::platform::make_directories(path_));
  expect_no_planets(chart(2451545.0L));
  auto& messages = velmo::testing::recorded_messages().messages;
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].caption, "ERROR!!");
  // Reading a folder fails with the system's error number 21, which has no text of its own.
  EXPECT_EQ(messages[0].text, "UNDEFINED ERROR #21--Call Technical Support With This Error!");
}

}  // namespace
