// OEM (437) and ANSI (1252) conversions.
#include "platform/code_page.h"

#include <gtest/gtest.h>

namespace velmo::platform {
namespace {

TEST(CodePage, SharedCharactersMapBothWays) {
  struct Case {
    unsigned char oem, ansi;
  } cases[] = {{0x82, 0xE9} /* e acute */, {0x81, 0xFC} /* u umlaut */, {0xA4, 0xF1} /* n tilde */,
               {0x9C, 0xA3} /* pound */,   {0xF8, 0xB0} /* degree */,   {0xE1, 0xDF} /* sharp s */,
               {'A', 'A'},                 {0x00, 0x00}};
  for (const Case& c : cases) {
    EXPECT_EQ(oem_to_ansi(c.oem), c.ansi) << int(c.oem);
    EXPECT_EQ(ansi_to_oem(c.ansi), c.oem) << int(c.ansi);
  }
}

TEST(CodePage, CharactersTheOtherSideLacksGetABestFit) {
  EXPECT_EQ(oem_to_ansi(static_cast<unsigned char>(0xC4)), '-');  // box drawing
  EXPECT_EQ(oem_to_ansi(static_cast<unsigned char>(0xB3)), '|');
  EXPECT_EQ(ansi_to_oem(static_cast<unsigned char>(0xC0)), 'A');  // A grave
  EXPECT_EQ(ansi_to_oem(static_cast<unsigned char>(0x93)), '"');  // curly quote
}

TEST(CodePage, Utf8Edges) {
  EXPECT_EQ(ansi_to_utf8("Caf\xE9 \x80"), "Caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(oem_to_utf8("\x82"), "\xC3\xA9");
  EXPECT_EQ(utf8_to_ansi("Caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD"), "Caf\xE9 \x80 ?");
  EXPECT_EQ(utf8_to_ansi("raw \xE9 byte"), "raw \xE9 byte");  // not UTF-8: kept as 1252
}

}  // namespace
}  // namespace velmo::platform
