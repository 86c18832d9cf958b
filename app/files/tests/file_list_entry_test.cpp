// FILE_LIST_ENTRY and its older form; the chart types.
#include "app/files/file_list_entry.h"

#include <gtest/gtest.h>

namespace velmo::files {
namespace {

// The offsets are pinned one by one because they are a file format: texts at 0, 51 and 102, then
// little-endian numbers, so 0x1234 is stored as 0x34, 0x12. The distinct values make swapped
// fields show up.
TEST(FileListEntry, ByteLayout) {
  FILE_LIST_ENTRY e;
  e.name = "Ann";
  e.comments = "c";
  e.file_name = "NATAL12.OUT";
  e.chart_type = 16;
  e.file_number = 0x1234;
  e.has_comment_file = 1;
  e.has_companion_file = 1;
  e.checked = 9;
  auto b = encode_file_list_entry(e);
  EXPECT_EQ(b[0], 'A');
  EXPECT_EQ(b[3], 0);
  EXPECT_EQ(b[51], 'c');
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[102])), "NATAL12.OUT");
  EXPECT_EQ(b[116], 16);
  EXPECT_EQ(b[117], 0);
  EXPECT_EQ(b[118], 0x34);
  EXPECT_EQ(b[119], 0x12);
  EXPECT_EQ(b[120], 1);
  EXPECT_EQ(b[122], 1);
  EXPECT_EQ(b[124], 0);
  EXPECT_EQ(b[125], 9);
  FILE_LIST_ENTRY back;
  ASSERT_TRUE(decode_file_list_entry(b, back));
  EXPECT_EQ(back, e);
  // One byte less than the full 126 is refused outright.
  EXPECT_FALSE(decode_file_list_entry(std::span<const std::uint8_t>(b.data(), 125), back));
}

// Each field keeps its last byte for the terminator: 51 bytes hold 50 characters, and the 14 bytes
// from 102 to 115 hold 13.
TEST(FileListEntry, TextsAreCutToTheirFields) {
  FILE_LIST_ENTRY e;
  e.name = std::string(80, 'n');
  e.comments = std::string(60, 'c');
  e.file_name = "ABCDEFGHIJKLMNOP";
  FILE_LIST_ENTRY back;
  ASSERT_TRUE(decode_file_list_entry(encode_file_list_entry(e), back));
  EXPECT_EQ(back.name, std::string(50, 'n'));
  EXPECT_EQ(back.comments, std::string(50, 'c'));
  EXPECT_EQ(back.file_name, "ABCDEFGHIJKLM");
  // Fields without a terminator are read to their end and cut.
  EntryBytes raw{};
  // Fills the name and comment fields completely, with no zero between them. The name must still
  // stop at 50 and not run on into the comments.
  std::fill(raw.begin(), raw.begin() + 102, 'x');
  ASSERT_TRUE(decode_file_list_entry(raw, back));
  EXPECT_EQ(back.name.size(), 50u);
}

TEST(FileListEntry, OldEntriesConvert) {
  OLD_FILE_LIST_ENTRY old;
  old.name = "Ren\x82";  // OEM e acute
  old.comments = std::string(30, 'c');
  old.file_name = "TRANS7.GRA";
  old.chart_type = 15;  // old graphic numbering: report type 3 + 12
  old.file_number = 7;
  // The old form has shorter texts: the 30-character comment comes back as 24 below.
  auto bytes = encode_old_file_list_entry(old);
  EXPECT_EQ(bytes.size(), 78u);
  EXPECT_EQ(bytes[74], 15);
  OLD_FILE_LIST_ENTRY read;
  ASSERT_TRUE(decode_old_file_list_entry(bytes, read));
  EXPECT_EQ(read.comments, std::string(24, 'c'));
  // Converting changes two things besides the layout: texts go from OEM to ANSI, and graphic types
  // are renumbered. Old 15 is report type 3 + 12; the new numbering uses 3 + 15 = 18.
  FILE_LIST_ENTRY e = from_old_entry(read);
  EXPECT_EQ(e.name, "Ren\xE9");
  EXPECT_EQ(e.chart_type, 18) << "a type above 12 gets 3 added";
  EXPECT_EQ(e.file_number, 7);
  EXPECT_EQ(e.file_name, "TRANS7.GRA");
  // 12 is the last type that passes through unchanged.
  old.chart_type = 12;
  EXPECT_EQ(from_old_entry(old).chart_type, 12);

  FILE_LIST_ENTRY n;
  n.name = std::string(40, 'a');
  n.comments = "Ren\xE9";
  n.chart_type = 18;
  // The two conversions are not inverses: this one cuts the name to 36 characters and turns the
  // text back to OEM, but subtracts nothing from the type.
  OLD_FILE_LIST_ENTRY back = to_old_entry(n);
  EXPECT_EQ(back.name.size(), 36u);
  EXPECT_EQ(back.comments, "Ren\x82");
  EXPECT_EQ(back.chart_type, 18) << "converting back keeps the type";
}

// A graphic type is its report type plus 15 and shares its file prefix: 16 goes with 1, and 29
// with 14. Numbers without a chart type, inside the range (15, 21) or outside it (0, 30, -1), give
// an empty name and the prefix XXXXX instead of failing.
TEST(FileListEntry, ChartTypes) {
  struct Case {
    int type;
    const char* name;
    const char* prefix;
  } cases[] = {{1, "Natal", "NATAL"},
               {2, "Compat", "COMPA"},
               {6, "Sun Return", "SORET"},
               {14, "Compos Transit", "COMPT"},
               {16, "Natal-Graph", "NATAL"},
               {19, "Prog-Graph", "PROGR"},
               {29, "CompTran-Gra", "COMPT"},
               {15, "", "XXXXX"},
               {21, "", "XXXXX"},
               {0, "", "XXXXX"},
               {30, "", "XXXXX"},
               {-1, "", "XXXXX"}};
  for (const Case& c : cases) {
    EXPECT_STREQ(chart_type_name(c.type), c.name) << c.type;
    EXPECT_STREQ(chart_type_prefix(c.type), c.prefix) << c.type;
  }
  // Type 3 and its graphic counterpart 18 fall into different kinds. Type 0 belongs to none, so
  // even kKindAll leaves it out.
  FILE_LIST_ENTRY e;
  e.chart_type = 3;
  EXPECT_TRUE(entry_of_kind(e, kKindReports));
  EXPECT_FALSE(entry_of_kind(e, kKindGraphics));
  EXPECT_TRUE(entry_of_kind(e, kKindAll));
  e.chart_type = 18;
  EXPECT_TRUE(entry_of_kind(e, kKindGraphics));
  e.chart_type = 0;
  EXPECT_FALSE(entry_of_kind(e, kKindAll));
}

}  // namespace
}  // namespace velmo::files
