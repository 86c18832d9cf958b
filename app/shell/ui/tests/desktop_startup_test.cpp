// Start-up with damaged files: what could be read is used, the rest is named to the user, and
// no damaged file is written over before that.
#include "app/shell/ui/desktop_startup.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/directories.h"
#include "app/shell/startup.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::shell::ui {
namespace {

void write(const std::string& path, const std::string& bytes) {
  platform::make_directories(platform::directory_of(path));
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string read(const std::string& path) {
  auto b = platform::read_file(path);
  return b ? std::string(b->begin(), b->end()) : std::string();
}

TEST(DesktopStartup, DamagedSessionFilesAreNamedAndLeftAsTheyAre) {
  // The fresh user gets the default settings first, so the User folder is the default one.
  start_up();
  const std::string history = platform::build_path(kHistoryFileName, platform::kDirUser);
  const std::string defaults = platform::build_path(kSessionFileName, platform::kDirUser);
  SessionData good;
  good.persons[0].name = "Kept From History";
  ASSERT_EQ(save_session(good, history), 0);
  auto whole = platform::read_file(history);
  ASSERT_TRUE(whole);
  struct Case {
    const char* what;
    std::string history;  // empty: no file
    std::string defaults;
    std::vector<std::string> named;  // file names the report must name, in order
    std::string first_name;          // the session's first person afterwards
  } cases[] = {
      {"both missing", "", "", {}, ""},
      {"history cut short",
       std::string(whole->begin(), whole->begin() + 400),
       "",
       {"VELMODAT.HIS"},
       ""},
      {"defaults not a birth data file",
       std::string(whole->begin(), whole->end()),
       std::string(963, 'x'),
       {"VELMODAT.DEF"},
       "Kept From History"},
      {"both damaged",
       std::string(12, '\xDA'),
       std::string(whole->begin(), whole->begin() + 20),
       {"VELMODAT.HIS", "VELMODAT.DEF"},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(history.c_str());
    std::remove(defaults.c_str());
    if (!c.history.empty()) write(history, c.history);
    if (!c.defaults.empty()) write(defaults, c.defaults);
    session() = SessionData{};
    velmo::testing::recorded_messages().clear();
    const StartupResult r = start_up_and_report();
    EXPECT_EQ(session().persons[0].name, c.first_name);
    const auto& boxes = velmo::testing::recorded_messages().messages;
    if (c.named.empty()) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].caption, "Warning!");
      std::size_t at = 0;
      for (const std::string& n : c.named) {
        at = boxes[0].text.find(n, at);
        EXPECT_NE(at, std::string::npos) << n << " in " << boxes[0].text;
      }
    }
    // Nothing was written over.
    if (!c.history.empty()) {
      EXPECT_EQ(read(history), c.history);
    }
    if (!c.defaults.empty()) {
      EXPECT_EQ(read(defaults), c.defaults);
    }
    (void)r;
  }
}

TEST(DesktopStartup, UnreadableSettingsLinesAreCountedAndKept) {
  const std::string path = velmo::testing::fresh_directory("ini") + "/VELMOW.INI";
  const std::string text =
      "[Windows]\nListMax=0\n; a comment\n\n\x01\x02garbage\n[Misc\nAnsiText=1\n=novalue\n";
  write(path, text);
  std::string with_nul = "[Windows]\nListMax=0\n";
  with_nul += std::string("bin\0ary=1\n", 10);
  const std::string nul_path = velmo::testing::fresh_directory("ini2") + "/VELMOW.INI";
  write(nul_path, with_nul);
  // "\x01\x02garbage", "[Misc" and "=novalue" cannot be read.
  EXPECT_EQ(unreadable_settings_lines(path), 3);
  EXPECT_EQ(unreadable_settings_lines(nul_path), 1);
  EXPECT_EQ(unreadable_settings_lines(path + ".missing"), 0);
}

}  // namespace
}  // namespace velmo::shell::ui
