// Start-up: the default settings of a fresh user, the chart options, the rectification records
// and the session files of the User directory.
#include "app/shell/startup.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/directories.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::shell {
namespace {

class StartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    std::remove(platform::settings_file_path().c_str());
    session() = SessionData{};
    chart_options() = {};
  }
  void write_settings(const std::string& text) {
    ASSERT_TRUE(platform::write_file_atomic(platform::settings_file_path(), text));
  }
};

TEST_F(StartUp, AFreshUserGetsTheInstalledSettings) {
  const StartupResult r = start_up();
  EXPECT_TRUE(r.settings_installed);
  ASSERT_TRUE(platform::file_exists(platform::settings_file_path()));
  EXPECT_EQ(platform::read_file(platform::settings_file_path()),
            platform::read_file(platform::main_directory() + "/VELMOW.INI"));
  // Natal charts with houses, aspects, summary, miscellaneous information and text, Placidus.
  EXPECT_EQ(chart_options()[kOptBirth].flags, 32 + 64 + 256 + 512 + 1024);
  EXPECT_EQ(chart_options()[kOptBirth].house_system, 2);
  EXPECT_EQ(chart_options()[kOptBirth].output, 3);
  EXPECT_NE(chart_options()[kOptCompat].flags & 64, 0);
  EXPECT_EQ(platform::directories().main, platform::main_directory());
  EXPECT_TRUE(platform::directory_exists(platform::directories().user));
  // The Database folder gets the location database the installation ships.
  if (platform::file_exists(platform::main_directory() + "/NLOCATIN.DAT")) {
    EXPECT_TRUE(platform::file_exists(platform::directories().db + "/NLOCATIN.DAT"));
  }
}

TEST_F(StartUp, AnExistingSettingsFileIsNeverOverwritten) {
  write_settings("[Birth]\nChartSetup=33 1 1 0\n");
  const StartupResult r = start_up();
  EXPECT_FALSE(r.settings_installed);
  EXPECT_EQ(chart_options()[kOptBirth].flags, 33);
  EXPECT_EQ(chart_options()[kOptCompat].flags, 0);
  auto text = platform::read_file(platform::settings_file_path());
  EXPECT_EQ(std::string(text->begin(), text->end()), "[Birth]\nChartSetup=33 1 1 0\n");
}

TEST_F(StartUp, TheDefaultsFileWinsOverTheHistoryAndBadFilesAreQuiet) {
  const std::string user = velmo::testing::fresh_directory("user");
  write_settings("[Directories]\nUser=" + user + "\n");
  SessionData his, def;
  his.persons[0].name = "From History";
  his.persons[1].name = "Only In History";
  his.rect[0].time_known = 0;
  def.persons[0].name = "From Defaults";
  def.rect[0].time_known = 0;
  ASSERT_EQ(save_session(his, user + "/VELMODAT.HIS"), 0);
  ASSERT_EQ(save_session(def, user + "/VELMODAT.DEF"), 0);
  StartupResult r = start_up();
  EXPECT_EQ(r.history_load, 0);
  EXPECT_EQ(r.session_load, 0);
  EXPECT_EQ(session().persons[0].name, "From Defaults");
  EXPECT_EQ(session().persons[1].name, "");    // the whole file was loaded over the history
  EXPECT_EQ(session().rect[0].time_known, 0);  // the file's own records replace step 3's

  // A damaged defaults file leaves the history's data and shows nothing.
  ASSERT_TRUE(
      platform::write_file_atomic(user + "/VELMODAT.DEF", std::string("not a session file")));
  session() = SessionData{};
  session().rect[1].time_known = 0;
  r = start_up();
  EXPECT_EQ(r.session_load, 99);
  EXPECT_EQ(session().persons[0].name, "From History");
  EXPECT_TRUE(velmo::testing::recorded_messages().messages.empty());

  // Without either file every rectification record says the time is known.
  std::remove((user + "/VELMODAT.HIS").c_str());
  std::remove((user + "/VELMODAT.DEF").c_str());
  session() = SessionData{};
  session().rect[1].time_known = 0;
  r = start_up();
  EXPECT_EQ(r.history_load, -1);
  EXPECT_EQ(session().rect[1].time_known, 1);
}

TEST_F(StartUp, SettingsOnlyReadsTheInstalledDefaultsWithoutWriting) {
  read_settings_only();
  EXPECT_FALSE(platform::file_exists(platform::settings_file_path()));
  EXPECT_EQ(chart_options()[kOptBirth].flags, 1888);
  write_settings("[Birth]\nChartSetup=96 1 1 0\n");
  read_settings_only();
  EXPECT_EQ(chart_options()[kOptBirth].flags, 96);
  EXPECT_EQ(chart_options()[kOptBirth].house_system, 1);
}

}  // namespace
}  // namespace velmo::shell
