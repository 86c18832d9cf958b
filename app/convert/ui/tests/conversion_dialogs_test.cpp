// The conversion dialogs on the offscreen platform: which buttons each format enables, the
// inch fields, and the markers of PSUEDO_DAT in their stored order.
#include "app/convert/ui/conversion_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/convert/format_list.h"
#include "platform/test_support/test_environment.h"

// LeakSanitizer looks this hook up by its C name at run time; leaks whose stack passes through
// libfontconfig.so are then left out of the report.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace velmo::convert::ui {
namespace {

// One QApplication serves all tests in the process. It keeps references to argc and argv, hence
// the statics, and the platform must be chosen before it is constructed. A platform already set in
// the environment wins.
QApplication& app() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char arg0[] = "velmow_test";
  static char* argv[] = {arg0, nullptr};
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}

TEST(ConvOpt, TheFormatDecidesWhichSetupButtonsWork) {
  app();
  ConvOptDialog d(nullptr, CONV_OPTIONS{}, default_conversion_styles());
  EXPECT_EQ(d.windowTitle(), "File Conversion Options.");
  ASSERT_EQ(d.format()->count(), static_cast<int>(format_list().size()));
  EXPECT_EQ(d.format()->itemText(11), "WordPerfect 5.x");
  for (int f = 0; f < d.format()->count(); ++f) {
    // Changing the index must switch the buttons at once, without OK; the numbers below are
    // positions in the format list.
    d.format()->setCurrentIndex(f);
    EXPECT_EQ(d.styles_button()->isEnabled(), f == 14 || f == 15 || f == 17) << f;
    EXPECT_EQ(d.pseudo_button()->isEnabled(), f >= 4 && f <= 7) << f;
  }
  // The enabling holds already when the dialog opens.
  CONV_OPTIONS coded;
  coded.file_format = 5;
  ConvOptDialog d2(nullptr, coded, default_conversion_styles());
  EXPECT_TRUE(d2.pseudo_button()->isEnabled());
  EXPECT_FALSE(d2.styles_button()->isEnabled());
}

TEST(ConvOpt, InchesAreReadAsHundredths) {
  app();
  ConvOptDialog d(nullptr, CONV_OPTIONS{}, default_conversion_styles());
  EXPECT_EQ(d.left_margin()->text(), "1.00");
  EXPECT_EQ(d.width()->text(), "06.00");
  // The fields hold inches and the options hundredths: 0.75 becomes 75 and 07.25 becomes 725. Both
  // differ from the defaults, so values left untouched by take() would fail.
  d.left_margin()->setText("0.75");
  d.width()->setText("07.25");
  d.format()->setCurrentIndex(15);
  CONV_OPTIONS o;
  ConversionStyles s;
  ASSERT_TRUE(d.take(o, s));
  EXPECT_EQ(o.left_margin, 75);
  EXPECT_EQ(o.width, 725);
  EXPECT_EQ(o.file_format, 15);
}

// Both dialogs at their natural size, saved for a look (build/.../screenshots), every label whole.
TEST(ConvOpt, DialogsShowTheirLabelsWhole) {
  app();
  ConvOptDialog d(nullptr, CONV_OPTIONS{}, default_conversion_styles());
  PseudoDatDialog p(nullptr, CONV_OPTIONS{}.markers);
  const QString dir = qEnvironmentVariableIsEmpty("VELMO_SCREENSHOTS")
                          ? QString::fromStdString(testing::temp_home())
                          : qEnvironmentVariable("VELMO_SCREENSHOTS");
  // The object name becomes the file name, so the two dialogs need different names or the second
  // picture would replace the first.
  for (QDialog* w : {static_cast<QDialog*>(&d), static_cast<QDialog*>(&p)}) {
    w->adjustSize();
    EXPECT_GE(w->width(), w->sizeHint().width());
    EXPECT_TRUE(w->grab().save(dir + "/" + w->objectName() + ".png"));
  }
}

TEST(PseudoDat, FieldsShowAndReturnTheMarkersInTheirOrder) {
  app();
  CONV_OPTIONS o;
  PseudoDatDialog d(nullptr, o.markers);
  EXPECT_EQ(d.windowTitle(), "Psuedo ASCII Options");
  // Field ids count from 101 in marker order: 101 is the start of a head, 103 and 104 are the
  // start and end of bold, 106 the end of underscore.
  EXPECT_EQ(d.field(101)->text(), "[HEAD]");
  EXPECT_EQ(d.field(103)->text(), "[BOLD]");
  EXPECT_EQ(d.field(106)->text(), "[X-USCORE]");
  // The typed code must come back as the same five characters, not turned into a control byte.
  d.field(103)->setText("<27>E");
  // Sixty characters are more than a marker may hold, so the result has to be cut to kMarkerLimit.
  d.field(104)->setText(QString(60, 'x'));
  const auto m = d.markers();
  EXPECT_EQ(m[kStartBold], "<27>E");
  EXPECT_EQ(m[kEndBold].size(), kMarkerLimit);
  EXPECT_EQ(m[kStartHead], "[HEAD]");
}

}  // namespace
}  // namespace velmo::convert::ui
