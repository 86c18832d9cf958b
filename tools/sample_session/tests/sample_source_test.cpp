// The sample source compiler: the shipped sample, and its line-numbered errors.
#include "tools/sample_session/sample_source.h"

#include <gtest/gtest.h>

#include "platform/paths.h"

namespace velmo::tools {
namespace {

// Reads the sample file whole for both tests. A failed read records a non-fatal failure and
// returns an empty string, so the calling test runs on and stops at its own assertions. The error
// cases edit the returned copy, never the file on disk.
std::string shipped_source() {
  auto text = platform::read_file(VELMO_SAMPLE_SOURCE);
  EXPECT_TRUE(text);
  return text ? std::string(text->begin(), text->end()) : std::string();
}

// Checks fields picked from each part of the session, then takes the whole session through the
// file format and back.
TEST(SampleSource, ShippedSampleMakesASessionFile) {
  auto r = compile_sample_source(shipped_source(), "sample.txt");
  // The streamed message is evaluated only when the assertion fails, so front() is never called on
  // an empty list.
  ASSERT_TRUE(r.errors.empty()) << r.errors.front();
  const auto& s = r.session;
  EXPECT_EQ(s.persons[0].name, "Marian Holloway");
  EXPECT_EQ(s.persons[0].sex, 1);
  EXPECT_EQ(s.persons[1].sex, 0);
  EXPECT_EQ(s.persons[0].zone_index, 2);  // "Eastern Standard"
  EXPECT_EQ(s.persons[0].latitude.degrees, 40);
  EXPECT_EQ(s.persons[0].latitude.minutes, 43);
  EXPECT_EQ(s.persons[0].latitude.direction, 'N');
  EXPECT_EQ(s.persons[0].longitude.direction, 'W');
  EXPECT_EQ(s.persons[0].zone_hours, 5);
  EXPECT_EQ(s.persons[1].birth_time.hour, 23);
  EXPECT_EQ(s.persons[1].pm_flag, 1);
  EXPECT_EQ(s.rect[1].method, 4);
  // The angle is held in minutes of arc from the start of the zodiac. A sign is 30 degrees, or
  // 1800 minutes, so 4 whole signs plus 4 degrees 30 minutes give 7200 + 270 = 7470.
  EXPECT_EQ(s.rect[1].angle_longitude, 4 * 1800 + 4 * 60 + 30);
  EXPECT_EQ(s.transit.count, 12);
  EXPECT_EQ(s.transit.start_planet, 1);
  EXPECT_EQ(s.transit.end_planet, 10);
  EXPECT_EQ(s.location[0], 'U');   // country of the place block
  EXPECT_EQ(s.location[104], 73);  // its longitude degrees
  EXPECT_EQ(s.location[108], 'W');
  // Encoding, loading and encoding again must give the same bytes. Comparing the two encodings
  // covers what the file stores without comparing the structs field by field.
  auto bytes = shell::encode_session(s);
  ASSERT_EQ(bytes.size(), shell::kSessionFileSize);
  shell::SessionData back;
  ASSERT_EQ(shell::load_session_bytes(back, bytes, "SAMPLE.DAT"), 0);
  EXPECT_EQ(shell::encode_session(back), bytes);
}

// One edit that spoils an otherwise good source, so the first error can be put down to that edit
// alone.
struct BadSample {
  std::string from, to;  // replaced in the shipped source
  std::string expected;  // part of the first error
};

class SampleSourceErrors : public ::testing::TestWithParam<BadSample> {};

// Only the first match of the text is replaced and only the first error is compared, so later
// errors caused by the same edit don't matter.
TEST_P(SampleSourceErrors, NameTheLine) {
  std::string text = shipped_source();
  const auto& p = GetParam();
  auto at = text.find(p.from);
  // The search text must match the sample to the exact spacing. Without this stop, a sample that
  // had been reworded would make replace() throw on npos instead of naming the text that was not
  // found.
  ASSERT_NE(at, std::string::npos) << p.from;
  text.replace(at, p.from.size(), p.to);
  auto r = compile_sample_source(text, "sample.txt");
  ASSERT_FALSE(r.errors.empty()) << p.from;
  EXPECT_NE(r.errors.front().find(p.expected), std::string::npos) << r.errors.front();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SampleSourceErrors,
    ::testing::Values(
        BadSample{"latitude     = 40N43", "latitude     = 40X43",
                  "sample.txt:17: latitude must be"},
        BadSample{"latitude     = 51N27", "latitude     = 91N00",
                  "sample.txt:31: latitude must be"},
        BadSample{"date         = 1962-03-14", "date         = 1500-03-14",
                  "sample.txt:15: date must be"},
        BadSample{"time         = 08:45", "time         = 24:45", "sample.txt:16: time must be"},
        BadSample{"sex          = female", "sex          = f", "sample.txt:9: sex must be"},
        BadSample{"time-zone    = Eastern Standard", "time-zone    = Eastern",
                  "sample.txt:13: \"Eastern\" is not a time-zone"},
        BadSample{"gmt-offset   = 5:00", "gmt-offset   = -0:30", "sample.txt:19: gmt-offset"},
        BadSample{"[second person]", "[third person]",
                  "sample.txt:21: unknown section [third person]"},
        BadSample{"name         = Tobias Wrenfield\n", "",
                  "sample.txt:21: key \"name\" is missing"},
        BadSample{"country      = USA\n", "country      = USA\ncountry      = USA\n",
                  "sample.txt:11: key \"country\" given twice"},
        BadSample{"to           = Pluto", "to           = Sun",
                  "transit parameters: \"from\" must come before \"to\""},
        BadSample{"values       = 0 1 0 1 0 0 0", "values       = 0 1 0",
                  "values must be seven whole numbers"},
        BadSample{"charts       = 12", "colour       = red", "key \"charts\" is missing"}));

}  // namespace
}  // namespace velmo::tools
