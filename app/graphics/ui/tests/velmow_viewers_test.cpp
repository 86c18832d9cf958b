// The two viewers as a user meets them: velmow started under a real X server (Xvfb, started
// here) with `-vt FILE` and `-vg FILE` on the sample's compiled charts. Each opens its viewer
// inside the frame, and the screenshot shows text in the viewer's area (not a blank window).
// Screenshots are kept in the build folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QHash>
#include <QImage>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/test_support/test_environment.h"
#include "platform/test_support/virtual_display.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kBin = VELMO_BIN_DIR;
const std::string kShots = VELMO_SCREENSHOT_DIR;

// Pixels of `image` inside `area` that differ from the area's most common colour.
int ink_pixels(const QImage& image, const QRect& area) {
  QHash<QRgb, int> counts;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) ++counts[image.pixel(x, y)];
  int most = 0;
  for (int n : counts) most = std::max(most, n);
  return r.width() * r.height() - most;
}

class VelmowViewers : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* p : {"Xvfb", "xdotool", "import"})
      ASSERT_TRUE(velmo::testing::program_installed(p))
          << p << " is missing: scripts/packages.txt lists its package";
    std::string problem;
    ASSERT_TRUE(display_.start(problem)) << problem;
    fs::create_directories(kShots);
    int status = 0;
    velmo::testing::run_command(
        kBin +
            "/velmo compile complete --sample --name 'Marian Holloway' --comments 'Sample chart' "
            "2>&1",
        &status);
    ASSERT_EQ(status, 0);
    velmo::testing::run_command(kBin + "/velmo compile compat --sample 2>&1", &status);
    ASSERT_EQ(status, 0);
  }

  void TearDown() override {
    for (pid_t p : velmows_) {
      ::kill(p, SIGKILL);
      ::waitpid(p, nullptr, 0);
    }
    display_.stop();
  }

  // Starts velmow with a switch and a file; the screenshot once its frame shows.
  QImage shot_of(const std::string& option, const std::string& file, const std::string& name) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::unsetenv("QT_QPA_PLATFORM");  // the real X server, not the test's offscreen one
      const std::string program = kBin + "/velmow";
      ::execl(program.c_str(), program.c_str(), option.c_str(), file.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    velmows_.push_back(pid);
    const std::string window = velmo::testing::run_command(
        "timeout 20 xdotool search --all --sync --onlyvisible --pid " + std::to_string(pid) +
        " --name '^VELMO' 2>/dev/null | head -n 1");
    EXPECT_FALSE(window.empty()) << "no frame for " << option;
    std::this_thread::sleep_for(1500ms);
    const std::string path = kShots + "/" + name;
    velmo::testing::run_command("import -window root " + path + " 2>/dev/null");
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    velmows_.pop_back();
    return QImage(QString::fromStdString(path));
  }

  velmo::testing::VirtualDisplay display_;
  std::vector<pid_t> velmows_;
};

TEST_F(VelmowViewers, TextAndGraphicsViewersOpenFromTheCommandLineAndShowTheirCharts) {
  int argc = 1;
  char arg0[] = "velmow_viewers_test";
  char* argv[] = {arg0, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const std::string user = velmo::testing::temp_home() + "/data/velmo";

  // The viewer opens at the top left of the frame's window area; its text area lies below the
  // frame's menu bar and the viewer's caption.
  const QRect area(20, 80, 560, 380);
  const QImage text = shot_of("-vt", user + "/NATAL0.OUT", "text_viewer.png");
  ASSERT_FALSE(text.isNull());
  EXPECT_GT(ink_pixels(text, area), 3000) << "the text viewer's area is blank";

  const QImage wheel = shot_of("-vg", user + "/COMPA1.GRA", "graphics_viewer.png");
  ASSERT_FALSE(wheel.isNull());
  EXPECT_GT(ink_pixels(wheel, area), 3000) << "the graphics viewer's area is blank";
}

}  // namespace
