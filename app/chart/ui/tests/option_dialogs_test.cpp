// The chart options, transit data and rectification dialogs on the offscreen platform: the
// options word rebuilt from the controls alone and written to the settings file, the transit
// data's opening and planet-order rules, and the range message keeping a dialog open.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "app/chart/ui/options_dialog.h"
#include "app/chart/ui/rect_dialog.h"
#include "app/chart/ui/trans_data_dialog.h"
#include "app/shell/chart_options.h"
#include "app/shell/startup.h"
#include "app/shell/ui/tests/qt_test_app.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::chart::ui {
namespace {

using velmo::testing::recorded_messages;

class OptionDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::ui::test_app();
    shell::start_up();
    recorded_messages().clear();
  }
};

TEST_F(OptionDialogsTest, ConfirmingTheOptionsKeepsOnlyTheBitsTheDialogShows) {
  {
    platform::IniFile settings(platform::settings_file_path());
    // Every bit set, Koch; the dialog is to re-read this when it opens.
    ASSERT_TRUE(settings.write_string("Compat", "ChartSetup", "65535 1 3 4"));
  }
  OptionsDialog d(609);
  EXPECT_EQ(d.windowTitle(), "Compatibility Options");
  EXPECT_TRUE(d.findChild<QRadioButton*>("sidereal")->isChecked());
  EXPECT_EQ(d.findChild<QComboBox*>("house")->currentText(), "Koch");
  d.findChild<QCheckBox*>("box0")->setChecked(false);  // Find Houses.
  d.findChild<QComboBox*>("house")->setCurrentIndex(2);
  d.accept();
  // Bits 1-4, 12, 14 and 15 dropped, bit 5 cleared by the user.
  const std::uint16_t expected =
      0x0001 | 0x0040 | 0x0080 | 0x0100 | 0x0200 | 0x0400 | 0x0800 | 0x2000;
  EXPECT_EQ(shell::chart_options()[shell::kOptCompat].flags, expected);
  const platform::IniFile again(platform::settings_file_path());
  EXPECT_EQ(again.get_string("Compat", "ChartSetup", ""), std::to_string(expected) + " 2 3 4");
}

TEST_F(OptionDialogsTest, CancellingTheOptionsWritesNothing) {
  {
    platform::IniFile settings(platform::settings_file_path());
    ASSERT_TRUE(settings.write_string("Birth", "ChartSetup", "65535 1 3 0"));
  }
  OptionsDialog d(608);
  EXPECT_EQ(d.windowTitle(), "Natal/Birth Options");
  d.reject();
  const platform::IniFile again(platform::settings_file_path());
  EXPECT_EQ(again.get_string("Birth", "ChartSetup", ""), "65535 1 3 0");
}

TEST_F(OptionDialogsTest, TransitDataOpensWithItsDefaultsAndKeepsThePlanetsInOrder) {
  TransDataEntryDialog d(TRANS_DATA{});
  EXPECT_EQ(d.windowTitle(), "Transit Data");
  auto* start = d.findChild<QComboBox*>("start");
  auto* end = d.findChild<QComboBox*>("end");
  EXPECT_EQ(start->currentText(), "Sun");
  EXPECT_EQ(end->currentText(), "Pluto");
  EXPECT_EQ(d.findChild<QLineEdit*>("count")->text(), "1");
  EXPECT_EQ(d.findChild<QLineEdit*>("days")->text(), "1");
  // Pluto as starting planet moves the ending planet on to the North Node.
  start->setCurrentIndex(start->findText("Pluto"));
  Q_EMIT start->activated(start->findText("Pluto"));
  EXPECT_EQ(end->currentText(), "North Node");
  // An ending planet before the start moves to the one after the start.
  end->setCurrentIndex(end->findText("Moon"));
  Q_EMIT end->activated(end->findText("Moon"));
  EXPECT_EQ(end->currentText(), "North Node");
  d.findChild<QLineEdit*>("count")->setText("126");
  d.accept();
  EXPECT_NE(d.result(), QDialog::Accepted);
  ASSERT_FALSE(recorded_messages().messages.empty());
  EXPECT_EQ(recorded_messages().messages.back().text,
            "Out of Range! Entry Must be within 1 and 125");
  d.findChild<QLineEdit*>("count")->setText("12");
  d.accept();
  ASSERT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.record().count, 12);
  EXPECT_EQ(d.record().start_planet, start->findText("Pluto"));
  EXPECT_EQ(d.record().end_planet, end->findText("North Node"));
}

TEST_F(OptionDialogsTest, TheRectificationHourOutsideOneToTwelveKeepsTheDialogOpen) {
  RECT_REC rect;
  rect.time_known = 0;
  rect.method = kTrialAndError;
  rect.time = {15, 20, 0};
  RectDataDialog d(rect, TIM{15, 20, 0});
  EXPECT_EQ(d.windowTitle(), "Rectification Data");
  EXPECT_EQ(d.findChild<QLineEdit*>("hour")->text(), "3");
  EXPECT_EQ(d.findChild<QComboBox*>("ampm")->currentText(), "PM");
  d.findChild<QLineEdit*>("hour")->setText("13");
  d.accept();
  EXPECT_NE(d.result(), QDialog::Accepted);
  EXPECT_EQ(recorded_messages().messages.back().text,
            "Out of Range! Entry Must be within 1 and 12");
  d.findChild<QLineEdit*>("hour")->setText("4");
  d.accept();
  ASSERT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.record().time.hour, 16);
}

}  // namespace
}  // namespace velmo::chart::ui
