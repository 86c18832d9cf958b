// The progress box: each message stays at least 300 ms, Cancel sets the cancel flag.
#include "app/shell/ui/progress_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include "app/shell/ui/tests/qt_test_app.h"

namespace velmo::shell::ui {
namespace {

TEST(ProgressBox, TwoMessagesBackToBackAreEachShownForAtLeast300Ms) {
  test_app();
  QElapsedTimer clock;
  clock.start();
  std::vector<std::pair<QString, qint64>> shown;
  ProgressBox box(nullptr, "...COMPILING YOUR CHART...");
  // Set after the constructor, so the opening text isn't recorded and two entries are expected,
  // not three.
  box.on_message = [&](const QString& text) { shown.emplace_back(text, clock.elapsed()); };
  EXPECT_EQ(box.windowTitle(), "VELMO is Working...");
  box.set_message("...GENERATING GRAPHICS DATA...");
  // Has to wait until the first message has had its time: with the first at 0 ms, this one appears
  // at 300 ms or later.
  box.set_message("...GENERATING REPORTS...");
  const qint64 done = clock.elapsed();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].first, "...GENERATING GRAPHICS DATA...");
  EXPECT_GE(shown[1].second - shown[0].second, ProgressBox::kMessageMilliseconds);
  // The last message has no successor to hold it back, so set_message() itself must not return
  // before the time is up.
  EXPECT_GE(done - shown[1].second, ProgressBox::kMessageMilliseconds);
  EXPECT_EQ(box.message(), "...GENERATING REPORTS...");
}

TEST(ProgressBox, CancelAndEscapeSetTheCancelFlagThatANewBoxClears) {
  test_app();
  {
    ProgressBox box(nullptr, "Rebuilding File List...");
    EXPECT_FALSE(box.cancelled());
    auto* cancel = box.findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Cancel");
    QTest::mouseClick(cancel, Qt::LeftButton);
    box.pump();
    EXPECT_TRUE(box.cancelled());
    // The flag is also readable without the box, so work that doesn't know the box can test it.
    EXPECT_TRUE(cancel_flag());
  }
  // The flag outlives the first box; without the reset in the constructor the next job would start
  // out cancelled.
  ProgressBox next(nullptr, "Rebuilding File List...");
  EXPECT_FALSE(next.cancelled());
  QTest::keyClick(&next, Qt::Key_Escape);
  EXPECT_TRUE(next.cancelled());
  EXPECT_TRUE(next.isVisible());  // the work ends the box, not the key
}

}  // namespace
}  // namespace velmo::shell::ui
