// The directory set's defaults and settings, and the path builder.
#include "platform/directories.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::platform {
namespace {

// Puts the text into a settings file in a folder obtained for it and opens that. The write is
// checked with EXPECT_TRUE because the ASSERT macros return without a value and cannot be used in
// a function that returns one.
platform::IniFile settings_with(const std::string& text) {
  const std::string dir = velmo::testing::fresh_directory("ini");
  const std::string path = dir + "/VELMOW.INI";
  EXPECT_TRUE(platform::write_file_atomic(path, text));
  return platform::IniFile(path);
}

TEST(Directories, DefaultsKeepUserFilesOutOfTheInstallation) {
  ::unsetenv("VLMTMP");
  // Empty settings leave every folder to its default. VLMTMP is cleared first, or a value from the
  // caller's environment could decide the temp folder.
  const DirectorySet d = read_directories(settings_with(""));
  EXPECT_EQ(d.main, platform::main_directory());
  EXPECT_EQ(d.help, d.main);
  EXPECT_EQ(d.data, d.main);
  EXPECT_EQ(d.db, platform::user_data_directory());
  EXPECT_EQ(d.user, platform::user_data_directory());
  EXPECT_EQ(d.temp, d.user);
}

TEST(Directories, SettingsValuesAreMadeNative) {
  ::setenv("VLMTMP", "/var/tmp/vlm/", 1);
  const DirectorySet d = read_directories(settings_with(
      "[Directories]\nMain=C:\\VELMOW\nHelp=C:\\VELMOW\\HELP\\\nDB=\nData=/srv/astro/data/\n"
      "User=/home/ann/charts\n"));
  ::unsetenv("VLMTMP");
  // C:\VELMOW stands for the main folder, so Main becomes that folder and Help a path below it,
  // with its final backslash dropped.
  EXPECT_EQ(d.main, platform::main_directory());
  EXPECT_EQ(d.help, platform::main_directory() + "/HELP");
  EXPECT_EQ(d.db, platform::user_data_directory());  // an empty key takes the default
  EXPECT_EQ(d.data, "/srv/astro/data");
  EXPECT_EQ(d.user, "/home/ann/charts");
  // The temp folder comes from VLMTMP and not from the settings text, and it loses its final slash
  // too.
  EXPECT_EQ(d.temp, "/var/tmp/vlm");
}

struct PathCase {
  int kind;
  const char* expected;
};

class BuildPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(BuildPath, ByKind) {
  // The values fill the set in the order main, help, db, data, user, temp. Help ends in a slash
  // and user is empty on purpose, for kinds 3 and 4. The set is shared by the whole process, so
  // each test that builds paths assigns it first.
  directories() = {"/opt/main", "/opt/help/", "/db", "/data", "", "/tmp/t"};
  EXPECT_EQ(build_path("VELMO.ORB", GetParam().kind), GetParam().expected) << GetParam().kind;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BuildPath,
    ::testing::Values(PathCase{0, "/opt/main/VELMO.ORB"}, PathCase{1, "/opt/main/VELMO.ORB"},
                      PathCase{2, "/data/VELMO.ORB"},
                      PathCase{3, "/opt/help/VELMO.ORB"},  // no second separator
                      PathCase{4, "/opt/main/VELMO.ORB"},  // empty: Main
                      PathCase{5, "/tmp/t/VELMO.ORB"}, PathCase{6, "/db/VELMO.ORB"},
                      PathCase{7, "VELMO.ORB"}, PathCase{-1, "VELMO.ORB"}));

TEST(BuildPath, WithoutADirectorySetTheNameIsBare) {
  // With main empty as well there is nothing to fall back on, and the name must not turn into
  // "/VELMODAT.HIS".
  directories() = {};
  EXPECT_EQ(build_path("VELMODAT.HIS", kDirUser), "VELMODAT.HIS");
}

TEST(Directories, SetUpCreatesTheUsersFoldersAndWriteBackKeepsFiveKeys) {
  const std::string home = velmo::testing::fresh_directory("dirs");
  platform::IniFile ini =
      settings_with("[Directories]\nUser=" + home + "/user\nDB=" + home + "/db\n");
  // Creates the folders named in the settings and also fills the shared set, which the checks
  // below read through directories().
  set_up_directories(ini);
  EXPECT_TRUE(platform::directory_exists(home + "/user"));
  EXPECT_TRUE(platform::directory_exists(home + "/db"));
  EXPECT_EQ(directories().user, home + "/user");
  ASSERT_TRUE(write_directories(ini, directories()));
  // Opened anew from the path, so the checks see what reached the disk and not what the first
  // object holds.
  platform::IniFile again(ini.path());
  EXPECT_EQ(again.get_string("Directories", "DB", ""), home + "/db");
  // Main was not in the settings text: write-back stores the default that was in force.
  EXPECT_EQ(again.get_string("Directories", "Main", ""), platform::main_directory());
  // The set holds six folders, but the section gets five keys.
  EXPECT_EQ(again.keys("Directories").size(), 5u);
}

}  // namespace
}  // namespace velmo::platform
