// The helper file catalogue: entries the count announces but the file lacks, titles at and over
// their limit, line ends, damaged counts; and the shipped catalogue against the shipped files.
#include "app/files/helper_catalogue.h"

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::files {
namespace {

// A failed parse is recorded as a test failure and turned into an empty list, so callers need not
// test an optional. They assert the size before indexing where the list could be short.
std::vector<HelperEntry> parsed(const std::string& text) {
  std::string problem;
  auto entries = parse_helper_catalogue(text, &problem);
  EXPECT_TRUE(entries) << problem;
  return entries ? *entries : std::vector<HelperEntry>{};
}

TEST(HelperCatalogue, AnnouncedEntriesTheFileLacksStayEmpty) {
  // The count says 3 but two pairs follow. The count decides the size of the result, so the third
  // entry exists with both fields empty.
  auto e = parsed("3\nA.OUT\nFirst title\nB.OUT\nSecond title\n");
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].file_name, "A.OUT");
  EXPECT_EQ(e[1].title, "Second title");
  EXPECT_EQ(e[2].file_name, "");
  EXPECT_EQ(e[2].title, "");
}

TEST(HelperCatalogue, LongLinesAreCutAndTheirRestIsTheNextLine) {
  // 47 characters is the title limit. The first title fits exactly and its line end goes with it,
  // otherwise "B.OUT" would not be read as the next file name.
  const std::string t47(47, 't');
  const std::string t50 = std::string(47, 'u') + "xyz";
  auto e = parsed("2\nA.OUT\n" + t47 + "\n" + "B.OUT\n" + t50 + "\nC.OUT\n");
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].title, t47);
  EXPECT_EQ(e[1].title, std::string(47, 'u'));
  // What did not fit is read as the line after the title: here the next entry's file name.
  const std::string name33 = std::string(33, 'n');
  // The limit for file names is 32, so the 33rd "n" becomes the title, and the intended "Title"
  // moves on to be the second entry's file name. One overlong line shifts everything after it.
  auto f = parsed("2\n" + name33 + "\nTitle\n");
  EXPECT_EQ(f[0].file_name, std::string(32, 'n'));
  EXPECT_EQ(f[0].title, "n");
  EXPECT_EQ(f[1].file_name, "Title");
}

TEST(HelperCatalogue, WindowsLineEndsAndBlanksAfterTheCount) {
  // The carriage return must not count towards the limit: if it did, the full 47-character title
  // would leave a remainder and shift B.OUT out of its place.
  auto e = parsed("  2  \r\nA.OUT\r\n" + std::string(47, 'a') + "\r\nB.OUT\r\nB title\r\n");
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].file_name, "A.OUT");
  EXPECT_EQ(e[0].title, std::string(47, 'a'));
  EXPECT_EQ(e[1].file_name, "B.OUT");
  EXPECT_EQ(e[1].title, "B title");
}

TEST(HelperCatalogue, DamagedCounts) {
  // No count, a word, a negative number and one too large for 32 bits. Each is refused with a
  // problem text, even where entries follow.
  for (const char* text : {"", "twelve\nA.OUT\nT\n", "-2\nA.OUT\nT\n", "99999999999\n"}) {
    std::string problem;
    EXPECT_FALSE(parse_helper_catalogue(text, &problem)) << text;
    EXPECT_FALSE(problem.empty());
  }
  // Zero is a valid count and gives an empty list, not a failure.
  EXPECT_TRUE(parsed("0\n").empty());
}

TEST(HelperCatalogue, MissingOrDamagedFileIsReportedByName) {
  const std::string dir = testing::fresh_directory("helper");
  // Starts from an empty recorder, because the check below expects exactly one message.
  testing::recorded_messages().clear();
  EXPECT_FALSE(read_helper_catalogue(dir));
  ASSERT_EQ(testing::recorded_messages().messages.size(), 1u);
  EXPECT_NE(testing::recorded_messages().messages[0].text.find(
                platform::join_path(dir, kHelperCatalogueName)),
            std::string::npos);
  // The same path now exists but its count is a word, so the failure comes from parsing rather
  // than from opening the file.
  ASSERT_TRUE(platform::write_file_atomic(platform::join_path(dir, kHelperCatalogueName),
                                          std::string("many\n")));
  testing::recorded_messages().clear();
  EXPECT_FALSE(read_helper_catalogue(dir));
  ASSERT_EQ(testing::recorded_messages().messages.size(), 1u);
  EXPECT_NE(testing::recorded_messages().messages[0].text.find(kHelperCatalogueName),
            std::string::npos);
}

// Runs against the real data directory, so it fails when the catalogue and the files beside it no
// longer match.
TEST(HelperCatalogue, ShippedCatalogueListsTheShippedFiles) {
  const std::string data = testing::build_data_directory();
  auto entries = read_helper_catalogue(data);
  ASSERT_TRUE(entries);
  // A lower bound, so that adding entries does not break the test.
  EXPECT_GE(entries->size(), 12u);
  for (const HelperEntry& e : *entries) {
    // An empty title is what a count larger than the list leaves behind, so this also catches a
    // count that was not lowered with its entries.
    EXPECT_FALSE(e.title.empty()) << e.file_name;
    EXPECT_LE(e.title.size(), kHelperTitleLimit);
    // A line shifted by an overlong title would put a title in the place of a file name, and no
    // such file would be found.
    EXPECT_TRUE(platform::file_exists(platform::join_path(data, e.file_name))) << e.file_name;
  }
}

}  // namespace
}  // namespace velmo::files
