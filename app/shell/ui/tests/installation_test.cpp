// `cmake --install` into a fresh prefix gives what a Linux user expects: the two programs, the
// engine library, the data folder, the desktop entry with its icon and MIME types; and the
// installed programs find their data there.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/test_support/test_environment.h"

namespace {

namespace fs = std::filesystem;

std::string run(const std::string& command, int* status) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  *status = ::pclose(p);
  return out;
}

TEST(Installation, PutsProgramsLibraryDataAndDesktopFilesUnderThePrefix) {
  const std::string prefix = velmo::testing::fresh_directory("prefix");
  int status = 0;
  const std::string log = run("\"" CMAKE_COMMAND "\" --install \"" VELMO_BUILD_DIR "\" --prefix \"" +
                                  prefix + "\" 2>&1",
                              &status);
  ASSERT_EQ(status, 0) << log;
  for (const char* file :
       {"bin/velmow", "bin/velmo", "lib/libvelmengn.so", "include/velmo/velmengn.h",
        "share/velmo/ORBITELE.DAT", "share/velmo/VELMO.ORB", "share/velmo/VELMOW.INI",
        "share/velmo/NLOCATIN.DAT", "share/velmo/fonts/VlmGlyphs.ttf",
        "share/velmo/fonts/LICENSE-VlmGlyphs.txt", "share/velmo/licences/ATLAS.md",
        "share/applications/velmow.desktop", "share/icons/hicolor/scalable/apps/velmow.svg",
        "share/mime/packages/velmo-mime.xml"}) {
    EXPECT_TRUE(fs::exists(prefix + "/" + file)) << file;
  }
  // The installed command line finds the installed data, not the build's.
  const std::string out =
      run("env -u VELMO_MAIN \"" + prefix + "/bin/velmo\" angles --sample 2>&1", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("Placidus"), std::string::npos) << out;
}

}  // namespace
