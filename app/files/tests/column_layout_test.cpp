// Column layouts: parsing "^@" and spreading a wider line over the columns.
#include "app/files/column_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/test_support/test_environment.h"

namespace velmo::files {
namespace {

ParsedColumnLayout parse(const std::string& s) {
  return parse_column_layout(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()));
}

TEST(ColumnLayout, SpreadingAt62Columns) {
  // ^@,40,3,10,20,30, read with a line width of 62: F = 22 over T = 6, unit 3, remainder 4.
  auto p = parse(",40,3,10,20,30,rest");
  ASSERT_TRUE(p.complete);
  EXPECT_EQ(p.consumed, 15u);
  EXPECT_EQ(p.layout.natural_width, 40);
  EXPECT_EQ(spread_columns(p.layout, 62), (std::vector<int>{14, 27, 41}));
}

TEST(ColumnLayout, SpreadingCases) {
  struct Case {
    std::vector<int> positions;
    int w0, width;
    std::vector<int> want;
  } cases[] = {
      {{10, 20, 30}, 40, 40, {10, 20, 30}},  // F = 0: nothing spread
      {{10, 20, 30}, 40, 30, {10, 20, 30}},  // F < 0
      {{10, 20, 30}, 40, 47, {11, 22, 34}},  // unit 1, remainder 1 to the last column
      {{5}, 20, 25, {10}},                   // one column takes all
      {{5, -30}, 40, 46, {7, 34}},           // a right-aligned column moves by its magnitude
      {{}, 40, 62, {}},                      // no columns
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 40, 62, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},  // n > 10
      {{10, 20, 30}, 40, 20001, {10, 20, 30}},  // a line wider than 20000
  };
  for (const Case& c : cases) {
    ColumnLayout l{c.w0, c.positions};
    EXPECT_EQ(spread_columns(l, c.width), c.want) << c.w0 << " at " << c.width;
  }
  // Scaled to device units: 10 units per column.
  ColumnLayout l{40, {10, 20, 30}};
  EXPECT_EQ(spread_columns(l, 620, 10), (std::vector<int>{137, 273, 410}));
}

TEST(ColumnLayout, MalformedLayoutsStopWithinTheirBytes) {
  struct Case {
    const char* bytes;
    bool complete;
  } cases[] = {
      {",40,3,10,20,", false},     // the body ends
      {",40,3,1x,20,30,", false},  // not a number
      {",40,", false},
      {"", false},
      {",40,999,1,", false},     // too many columns
      {",1234567,1,1,", false},  // too many digits
      {",40,-1,", false},
      {";40;2;-5;9;", true},
      {",40,0,", true},
  };
  for (const Case& c : cases) {
    auto p = parse(c.bytes);
    EXPECT_EQ(p.complete, c.complete) << c.bytes;
    EXPECT_LE(p.consumed, std::string(c.bytes).size()) << c.bytes;
  }
  EXPECT_EQ(parse(";40;2;-5;9;").layout.positions, (std::vector<int>{-5, 9}));
}

TEST(ColumnLayout, NarrowLayoutsWarn) {
  warn_narrow_layout(ColumnLayout{15, {5}});
  ASSERT_EQ(testing::recorded_messages().messages.size(), 1u);
  EXPECT_EQ(testing::recorded_messages().messages[0].caption, "Warning!");
  EXPECT_EQ(testing::recorded_messages().messages[0].text, "Tab Width Set to 15?");
  testing::recorded_messages().clear();
  warn_narrow_layout(ColumnLayout{20, {5}});
  EXPECT_TRUE(testing::recorded_messages().messages.empty());
}

}  // namespace
}  // namespace velmo::files
