// String tables: the file format, the cache, the report table pair and the lookups.
#include "app/reports/string_table.h"

#include <gtest/gtest.h>

#include "app/reports/names.h"
#include "platform/byte_codec.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::reports {
namespace {

using testing::recorded_messages;

// A ".TBL" written byte by byte: F, L, the offsets, padding to 520, the block.
std::vector<std::uint8_t> table_bytes(int first, int last, std::vector<int> offsets,
                                      const std::string& block) {
  // The offsets follow the two 16-bit key bounds directly, one per key, so 4 + 258 * 2 = 520 bytes
  // is the room for the largest table. With 259 offsets the writer already stands at 522, no
  // padding is added and the block follows at once.
  platform::ByteWriter w;
  w.i16(static_cast<std::int16_t>(first));
  w.i16(static_cast<std::int16_t>(last));
  for (int o : offsets) w.i16(static_cast<std::int16_t>(o));
  if (w.size() < 520) w.zeros(520 - w.size());
  // The block goes out by its size, not as a C string, so NULs between and after the strings reach
  // the file.
  w.bytes(block.data(), block.size());
  return w.take();
}

// Writes one table into a directory emptied for the test and returns the directory. The check is
// EXPECT_TRUE because ASSERT_TRUE returns without a value and so can't be used in a function that
// returns a string.
std::string dir_with(const std::string& test, const std::string& name,
                     const std::vector<std::uint8_t>& bytes) {
  std::string dir = testing::fresh_directory(test);
  EXPECT_TRUE(platform::write_file_atomic(platform::join_path(dir, name + ".TBL"), bytes));
  return dir;
}

TEST(StringTable, KeysFiveToSevenWithOneMissing) {
  // F = 5, L = 7, offsets {0, -1, 6}: key 5 is the first string, key 6 none, key 8 none.
  const std::string block("first\0second\0", 13);
  // The length 13 counts both NULs: "first" and its NUL take bytes 0 to 5, so "second" starts at
  // offset 6. Without the length the block would end at the first NUL.
  StringTableCache cache(dir_with("f5l7", "T", table_bytes(5, 7, {0, -1, 6}, block)));
  const int h = cache.load("T");
  ASSERT_GE(h, 0);
  EXPECT_STREQ(cache.find(h, 5), "first");
  EXPECT_EQ(cache.find(h, 6), nullptr);
  EXPECT_STREQ(cache.find(h, 7), "second");
  EXPECT_EQ(cache.find(h, 8), nullptr);
  EXPECT_EQ(cache.find(h, 4), nullptr);
  EXPECT_EQ(cache.find(-1, 5), nullptr);
  EXPECT_EQ(cache.table(h)->first_key, 5);
  EXPECT_EQ(cache.table(h)->last_key, 7);
  // The handle h is kept on purpose: after the unload it is stale, and the lookup through it has
  // to give null instead of touching the freed table.
  cache.unload(h);
  EXPECT_FALSE(cache.cache_exists()) << "the cache goes with the last table";
  EXPECT_EQ(cache.find(h, 5), nullptr);
}

TEST(StringTable, EncoderWritesTheSameLayout) {
  std::vector<std::pair<int, std::string>> strings = {{5, "first"}, {7, "second"}};
  // Whole files are compared, padding included. The encoder has to take the key bounds 5 and 7
  // from the list and fill the gap at key 6 with -1.
  EXPECT_EQ(encode_tbl(strings), table_bytes(5, 7, {0, -1, 6}, std::string("first\0second\0", 13)));
}

TEST(StringTable, DamagedTablesAreRefusedAndNamed) {
  // One offset more than the 258 that fit ahead of byte 520; the keys 1 to 259 need exactly these
  // 259 entries.
  std::vector<int> many(259, 0);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"first key above last key", table_bytes(7, 5, {0, 0, 0}, std::string("a\0", 2))},
      {"more than 258 keys", table_bytes(1, 259, many, std::string("a\0", 2))},
      {"offset outside the string block", table_bytes(1, 2, {0, 9}, std::string("abc\0", 4))},
      {"block without a final NUL", table_bytes(1, 1, {0}, "abc")},
      {"no string block", table_bytes(1, 1, {0}, "")},
      {"cut short", {0x01}},
      {"string block of 64 KB", table_bytes(1, 1, {0}, std::string(65536, 'a'))},
  };
  for (const Case& c : cases) {
    // The recorder is shared by all cases, so it is emptied first; otherwise the count of one
    // message below would include the previous case.
    recorded_messages().clear();
    const std::string dir = dir_with("damaged", "BAD", c.bytes);
    StringTableCache cache(dir);
    EXPECT_EQ(cache.load("BAD"), -1) << c.what;
    // A refused table must not leave an empty cache behind, just as unloading the last table
    // removes it.
    EXPECT_FALSE(cache.cache_exists()) << c.what;
    // ASSERT stops the test here if the count is off, since the next lines index messages[0].
    ASSERT_EQ(recorded_messages().messages.size(), 1u) << c.what;
    EXPECT_EQ(recorded_messages().messages[0].caption, "ERROR!!");
    EXPECT_NE(recorded_messages().messages[0].text.find(platform::join_path(dir, "BAD.TBL")),
              std::string::npos)
        << c.what << ": " << recorded_messages().messages[0].text;
  }
}

// Loading the same name again takes a new slot each time, unlike the text library cache, which
// hands back the slot it has. Handles run from 0 to 16, the eighteenth load gives -1, and a freed
// slot is used again under its old number.
TEST(StringTable, SeventeenTablesAtMost) {
  const std::string dir =
      dir_with("seventeen", "T", encode_tbl(std::vector<std::pair<int, std::string>>{{1, "x"}}));
  StringTableCache cache(dir);
  for (int i = 0; i < 17; ++i) EXPECT_EQ(cache.load("T"), i);
  EXPECT_EQ(cache.load("T"), -1);
  cache.unload(3);
  EXPECT_EQ(cache.load("T"), 3);
}

// Runs the report functions over the shared string_tables() cache, which SetUp points at a fresh
// directory. A test has to write its tables before it opens them.
class ReportTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::fresh_directory("tables");
    string_tables().set_directory(dir_);
  }
  void write(const std::string& name, std::vector<std::pair<int, std::string>> strings) {
    ASSERT_TRUE(
        platform::write_file_atomic(platform::join_path(dir_, name + ".TBL"), encode_tbl(strings)));
  }
  std::string dir_;
};

// Key 2 is in both tables and the report's own wins, key 3 is just in GLOBAL and is found there,
// and key 99 is in neither, which gives null and one message.
TEST_F(ReportTablesTest, GlobalStandsBehindTheReportTable) {
  write("GLOBAL", {{2, "global two"}, {3, "global three"}});
  write("NATAL", {{2, "natal two"}});
  ReportTables t = open_report_tables("NATAL");
  ASSERT_TRUE(t.ok());
  EXPECT_EQ(global_table_handle(), t.global);
  EXPECT_STREQ(report_string(t.report, t.global, 2), "natal two");
  EXPECT_STREQ(report_string(t.report, t.global, 3), "global three");
  // Falling back to GLOBAL is a normal lookup, so nothing has been reported up to this point.
  EXPECT_TRUE(recorded_messages().messages.empty());
  EXPECT_EQ(report_string(t.report, t.global, 99), nullptr);
  ASSERT_EQ(recorded_messages().messages.size(), 1u);
  EXPECT_EQ(recorded_messages().messages[0].caption, "REPORT ERROR!");
  EXPECT_EQ(recorded_messages().messages[0].text,
            "Error in Report--Key 99 Not Found see REPORT.SYM");

  MemoryReportStream out;
  // write_string looks in the one table it is given and has no fallback, so key 3 is written once
  // from two calls.
  write_string(out, t.global, 3);
  write_string(out, t.report, 3);  // nothing: the report table lacks it
  EXPECT_EQ(out.bytes(), "global three");

  // Closing unloads both tables and sets the handles in t to -1, so t can't be used for lookups by
  // mistake afterwards.
  close_report_tables(t);
  EXPECT_EQ(global_table_handle(), -1);
  EXPECT_EQ(t.report, -1);
  EXPECT_FALSE(string_tables().cache_exists());
}

// Fails in two ways: first with no table at all, then with GLOBAL present and NATAL absent. In the
// second case GLOBAL has to be given back, so a caller has nothing to close after a failed open.
TEST_F(ReportTablesTest, AMissingTableLeavesNothingLoaded) {
  ReportTables none = open_report_tables("NATAL");
  EXPECT_FALSE(none.ok());
  EXPECT_EQ(global_table_handle(), -1);
  write("GLOBAL", {{1, "x"}});
  recorded_messages().clear();
  ReportTables half = open_report_tables("NATAL");
  EXPECT_FALSE(half.ok());
  EXPECT_EQ(half.global, -1);
  EXPECT_EQ(global_table_handle(), -1);
  EXPECT_FALSE(string_tables().cache_exists()) << "GLOBAL is unloaded again";
  ASSERT_EQ(recorded_messages().messages.size(), 1u);
  EXPECT_NE(recorded_messages().messages[0].text.find("NATAL.TBL"), std::string::npos);
}

TEST_F(ReportTablesTest, NamesComeFromGlobalOnlyWhileAReportRuns) {
  // Month number 12 lies past December and is the slot for numbers out of range.
  write("GLOBAL", {{kSignKeyBase + 4, "Lion"}, {kMonthKeyBase + 12, "Bad month"}});
  write("NATAL", {{1, "title"}});
  // No report is open yet, so the built-in name is used although the file already holds "Lion".
  EXPECT_EQ(sign_name(4), "Leo");
  ReportTables t = open_report_tables("NATAL");
  ASSERT_TRUE(t.ok());
  EXPECT_EQ(sign_name(4), "Lion") << "GLOBAL key 49 during a report";
  // GLOBAL has no key for sign 5, so the built-in name stays; a missing name key is not an error.
  EXPECT_EQ(sign_name(5), "Virgo");
  EXPECT_EQ(month_name(-1), "Bad month") << "the clamped number's key is replaced too";
  close_report_tables(t);
  EXPECT_EQ(sign_name(4), "Leo");
  // With the tables closed, number 12 gives the built-in "Error!" that GLOBAL replaced above.
  EXPECT_EQ(month_name(12), "Error!");
}

}  // namespace
}  // namespace velmo::reports
