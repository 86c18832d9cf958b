// velmow as a user enters a person: the built program under a real X server (Xvfb, started here)
// with the test's own HOME, driven by the keyboard through xdotool. Birth Information is opened
// with its key, a name, date, time and place are typed and chosen from the combos, the person is
// added through the Birth DB Menu, the dialog is confirmed, a complete natal chart is compiled
// from the Chart menu, and the new report is in the chart file list and the person in the birth
// database (read back with `velmo db birth get`). A second visit to the dialog is cancelled and
// leaves the session as it was. Screenshots of each dialog are kept in the build folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/paths.h"
#include "platform/test_support/test_environment.h"
#include "platform/test_support/virtual_display.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kBin = VELMO_BIN_DIR;
const std::string kShots = VELMO_SCREENSHOT_DIR;

class BirthToChart : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* p : {"Xvfb", "xdotool", "import"})
      ASSERT_TRUE(velmo::testing::program_installed(p))
          << p << " is missing: scripts/packages.txt lists its package";
    std::string problem;
    ASSERT_TRUE(display_.start(problem)) << problem;
    fs::create_directories(kShots);
    home_ = velmo::testing::temp_home();
    env_ = "HOME='" + home_ + "' XDG_CONFIG_HOME='" + home_ + "/config' XDG_DATA_HOME='" + home_ +
           "/data' VELMO_INI='" + home_ + "/config/velmo/VELMOW.INI' ";
  }

  void TearDown() override {
    if (velmow_ > 0) {
      ::kill(velmow_, SIGKILL);
      ::waitpid(velmow_, nullptr, 0);
    }
    display_.stop();
  }

  std::string start_velmow() {
    velmow_ = ::fork();
    if (velmow_ == 0) {
      ::setenv("HOME", home_.c_str(), 1);
      ::setenv("XDG_CONFIG_HOME", (home_ + "/config").c_str(), 1);
      ::setenv("XDG_DATA_HOME", (home_ + "/data").c_str(), 1);
      ::setenv("VELMO_INI", (home_ + "/config/velmo/VELMOW.INI").c_str(), 1);
      const std::string program = kBin + "/velmow";
      ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    return find_window("^VELMO$", 20);
  }

  std::string find_window(const std::string& pattern, int seconds = 10) {
    return velmo::testing::run_command(
        "timeout " + std::to_string(seconds) + " xdotool search --all --sync --onlyvisible --pid " +
        std::to_string(velmow_) + " --name '" + pattern + "' 2>/dev/null | head -n 1");
  }

  void keys(const std::string& window, const std::string& keys) {
    velmo::testing::run_command("xdotool windowfocus --sync " + window +
                                " && sleep 0.2 && xdotool key --delay 100 " + keys);
    std::this_thread::sleep_for(300ms);
  }
  // Keys to the window that has the focus, without focusing again (which would close a popup).
  void more_keys(const std::string& keys) {
    velmo::testing::run_command("xdotool key --delay 150 " + keys);
    std::this_thread::sleep_for(300ms);
  }
  void type_here(const std::string& text) {
    velmo::testing::run_command("xdotool type --delay 60 '" + text + "'");
    std::this_thread::sleep_for(300ms);
  }
  // Types text into the focused widget of a window.
  void type(const std::string& window, const std::string& text) {
    velmo::testing::run_command("xdotool windowfocus --sync " + window +
                                " && sleep 0.1 && xdotool type --delay 60 '" + text + "'");
    std::this_thread::sleep_for(300ms);
  }

  void screenshot(const std::string& name) {
    velmo::testing::run_command("import -window root " + kShots + "/" + name + " 2>/dev/null");
  }

  std::string velmo(const std::string& args, int* status = nullptr) {
    return velmo::testing::run_command(env_ + kBin + "/velmo " + args + " 2>&1", status);
  }

  velmo::testing::VirtualDisplay display_;
  pid_t velmow_ = -1;
  std::string home_;
  std::string env_;
};

TEST_F(BirthToChart, APersonTypedIntoBirthInformationIsStoredAndCompiledFromTheChartMenu) {
  const std::string frame = start_velmow();
  ASSERT_FALSE(frame.empty()) << "the main window did not appear";
  std::this_thread::sleep_for(500ms);

  // Data, Birth Info (Ctrl+B).
  keys(frame, "ctrl+b");
  std::string dialog = find_window("^Birth Information");
  ASSERT_FALSE(dialog.empty()) << "Birth Information did not open";
  screenshot("birth_information_opened.png");

  // The name, then Tab through sex, month, day, year, hour, minute and AM/PM; a field entered
  // with Tab has its text selected, so typing replaces it.
  keys(dialog, "ctrl+a");
  type(dialog, "Grace Tester");
  keys(dialog, "Tab Tab");
  type(dialog, "6");
  keys(dialog, "Tab");
  type(dialog, "15");
  keys(dialog, "Tab");
  type(dialog, "1985");
  keys(dialog, "Tab");
  type(dialog, "3");
  keys(dialog, "Tab");
  type(dialog, "45");
  keys(dialog, "Tab p Tab");
  // Country, state and location picked from their completion lists with Down and Enter: each
  // choice fills the next one's list, and the location fills the coordinates and the zone.
  // (Refocusing the dialog would close a completion popup: keys go on to the focused field.)
  type(dialog, "USA");
  more_keys("Down Return Tab");
  type_here("New York");
  more_keys("Down Return Tab");
  type_here("New Y");
  screenshot("birth_information_completing.png");
  more_keys("Down Return");
  std::this_thread::sleep_for(500ms);
  screenshot("birth_information_filled.png");

  // Birth DB Menu, "&Add A New Birth To Database."
  keys(dialog, "alt+b");
  screenshot("birth_db_menu.png");
  keys(dialog, "a");
  std::this_thread::sleep_for(300ms);
  screenshot("birth_added.png");
  // Enter confirms the dialog.
  keys(dialog, "Return");
  std::this_thread::sleep_for(500ms);
  ASSERT_TRUE(find_window("^Birth Information", 1).empty()) << "the dialog did not close";

  // Chart, Natal, Complete Chart; the name the dialog proposes is the person's.
  keys(frame, "alt+c n c");
  const std::string naming = find_window("^Name For Chart in File List", 15);
  ASSERT_FALSE(naming.empty()) << "no naming dialog";
  screenshot("name_for_chart.png");
  keys(naming, "Return");
  // The compile runs with its progress box; then the report is listed and selected.
  for (int i = 0; i < 100 && !find_window("^VELMO is Working", 1).empty(); ++i)
    std::this_thread::sleep_for(200ms);
  std::this_thread::sleep_for(800ms);
  screenshot("compiled.png");

  // The other dialogs open from their menus and close with Escape.
  struct Visit {
    const char* keys;
    const char* title;
    const char* shot;
  };
  const Visit visits[] = {
      {"ctrl+r", "^Rectification Data", "rectification_data.png"},
      {"alt+d d", "^Transit Data", "transit_data.png"},
      {"alt+d t", "^Transits Information", "transits_information.png"},
      {"alt+o o n", "^Natal/Birth Options", "natal_options.png"},
  };
  for (const Visit& v : visits) {
    SCOPED_TRACE(v.title);
    keys(frame, v.keys);
    const std::string w = find_window(v.title);
    ASSERT_FALSE(w.empty()) << v.title << " did not open";
    screenshot(v.shot);
    keys(w, "Escape");
    EXPECT_TRUE(find_window(v.title, 1).empty()) << "Escape did not close " << v.title;
  }

  // A second visit, with another name typed, is cancelled with Escape.
  keys(frame, "ctrl+b");
  dialog = find_window("^Birth Information");
  ASSERT_FALSE(dialog.empty());
  keys(dialog, "ctrl+a");
  type(dialog, "Someone Else");
  keys(dialog, "Escape");
  ASSERT_TRUE(find_window("^Birth Information", 1).empty());

  // Exit through the File menu ("E&xit" is its last item), saving the file list; the session
  // goes to VELMODAT.HIS.
  keys(frame, "alt+f");
  keys(frame, "Up Return");
  const std::string quit = find_window("^Do You Want To Save File List");
  ASSERT_FALSE(quit.empty()) << "no quit question";
  keys(quit, "Return");
  int status = 0;
  ASSERT_TRUE(velmo::testing::wait_for_exit(velmow_, 15s, &status)) << "velmow did not end";
  velmow_ = -1;

  const std::string user = home_ + "/data/velmo";
  const auto text_of = [](const std::string& path) {
    const auto bytes = velmo::platform::read_file(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  };
  // The session holds the confirmed person, not the cancelled edit.
  const std::string session = text_of(user + "/VELMODAT.HIS");
  EXPECT_NE(session.find("Grace Tester"), std::string::npos);
  EXPECT_EQ(session.find("Someone Else"), std::string::npos);
  // The report is in the list under the person's name, and on disk.
  EXPECT_NE(text_of(user + "/NVLMFIL.LST").find("Grace Tester"), std::string::npos);
  bool report = false;
  for (const auto& e : fs::directory_iterator(user))
    report |= e.path().extension() == ".OUT" && fs::file_size(e.path()) > 1000;
  EXPECT_TRUE(report) << "no report file in " << user;

  // The person is in the birth database with the 24-hour time and the New York place.
  int rc = 0;
  const std::string person = velmo("db birth get 'Grace Tester' --json", &rc);
  ASSERT_EQ(rc, 0) << person;
  EXPECT_NE(person.find("New York"), std::string::npos) << person;
  EXPECT_NE(person.find("\"birth_time\":{\"hour\":15,\"minute\":45"), std::string::npos) << person;
  EXPECT_NE(person.find("\"birth_date\":{\"month\":6,\"day\":15,\"year\":1985}"), std::string::npos)
      << person;
  EXPECT_NE(person.find("\"latitude\":{\"degrees\":40"), std::string::npos) << person;
  // Summer time in New York on that date: Eastern Standard with Daylight Savings, four hours.
  EXPECT_NE(person.find("\"zone_hours\":4"), std::string::npos) << person;
}

}  // namespace
