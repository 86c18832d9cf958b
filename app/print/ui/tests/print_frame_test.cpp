// The frame's Print on the offscreen platform: the files the list hands over one by one go out in
// one run behind one Print Options dialog, and a run without a printer says so once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <fstream>

#include "app/print/ui/print_dialogs.h"
#include "app/shell/ui/main_frame.h"
#include "platform/directories.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

// Read only by LeakSanitizer (the sanitizer build): fontconfig and D-Bus keep caches for the life
// of the process, which it would count as leaks.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libfontconfig.so\n";
}

namespace velmo::print::ui {
namespace {

QApplication& app() {
  static int argc = 1;
  static char arg0[] = "print_frame_test";
  static char* argv[] = {arg0, nullptr};
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}

TEST(PrintFrame, CheckedFilesGoOutInOneRunBehindOnePrintOptionsDialog) {
  app();
  ::setenv("CUPS_SERVER", (testing::temp_home() + "/no-cups.sock").c_str(), 1);
  const std::string dir = testing::fresh_directory("frame");
  platform::directories().user = dir;
  platform::directories().temp = dir;
  platform::directories().main = testing::build_data_directory();
  shell::ui::MainFrame frame;
  std::vector<std::string> paths;
  for (const char* name : {"ONE.OUT", "TWO.OUT"}) {
    paths.push_back(platform::join_path(dir, name));
    std::ofstream(paths.back()) << "A short report of a few words.\n";
  }
  testing::recorded_messages().clear();
  int dialogs = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* d = qobject_cast<PrintOptionsDialog*>(QApplication::activeModalWidget())) {
      ++dialogs;
      d->accept();
    }
  });
  poll.start(10);
  ASSERT_TRUE(frame.file_actions().print_text);
  for (const auto& p : paths) frame.file_actions().print_text(p, nullptr);
  for (int i = 0; i < 100; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(dialogs, 1);
  ASSERT_EQ(testing::recorded_messages().messages.size(), 1u);
  EXPECT_EQ(testing::recorded_messages().messages[0].text, "No Printer Was Selected!");
}

}  // namespace
}  // namespace velmo::print::ui
