// The birth entry rules without widgets: the refusal of characters that Windows-1252 cannot hold.
#include "app/chart/birth_entry.h"

#include <gtest/gtest.h>

namespace velmo::chart {
namespace {

TEST(BirthEntry, FindsTheFirstCharacterWindows1252CannotHold) {
  struct Case {
    const char* text;
    const char* bad;  // nullptr: every character fits
  };
  const Case cases[] = {
      {"Ada Lovelace", nullptr},
      {"Zo\xC3\xAB M\xC3\xBCller", nullptr},                       // ë ü: Latin-1
      {"\xE2\x82\xAC 5 \xE2\x80\x9Cquoted\xE2\x80\x9D", nullptr},  // € “ ”: the 0x80-0x9F block
      {"Jos\xC3\xA9 \xE7\x8E\x8B", "\xE7\x8E\x8B"},                // 王
      {"\xC5\x81\xC3\xB3"
       "dz",
       "\xC5\x81"},  // Ł is not in Windows-1252
      {"emoji \xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"bad \xFF byte", "\xFF"},  // not UTF-8 at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto bad = first_non_ansi_character(c.text);
    if (c.bad) {
      ASSERT_TRUE(bad.has_value());
      EXPECT_EQ(*bad, c.bad);
    } else {
      EXPECT_FALSE(bad.has_value()) << *bad;
    }
  }
}

}  // namespace
}  // namespace velmo::chart
