// The printing dialogs on the offscreen platform: the page setup's fields, the print options'
// range, the printer setup without a selection, the report styles and the abort dialog.
#include "app/print/ui/print_dialogs.h"
#include "app/print/ui/wheel_print_options.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>

#include <cstdlib>

#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

// Read only by LeakSanitizer (the sanitizer build): fontconfig and D-Bus keep caches for the life
// of the process, which it would count as leaks.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libfontconfig.so\n";
}

namespace velmo::print::ui {
namespace {

// QApplication keeps references to argc and argv, so both are static and outlive it. The object is
// made once, on the first call, and is never deleted, which spares the tests its teardown at exit.
QApplication& app() {
  static int argc = 1;
  static char arg0[] = "print_dialogs_test";
  static char* argv[] = {arg0, nullptr};
  // Has to happen before the constructor, which picks the platform plugin. A value already set by
  // the caller is kept.
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}

class PrintDialogs : public ::testing::Test {
 protected:
  // Removing the settings file makes each test start without stored options, whatever an earlier
  // test wrote. The application must exist before a test builds its first widget.
  void SetUp() override {
    app();
    std::remove(platform::settings_file_path().c_str());
    // No system printer may answer for a test.
    ::setenv("CUPS_SERVER", (testing::temp_home() + "/no-cups.sock").c_str(), 1);
  }
};

TEST_F(PrintDialogs, PageSetupShowsHundredthsAndStoresTruncatedInches) {
  PageSetupDialog dialog(MARGINS{75, 100, 5, 250}, nullptr);
  EXPECT_EQ(dialog.field(103)->text(), "0.75");
  EXPECT_EQ(dialog.field(112)->text(), "1.00");
  EXPECT_EQ(dialog.field(105)->text(), "0.05");
  EXPECT_EQ(dialog.field(114)->text(), "2.50");
  dialog.field(103)->setText("1.5");
  // 0.29 times 100 is 28.999999999999996 in floating point, so cutting off the fraction stores 28
  // where rounding would give 29. This value tells the two apart; 1.5 gives exactly 150 either
  // way.
  dialog.field(105)->setText("0.29");
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.margins(), (MARGINS{150, 100, 28, 250}));
}

TEST_F(PrintDialogs, TheRangeFieldsAreUsableOnlyForARangeAndToZeroBecomes999) {
  // With the settings file gone, this reads the defaults: no header on page 1, centred heads and
  // all pages.
  PrintOptionsDialog dialog(read_print_options(), nullptr);
  EXPECT_FALSE(dialog.header_on_page1()->isChecked());
  EXPECT_TRUE(dialog.centre_heads()->isChecked());
  EXPECT_TRUE(dialog.all_pages()->isChecked());
  EXPECT_FALSE(dialog.from()->isEnabled());
  EXPECT_FALSE(dialog.to()->isEnabled());
  dialog.range()->setChecked(true);
  EXPECT_TRUE(dialog.from()->isEnabled());
  EXPECT_TRUE(dialog.to()->isEnabled());
  dialog.from()->setValue(4);
  // A 0 in the "to" field comes back from options() as 999, while the "from" value is passed on as
  // typed.
  dialog.to()->setValue(0);
  dialog.header_on_page1()->setChecked(true);
  dialog.accept();
  const PRINT_OPTIONS o = dialog.options();
  EXPECT_EQ(o.range, 1);
  EXPECT_EQ(o.from, 4);
  EXPECT_EQ(o.to, 999);
  EXPECT_TRUE(o.header_on_page1);
}

TEST_F(PrintDialogs, SetupPrinterWithoutASelectionSaysNoPrinterWasSelected) {
  PRINTER_SETTINGS s;
  // A value that differs from a new record's makes it visible below that the refused OK left the
  // settings alone.
  s.copies = 3;
  PrinterSetupDialog dialog(s, true, nullptr);
  EXPECT_EQ(dialog.printers()->count(), 0) << "no CUPS answers in the test";
  // The recorder is shared by the whole process, so it is emptied first to make the count of one
  // message meaningful.
  testing::recorded_messages().clear();
  dialog.accept();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(testing::recorded_messages().messages.size(), 1u);
  EXPECT_EQ(testing::recorded_messages().messages[0].text, "No Printer Was Selected!");
  EXPECT_EQ(testing::recorded_messages().messages[0].caption, "A Message from VELMO");
  EXPECT_EQ(dialog.settings().copies, 3) << "nothing changed";
}

TEST_F(PrintDialogs, ChoosingAnotherPrinterResetsItsNumbersAndRewritesTheReportStyles) {
  PRINTER_SETTINGS s;
  s.device = "Old";
  s.copies = 3;
  s.orientation = 2;
  // None of these starting values equals its reset value: copies go from 3 to -1, orientation from
  // 2 to -1 and the quality from -1 to -999. Each check below therefore proves a change.
  s.print_quality = -1;
  REPORT_STYLES odd = make_default_styles(600, false);
  // Marks the stored styles, so that a rewrite with the default face can be told from a section
  // left as it was.
  odd[0].font.face = "Courier";
  write_styles(kReportPrintSection, odd);
  PrinterSetupDialog dialog(s, true, nullptr);
  // No server supplies a list, so the entry is added by hand. The device name is the part before
  // the first comma, here "Office".
  dialog.printers()->addItem("Office,CUPS,");
  dialog.printers()->setCurrentRow(0);
  dialog.accept();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.settings().device, "Office");
  EXPECT_EQ(dialog.settings().copies, -1);
  EXPECT_EQ(dialog.settings().orientation, -1);
  EXPECT_EQ(dialog.settings().print_quality, -999);
  // Starts from the marked styles: if nothing could be read back, the face would still be
  // "Courier" and the check would fail.
  REPORT_STYLES back = odd;
  read_styles(kReportPrintSection, back);
  EXPECT_EQ(back[0].font.face, "Times New Roman");
}

TEST_F(PrintDialogs, ChoosingAnotherWheelPrinterStoresItsPaletteUnderTheStoredKeys) {
  // Only ClrBack is stored beforehand, so the test sees both rules at work: the key that exists
  // keeps its value, and the missing ClrSign is filled in.
  platform::IniFile(platform::settings_file_path()).write_string("GraphPrintOpt", "ClrBack", "ff");
  PrinterSetupDialog dialog(PRINTER_SETTINGS{}, false, nullptr);
  dialog.printers()->addItem("Colour,CUPS,");
  dialog.printers()->setCurrentRow(0);
  dialog.accept();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  const platform::IniFile ini(platform::settings_file_path());
  EXPECT_EQ(ini.get_string("GraphPrintOpt", "ClrBack", ""), "ff") << "a stored key is kept";
  EXPECT_EQ(ini.get_string("GraphPrintOpt", "ClrSign", ""), "ff00") << "the printer's green";
}

TEST_F(PrintDialogs, AChosenStyleReplacesTheWholeFontRecordAndTheColour) {
  ReportStylesDialog dialog(make_default_styles(600, false), 600, nullptr);
  QFont f(QStringLiteral("DejaVu Serif"));
  f.setPointSize(14);
  f.setItalic(true);
  dialog.choose(kBoldStyle, f, 0x0000FF);
  const ReportStyle& s = dialog.styles()[kBoldStyle];
  EXPECT_EQ(s.font.face, "DejaVu Serif");
  // 14 * 600 / 72 is 116.67, and the fraction is dropped.
  EXPECT_EQ(s.font.height, 116);  // 14 points at 600 dpi
  // The chosen font's normal weight counts even in the bold style's slot, because the whole font
  // record is replaced and nothing of the old one is merged in.
  EXPECT_EQ(s.font.weight, 400);
  EXPECT_TRUE(s.font.italic);
  EXPECT_EQ(s.colour, 0x0000FFu);
}

TEST_F(PrintDialogs, CancelInTheAbortDialogIsRememberedUntilTheJobEnds) {
  AbortDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), "Now Printing");
  dialog.show();
  dialog.set_page(3);
  EXPECT_FALSE(dialog.cancelled());
  // A plain QDialog would hide itself on reject(). This one only notes the wish, which the print
  // job can query through cancelled().
  dialog.reject();
  EXPECT_TRUE(dialog.cancelled());
  EXPECT_TRUE(dialog.isVisible()) << "the job closes it after the page";
}

TEST_F(PrintDialogs, TheWheelsPrintingOptionsChangeOnlyTheirBitsAndTheirFactor) {
  // 0x0016 is the bits 0x0010, 0x0004 and 0x0002. Clearing box 103 takes away 0x0004 and ticking
  // box 101 adds 0x0001, so 0x2016 becomes 0x2013 and the other bits stay as they were.
  WheelPrintOptionsDialog dialog(0x0016 | 0x2000, 100, 1 << 24);
  ASSERT_NE(dialog.box(103), nullptr);
  EXPECT_TRUE(dialog.box(103)->isChecked());
  EXPECT_TRUE(dialog.box(121)->isChecked());
  dialog.box(103)->setChecked(false);  // "Show House Cusp &Numbers."
  dialog.box(101)->setChecked(true);   // "Show &Sign Names."
  dialog.accept();
  // The outputs start at 0, so the values checked below can only come from the dialog.
  std::uint16_t mode = 0;
  std::int16_t factor = 0;
  dialog.values(mode, factor);
  EXPECT_EQ(mode, 0x0012 | 0x2000 | 0x0001);
  EXPECT_EQ(factor, 100);
}

}  // namespace
}  // namespace velmo::print::ui
