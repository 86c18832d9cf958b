// Settings files keep the old private-profile semantics.
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/test_support/test_environment.h"

namespace velmo::platform {
namespace {

// Binary mode keeps line ends and odd bytes exactly as given, which the byte-for-byte comparisons
// below depend on.
std::string write_text(const std::string& name, const std::string& text) {
  std::string path = testing::temp_home() + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(IniFile, ReadsWithoutRegardToCaseAndFallsBackForMissingOrEmpty) {
  // The blanks around the value of Main and the quotes around "a b" are there to be stripped on
  // reading.
  IniFile ini(write_text("read.ini",
                         "; comment\n[Directories]\nMain = /opt/velmo \nEmpty=\n"
                         "Quoted=\"a b\"\n[ChartSetup]\nFlags=-12\nMask=0x1F\nBig=4000000000\n"));
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {{"directories", "MAIN", "/opt/velmo"},
               {"Directories", "Empty", "dflt"},
               {"Directories", "Missing", "dflt"},
               {"Nowhere", "Main", "dflt"},
               {"DIRECTORIES", "quoted", "a b"}};
  for (const Case& c : cases)
    EXPECT_EQ(ini.get_string(c.section, c.key, "dflt"), c.expected) << c.section << "/" << c.key;
  EXPECT_EQ(ini.get_int("chartsetup", "flags", 5), -12);
  EXPECT_EQ(ini.get_int("chartsetup", "nothing", 5), 5);
  // 4000000000 is above 2147483647, the largest 32-bit signed value, so it needs the unsigned
  // reader.
  EXPECT_EQ(ini.get_uint("chartsetup", "big", 0), 4000000000ul);
  EXPECT_EQ(ini.get_hex("chartsetup", "mask", 0), 0x1Ful);
}

TEST(IniFile, WritesKeepTheRestOfTheFile) {
  // The mix of CRLF line ends, a comment, an indented key and a line without "=" must all survive
  // the writes.
  const std::string original =
      "; keep me\r\n[Misc]\r\nAnsiText=0\r\n\r\n[Windows]\r\n  MDIMax=1\r\njunk line\r\n";
  std::string path = write_text("write.ini", original);
  IniFile ini(path);
  // The key is found without regard to case, but its line keeps the spelling AnsiText; just the
  // value changes.
  ASSERT_TRUE(ini.write_string("misc", "ANSITEXT", "1"));
  // A key new to its section goes after the section's last line, here the junk line, with the
  // file's own CRLF line end.
  ASSERT_TRUE(ini.write_int("Windows", "ListMax", -3));
  // The last argument is the number of digits: 0xff00 is padded to 00FF00 and written without a 0x
  // prefix. The missing section is added at the end after a blank line.
  ASSERT_TRUE(ini.write_hex("New", "Colour", 0xff00, 6));
  EXPECT_EQ(read_text(path),
            "; keep me\r\n[Misc]\r\nAnsiText=1\r\n\r\n[Windows]\r\n  MDIMax=1\r\njunk line\r\n"
            "ListMax=-3\r\n\r\n[New]\r\nColour=00FF00\r\n");
  IniFile again(path);
  EXPECT_EQ(again.get_int("windows", "listmax", 0), -3);
  EXPECT_EQ(again.get_hex("new", "colour", 0), 0xff00ul);
}

TEST(IniFile, AnyBytesAreReadAndKeptOnWrite) {
  // The section line has no closing bracket, yet it still opens the section "Open".
  std::string junk = "[Open\n\x01\x02\xff=\xfe\n";
  junk += std::string(5000, 'x') + "\n[Data]\nKey=v";  // long line, no final newline
  // The zero byte is pushed by itself, since inside a string literal it would end the text being
  // appended.
  junk.push_back('\0');
  junk += "tail";
  std::string path = write_text("junk.ini", junk);
  IniFile ini(path);
  EXPECT_EQ(ini.get_string("Open", "\x01\x02\xff", ""), "\xfe");
  // The line break is taken out of the value; left in, "break" would become a line of its own in
  // the file.
  ASSERT_TRUE(ini.write_string("Other", "K", "line\nbreak"));
  std::string after = read_text(path);
  EXPECT_EQ(after.substr(0, junk.size()), junk);
  // The first line end finishes the unterminated last line and the second makes the blank line
  // before the new section.
  EXPECT_EQ(after.substr(junk.size()), "\n\n[Other]\nK=linebreak\n");
}

TEST(IniFile, MissingFileIsEmptyAndIsCreatedOnWrite) {
  std::string path = testing::temp_home() + "/sub/dir/new.ini";
  IniFile ini(path);
  EXPECT_EQ(ini.get_string("A", "B", "x"), "x");
  // The write has to create the folders sub and dir as well as the file.
  ASSERT_TRUE(ini.write_uint("A", "B", 7));
  // The first section of a new file gets no blank line before it, and lines end in a plain LF.
  EXPECT_EQ(read_text(path), "[A]\nB=7\n");
}

}  // namespace
}  // namespace velmo::platform
