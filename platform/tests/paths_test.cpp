// Folder locations and path mapping.
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/test_support/test_environment.h"

namespace velmo::platform {
namespace {

TEST(Paths, OldDefaultFolderMapsToMainDirectory) {
  ::setenv("VELMO_MAIN", "/opt/velmo/share", 1);
  EXPECT_EQ(native_path("C:\\VELMOW"), "/opt/velmo/share");
  // The old folder is matched without regard to case, while the rest of the path keeps its own.
  EXPECT_EQ(native_path("c:\\velmow\\ORBITELE.DAT"), "/opt/velmo/share/ORBITELE.DAT");
  // The match must end at a whole folder name: VELMOWX merely starts like VELMOW, so just its
  // backslashes are turned.
  EXPECT_EQ(native_path("C:\\VELMOWX\\A"), "C:/VELMOWX/A");
  EXPECT_EQ(native_path("/home/u/data\\X.DAT"), "/home/u/data/X.DAT");
}

TEST(Paths, SettingsFileFollowsTheEnvironment) {
  ::setenv("VELMO_INI", "/tmp/x/VELMOW.INI", 1);
  EXPECT_EQ(settings_file_path(), "/tmp/x/VELMOW.INI");
  ::unsetenv("VELMO_INI");
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  // VELMO_INI wins when set; it is removed here so that XDG_CONFIG_HOME can decide.
  EXPECT_EQ(settings_file_path(), "/cfg/velmo/VELMOW.INI");
}

TEST(Paths, PlainFileNames) {
  for (const char* ok : {"NATAL0.OUT", "a b.txt"}) EXPECT_TRUE(is_plain_file_name(ok)) << ok;
  // A backslash counts as a separator too, although a POSIX file name may contain one.
  for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b"})
    EXPECT_FALSE(is_plain_file_name(bad)) << bad;
  EXPECT_EQ(join_path("/a/", "/b"), "/a/b");
}

}  // namespace
}  // namespace velmo::platform
