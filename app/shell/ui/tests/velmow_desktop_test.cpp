// velmow as a user meets it: the built program started under a real X server (Xvfb, started
// here) with the test's own HOME, driven by keyboard through xdotool. It sees the main window,
// the two list windows with the sample's compiled charts, moves the caret, copies an entry and
// pastes it (also into a second running velmow), exits through the File menu, and leaves
// VELMODAT.HIS and NVLMFIL.LST behind. Screenshots are kept in the build folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

pid_t spawn(const std::vector<std::string>& argv, int stdout_fd = -1) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (stdout_fd >= 0) ::dup2(stdout_fd, 3);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  return pid;
}

class VelmowDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* p : {"Xvfb", "xdotool", "xdpyinfo", "import"})
      ASSERT_TRUE(velmo::testing::program_installed(p))
          << p << " is missing: scripts/packages.txt lists its package";
    std::string problem;
    ASSERT_TRUE(display_.start(problem)) << problem;
    fs::create_directories(kShots);
  }

  void TearDown() override {
    for (pid_t p : velmows_) {
      ::kill(p, SIGKILL);
      ::waitpid(p, nullptr, 0);
    }
    display_.stop();
  }

  // Starts velmow with `home` as its HOME and XDG folders; returns its main window id.
  std::string start_velmow(const std::string& home, pid_t* pid_out) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::setenv("HOME", home.c_str(), 1);
      ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
      ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
      ::setenv("VELMO_INI", (home + "/config/velmo/VELMOW.INI").c_str(), 1);
      const std::string program = kBin + "/velmow";
      ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    velmows_.push_back(pid);
    *pid_out = pid;
    const std::string search = "xdotool search --all --sync --onlyvisible --pid " +
                               std::to_string(pid) + " --name '^VELMO$' 2>/dev/null | head -n 1";
    return velmo::testing::run_command("timeout 20 " + search);
  }

  // Focuses a window and types keys into it.
  void keys(const std::string& window, const std::string& keys) {
    velmo::testing::run_command("xdotool windowfocus --sync " + window +
                                " && sleep 0.2 && xdotool key --delay 120 " + keys);
    std::this_thread::sleep_for(300ms);
  }

  std::string find_window(const std::string& pattern, pid_t pid) {
    return velmo::testing::run_command(
        "timeout 10 xdotool search --all --sync --onlyvisible --pid " + std::to_string(pid) +
        " --name '" + pattern + "' 2>/dev/null | head -n 1");
  }

  void screenshot(const std::string& name) {
    velmo::testing::run_command("import -window root " + kShots + "/" + name + " 2>/dev/null");
  }

  // Exits through the File menu ("E&xit" is its last item) and answers the quit question Yes.
  void exit_through_file_menu(const std::string& window, pid_t pid) {
    keys(window, "alt+f");
    screenshot("file_menu.png");
    keys(window, "Up Return");
    const std::string quit = find_window("^Do You Want To Save File List", pid);
    ASSERT_FALSE(quit.empty()) << "no quit question";
    screenshot("quit_question.png");
    keys(quit, "Return");
    int status = 0;
    ASSERT_TRUE(velmo::testing::wait_for_exit(pid, 15s, &status)) << "velmow did not end";
    velmows_.erase(std::find(velmows_.begin(), velmows_.end(), pid));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  static std::vector<std::string> listed_files(const std::string& list_path) {
    std::vector<std::string> out;
    auto bytes = velmo::platform::read_file(list_path);
    if (!bytes || bytes->size() < 2) return out;
    const std::size_t count = (*bytes)[0] | ((*bytes)[1] << 8);
    for (std::size_t i = 0; i < count && 2 + (i + 1) * 126 <= bytes->size(); ++i)
      out.emplace_back(reinterpret_cast<const char*>(bytes->data() + 2 + i * 126 + 102));
    return out;
  }

  velmo::testing::VirtualDisplay display_;
  std::vector<pid_t> velmows_;
};

TEST_F(VelmowDesktop, ListsTheSampleChartsCopiesAndPastesEntriesAndExitsThroughTheFileMenu) {
  const std::string home = velmo::testing::temp_home();
  const std::string user = home + "/data/velmo";
  int status = 0;
  velmo::testing::run_command(
      kBin +
          "/velmo compile complete --sample --name 'Marian Holloway' --comments 'Sample chart' "
          "2>&1",
      &status);
  ASSERT_EQ(status, 0);
  velmo::testing::run_command(
      kBin + "/velmo compile signs --sample --name 'Marian Holloway' --comments 'Signs only' 2>&1",
      &status);
  ASSERT_EQ(status, 0);
  const std::vector<std::string> before = listed_files(user + "/NVLMFIL.LST");
  ASSERT_EQ(before.size(), 4u);
  ASSERT_FALSE(fs::exists(user + "/VELMODAT.HIS"));

  pid_t first = 0;
  const std::string window = start_velmow(home, &first);
  ASSERT_FALSE(window.empty()) << "the main window did not appear";
  std::this_thread::sleep_for(500ms);
  screenshot("frame.png");

  // The text list is active: caret to the second report, copy it.
  keys(window, "Home Down ctrl+c");
  screenshot("copied.png");

  // A second velmow of another user pastes what the first copied.
  const std::string other = velmo::testing::fresh_directory("other");
  pid_t second = 0;
  const std::string window2 = start_velmow(other, &second);
  ASSERT_FALSE(window2.empty());
  std::this_thread::sleep_for(500ms);
  keys(window2, "ctrl+v");
  screenshot("pasted_in_second.png");
  exit_through_file_menu(window2, second);
  EXPECT_EQ(listed_files(other + "/data/velmo/NVLMFIL.LST"),
            std::vector<std::string>{"NATAL1.OUT"});
  EXPECT_TRUE(fs::exists(other + "/data/velmo/VELMODAT.HIS"));

  // The first pastes it at the top of its own list.
  keys(window, "Home ctrl+v");
  screenshot("pasted.png");
  exit_through_file_menu(window, first);

  ASSERT_TRUE(fs::exists(user + "/VELMODAT.HIS"));
  EXPECT_EQ(fs::file_size(user + "/VELMODAT.HIS"), 963u);
  const std::vector<std::string> after = listed_files(user + "/NVLMFIL.LST");
  std::vector<std::string> reports;
  for (const std::string& f : after)
    if (f.size() > 4 && f.compare(f.size() - 4, 4, ".OUT") == 0) reports.push_back(f);
  EXPECT_EQ(after.size(), 5u);
  EXPECT_EQ(reports, (std::vector<std::string>{"NATAL1.OUT", "NATAL0.OUT", "NATAL1.OUT"}));
}

}  // namespace
