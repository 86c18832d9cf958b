// The message boxes of the desktop program: buttons, default button, Escape and the results the
// callers test, for every box type the system uses.
#include "app/shell/ui/qt_message_sink.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/shell/ui/tests/qt_test_app.h"

namespace velmo::shell::ui {
namespace {

using namespace velmo::platform;

// Shows one box and lets `act` work on it once it is up; returns the sink's answer.
int answer(unsigned type, const std::function<void(QMessageBox*)>& act,
           QStringList* buttons = nullptr, QString* default_text = nullptr,
           QString* title = nullptr, QMessageBox::Icon* icon = nullptr) {
  // Widgets need the QApplication, so it comes before the sink.
  test_app();
  QtMessageSink sink;
  // show() blocks until the box is answered, so the timer is set first and fires inside the box's
  // event loop. The captured references stay valid because show() returns before they go out of
  // scope.
  QTimer::singleShot(30, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    if (buttons)
      for (QAbstractButton* b : box->buttons()) buttons->push_back(b->text().remove('&'));
    // For a box without a default button the caller's string stays as it was.
    if (default_text && box->defaultButton())
      *default_text = box->defaultButton()->text().remove('&');
    if (title) *title = box->windowTitle();
    if (icon) *icon = box->icon();
    // Comes last because it usually ends the box; everything to be read from it has been read by
    // then.
    act(box);
  });
  return sink.show(Message{"VELMO", "Do You Want to Delete The File?", type});
}

// Clicks the button by its role, so the test doesn't depend on captions or their order.
auto press(QMessageBox::StandardButton which) {
  return [which](QMessageBox* box) { box->button(which)->click(); };
}

TEST(QtMessageSink, EachButtonGivesItsResult) {
  const struct {
    unsigned type;
    QMessageBox::StandardButton button;
    int result;
  } cases[] = {
      {kBoxOk, QMessageBox::Ok, kIdOk},
      {kBoxOkCancel, QMessageBox::Cancel, kIdCancel},
      {kBoxYesNoCancel, QMessageBox::Yes, kIdYes},
      {kBoxYesNoCancel, QMessageBox::No, kIdNo},
      {kBoxYesNoCancel, QMessageBox::Cancel, kIdCancel},
      {kBoxYesNo, QMessageBox::No, kIdNo},
      {kBoxRetryCancel, QMessageBox::Retry, kIdRetry},
      {kBoxAbortRetryIgnore, QMessageBox::Ignore, kIdIgnore},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(answer(c.type, press(c.button)), c.result);
  }
}

TEST(QtMessageSink, EscapeCancelsAndEnterTakesTheDefaultButton) {
  auto key = [](Qt::Key k) { return [k](QMessageBox* box) { QTest::keyClick(box, k); }; };
  // Escape gives the Cancel result although Yes, No and Cancel are all offered.
  EXPECT_EQ(answer(kBoxYesNoCancel, key(Qt::Key_Escape)), kIdCancel);
  // The second button of Yes, No, Cancel is No, so Enter must return kIdNo.
  EXPECT_EQ(answer(kBoxYesNoCancel | kDefaultButton2, key(Qt::Key_Return)), kIdNo);
  // With OK as the only button, Escape has nothing else to choose and returns kIdOk.
  EXPECT_EQ(answer(kBoxOk, key(Qt::Key_Escape)), kIdOk);
}

TEST(QtMessageSink, TheBoxShowsTheCallersCaptionButtonsAndIcon) {
  QStringList buttons;
  QString default_text, title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  answer(kBoxYesNoCancel | kIconQuestion | kDefaultButton3, press(QMessageBox::Cancel), &buttons,
         &default_text, &title, &icon);
  // The order of the buttons depends on the platform's style, so they are compared sorted.
  buttons.sort();
  EXPECT_EQ(buttons, (QStringList{"Cancel", "No", "Yes"}));
  EXPECT_EQ(default_text, "Cancel");
  EXPECT_EQ(title, "VELMO");
  EXPECT_EQ(icon, QMessageBox::Question);
  // An icon with no button type given still yields a box with an OK button.
  answer(kIconStop, press(QMessageBox::Ok), nullptr, nullptr, nullptr, &icon);
  EXPECT_EQ(icon, QMessageBox::Critical);
}

TEST(QtMessageSink, AnsiTextsAndUtf8PathsAreBothShownRight) {
  // A lone EB byte at the end is not valid UTF-8, so it is read as Windows-1252. The pair C3 AB is
  // valid and must stay one letter; read as Windows-1252 it would become two.
  EXPECT_EQ(display_text("Zo\xEB"), QString::fromUtf8("Zo\xC3\xAB"));      // Windows-1252
  EXPECT_EQ(display_text("Zo\xC3\xAB"), QString::fromUtf8("Zo\xC3\xAB"));  // already UTF-8
}

}  // namespace
}  // namespace velmo::shell::ui
