// The frame's conversion hook on the offscreen platform: reports that Export hands over one
// after the other (all checked entries) become one document, through the save dialog and
// CONV_OPT, whose choices go to the settings file.
#include "app/convert/ui/convert_commands.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <memory>

#include "app/convert/ui/conversion_dialogs.h"
#include "app/shell/ui/main_frame.h"
#include "platform/directories.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace velmo::convert::ui {
namespace {

using namespace std::string_literals;

QApplication& app() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char arg0[] = "velmow_test";
  static char* argv[] = {arg0, nullptr};
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}

// Answers the dialogs as they open: the save dialog with `output`, CONV_OPT with `format`.
void answer_dialogs(const QString& output, int format, QStringList* captions) {
  auto* timer = new QTimer(qApp);
  auto answered = std::make_shared<QSet<QWidget*>>();
  QObject::connect(timer, &QTimer::timeout, [=] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible() || answered->contains(w)) return;
    answered->insert(w);
    captions->append(w->windowTitle());
    if (auto* save = qobject_cast<QFileDialog*>(w)) {
      // The name typed into the dialog's file name field, then Save.
      if (auto* edit = save->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        edit->setText(output);
      else
        save->selectFile(output);
      QMetaObject::invokeMethod(save, "accept", Qt::QueuedConnection);
    } else if (auto* opt = qobject_cast<ConvOptDialog*>(w)) {
      opt->format()->setCurrentIndex(format);
      opt->accept();
    } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
      captions->append(box->text());
      box->accept();
    }
  });
  timer->start(20);
}

TEST(ConvertCommands, CheckedReportsBecomeOneDocument) {
  app();
  const std::string dir = velmo::testing::fresh_directory("commands");
  platform::directories().user = dir;
  platform::directories().temp = dir;
  platform::directories().main = velmo::testing::build_data_directory();
  const std::string one = platform::join_path(dir, "ONE.OUT");
  const std::string two = platform::join_path(dir, "TWO.OUT");
  ASSERT_TRUE(platform::write_file_atomic(one, "First report.\n"s));
  ASSERT_TRUE(platform::write_file_atomic(two, "Second report.\n"s));
  shell::ui::MainFrame frame;
  ASSERT_TRUE(frame.file_actions().convert_text);
  const std::string output = platform::join_path(dir, "BOTH.TXT");
  QStringList captions;
  answer_dialogs(QString::fromStdString(output), 3, &captions);
  frame.file_actions().convert_text(one, nullptr);
  frame.file_actions().convert_text(two, nullptr);
  for (int i = 0; i < 750 && !platform::file_exists(output); ++i) QTest::qWait(20);
  std::string messages;
  for (const auto& m : velmo::testing::recorded_messages().messages) messages += m.text + "\n";
  ASSERT_TRUE(platform::file_exists(output)) << captions.join(", ").toStdString() << messages;
  EXPECT_TRUE(captions.contains("Save Velmo File As.")) << captions.join(", ").toStdString();
  EXPECT_TRUE(captions.contains("File Conversion Options."));
  auto bytes = platform::read_file(output);
  ASSERT_TRUE(bytes);
  // Plain ASCII without line breaks (Windows): the margin, the text, a form feed between.
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()),
            "          First report.\r\n          \x0C          Second report.\r\n          ");
  platform::IniFile ini(platform::settings_file_path());
  EXPECT_EQ(ini.get_int("ConvData", "FileFormat", -1), 3);
}

}  // namespace
}  // namespace velmo::convert::ui
