// The graphics settings dialogs as windows: check boxes into their bits, the factor field, the
// preview following the boxes, the fonts and colours sub-dialogs writing their section.
#include "app/graphics/ui/graphics_options_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/graphics/ui/glyph_fonts.h"
#include "platform/test_support/test_environment.h"

// Exercises the graphics options dialogs with no user at the screen. Both tests make sure of a
// QApplication, build the main dialog, work its widgets directly and read the outcome back through
// result() or the stored section. The sub-dialogs are reached through the run_fonts and
// run_colours hooks, which press one button and answer the chooser with a fixed value.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace velmo::graphics::ui {
namespace {

// Builds the application once and keeps it for the process. argc and argv are static because
// QApplication holds on to them for its whole life. The platform is chosen in the constructor, so
// the variable is set before it, and a value already in the environment wins. The font is loaded
// after that, as Qt's font database needs an application.
QApplication& app() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char arg0[] = "velmow_test";
  static char* argv[] = {arg0, nullptr};
  static QApplication* a = new QApplication(argc, argv);
  load_glyph_font();
  return *a;
}

TEST(GraphicsOptionsDialogs, CheckBoxesAndFactorGoIntoTheModeAndThePreviewFollows) {
  app();
  // The extra 0x8000 goes in with the defaults to show that result() keeps a bit the test does not
  // touch.
  GraphOptionsDialog d(nullptr, kDefaultDrawMode | 0x8000, 100, false);
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Graphic Wheel Options."));
  QCheckBox* numbers = d.check_box(103);
  ASSERT_TRUE(numbers);
  EXPECT_EQ(numbers->text(), QStringLiteral("Show House Cusp &Numbers."));
  EXPECT_TRUE(numbers->isChecked());
  // A pixmap gets another cache key when it is replaced or redrawn, so a changed key proves a new
  // preview without comparing pixels.
  const qint64 before = d.preview()->pixmap().cacheKey();
  numbers->setChecked(false);
  EXPECT_NE(d.preview()->pixmap().cacheKey(), before);
  d.check_box(106)->setChecked(true);
  d.factor_edit()->setText(QStringLiteral("80"));
  std::uint16_t mode = 0;
  std::int16_t factor = 0;
  d.result(mode, factor);
  EXPECT_EQ(mode, (kDefaultDrawMode | 0x8000 | kUseGlyphs) & ~kShowCuspNumbers);  // others kept
  EXPECT_EQ(factor, 80);
  d.factor_edit()->setText(QStringLiteral("lots"));
  d.result(mode, factor);
  EXPECT_EQ(factor, 100);  // not a number: the old factor
}

TEST(GraphicsOptionsDialogs, FontsAndColoursWriteTheirSection) {
  app();
  GraphOptionsDialog d(nullptr, kDefaultDrawMode, 100, false);
  d.run_fonts = [](GraFontDialog& m) {
    GraphicFontsDialog f(nullptr, m);
    f.choose_font = [](const QFont&) {
      return std::optional<QFont>(QFont(QStringLiteral("No Such Face")));
    };
    f.press(GraFontDialog::kDataFont);
    EXPECT_FALSE(f.sample(GraFontDialog::kDataFont)->text().isEmpty());
    return true;
  };
  d.run_colours = [](GraColorDialog& m) {
    GraphicColoursDialog c(nullptr, m);
    c.choose_colour = [](const QColor&) { return std::optional<QColor>(QColor(1, 2, 3)); };
    // The button's number is 101 plus the palette index, so the same kClrSign finds the entry in
    // the palette read back below.
    c.press(101 + kClrSign);
    EXPECT_TRUE(c.button(101 + kClrSign)->styleSheet().contains(QStringLiteral("#010203")));
    return true;
  };
  for (QPushButton* b : d.findChildren<QPushButton*>()) b->click();  // "&Fonts...", "&Colors..."
  // The face chosen is kept by name, although another installed family stands in for it.
  EXPECT_EQ(read_fonts(kScreenSection).data_face, "No Such Face");
  EXPECT_FALSE(resolve_family("No Such Face").isEmpty());
  WHEEL_PALETTE p = screen_default_palette();
  read_palette(kScreenSection, p);
  EXPECT_EQ(p.entries[kClrSign], (Colour{1, 2, 3}));
}

}  // namespace
}  // namespace velmo::graphics::ui
