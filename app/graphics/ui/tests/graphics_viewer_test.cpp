// The graphics viewer window on the offscreen platform: its keys and menu on the view, the
// transit steps, the zoom floor, the aspects item, a damaged file, and the clipboard formats.
#include "app/graphics/ui/graphics_viewer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>

#include <cstdio>
#include <fstream>
#include <memory>

#include "app/chart/chart_option_bits.h"
#include "app/graphics/sample_charts.h"
#include "app/graphics/ui/glyph_fonts.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

// Opens sample charts in a viewer window and checks how keys, menu actions, damaged files and
// copying affect it. The fixture encodes a sample into a file of its own directory and hands the
// path to open(), so the tests pass through the file reader as well. Keys go to the canvas, and
// the results are read from view(), the menu actions or the clipboard data.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace velmo::graphics::ui {
namespace {

// The one QApplication of the process, kept until it ends. Qt refers to argc and argv for as long
// as the application lives, hence the statics. The platform variable has to be set before the
// constructor reads it.
QApplication& app() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char arg0[] = "velmow_test";
  static char* argv[] = {arg0, nullptr};
  static QApplication* a = new QApplication(argc, argv);
  load_glyph_font();
  return *a;
}

class GraphicsViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app();
    dir_ = velmo::testing::fresh_directory("graphics_viewer");
  }

  // Writes a sample as a graphics file and returns its path. The bits in clear_options leave the
  // option word before the file is built, which is how a natal chart without aspect records is
  // made. The counter gives W1.GRA, W2.GRA and so on, so files of one test do not overwrite each
  // other.
  std::string file_of(SampleKind kind, std::uint16_t clear_options = 0) {
    auto sample = make_sample_chart(kind);
    sample->input.option_word &= static_cast<std::uint16_t>(~clear_options);
    const GraphicFileContents c = build_graphic_file(sample->input);
    const auto bytes = encode_graphic_file(sample->input.entry, c.header, c.aspects, c.steps);
    const std::string path = platform::join_path(dir_, "W" + std::to_string(++n_) + ".GRA");
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // caller opens the path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // The key is sent straight to the canvas, so it does not matter which widget has the focus.
  static void key(GraphicsViewer& v, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(v.canvas(), k, m);
  }

  std::string dir_;
  int n_ = 0;
};

TEST_F(GraphicsViewerTest, StepKeysRunThroughTheFiveTransitStepsAndRoundAgain) {
  GraphicsViewer v;
  v.resize(640, 520);
  v.show();
  ASSERT_TRUE(v.open(file_of(SampleKind::kTransits), nullptr));
  ASSERT_EQ(v.view().document()->steps.size(), 5u);
  QElapsedTimer timer;
  timer.start();
  // From step 0 the presses visit 1, 2, 3 and 4, and the fifth gives 5 % 5 = 0.
  for (int i = 1; i <= 5; ++i) {
    key(v, Qt::Key_BracketLeft);
    // Grabbing paints at once, so the repaint falls within the timed span and last_paint_ms() has
    // a paint to report.
    v.canvas()->viewport()->grab();
    EXPECT_EQ(v.view().current_step(), i % 5) << i;
  }
  std::printf("five steps with their repaints: %lld ms (last paint %.1f ms)\n",
              static_cast<long long>(timer.elapsed()), v.canvas()->last_paint_ms());
  key(v, Qt::Key_BracketRight);
  EXPECT_EQ(v.view().current_step(), 4);  // before the first, the last
  key(v, Qt::Key_Equal);
  EXPECT_EQ(v.view().current_step(), 0);
  // The shift keys move both rings by a degree and back.
  key(v, Qt::Key_Greater, Qt::ShiftModifier);
  // One degree reads as 60, the shift being counted in minutes of arc.
  EXPECT_EQ(v.view().shift(), 60);
  key(v, Qt::Key_At, Qt::ShiftModifier);
  EXPECT_EQ(v.view().shift(), 0);
}

TEST_F(GraphicsViewerTest, ZoomOutStopsAtItsFloorAndFitTurnsScrollingOff) {
  GraphicsViewer v;
  v.resize(500, 400);
  v.show();
  ASSERT_TRUE(v.open(file_of(SampleKind::kNatal), nullptr));
  // Six presses, though only three take effect: a fourth step would have given about 0.316.
  for (int i = 0; i < 6; ++i) key(v, Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_FLOAT_EQ(v.view().zoom(), 0.421875f);  // 1, .75, .5625, .421875, then no further
  EXPECT_FALSE(v.menu_action(kCmdZoomOut)->isEnabled());
  // If a press undoes one step of .75, four lead through .5625, .75 and 1 to about 1.333, hence
  // the bound of 1.3.
  for (int i = 0; i < 4; ++i) key(v, Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_GT(v.view().zoom(), 1.3f);
  // The picture is now larger than the window and can scroll. Without this nonzero position, the
  // zero expected after the fit key would prove nothing.
  key(v, Qt::Key_End, Qt::ControlModifier);
  EXPECT_GT(v.view().scroll_y(), 0);
  key(v, Qt::Key_Asterisk, Qt::KeypadModifier);
  EXPECT_TRUE(v.view().fit_to_window());
  EXPECT_EQ(v.view().scroll_y(), 0);
  key(v, Qt::Key_Down);
  EXPECT_EQ(v.view().scroll_y(), 0);  // keys do nothing while fitted
}

TEST_F(GraphicsViewerTest, AspectsItemIsGrayedWithoutAspectRecords) {
  struct Case {
    SampleKind kind;
    std::uint16_t clear;
    bool enabled;
  } cases[] = {
      {SampleKind::kNatal, chart::kOptAspects, false},
      {SampleKind::kNatal, 0, true},
      {SampleKind::kCompatibility, 0, false},
  };
  for (const Case& c : cases) {
    GraphicsViewer v;
    ASSERT_TRUE(v.open(file_of(c.kind, c.clear), nullptr));
    QAction* aspects = v.menu_action(kCmdAspects);
    ASSERT_TRUE(aspects);
    EXPECT_EQ(aspects->text(), QStringLiteral("Show &Aspects."));
    EXPECT_EQ(aspects->isEnabled(), c.enabled);
    // This item depends on the kind of chart alone: it is enabled for the compatibility chart and
    // gray for both natal cases.
    EXPECT_EQ(v.menu_action(kCmdInnerHouses)->isEnabled(), c.kind == SampleKind::kCompatibility);
  }
  // The menu's toggles change the view and their check marks.
  GraphicsViewer v;
  ASSERT_TRUE(v.open(file_of(SampleKind::kNatal), nullptr));
  QAction* names = v.menu_action(kCmdSignNames);
  const bool before = names->isChecked();
  names->trigger();
  EXPECT_NE(names->isChecked(), before);
  // The check mark and the mode bit have to move together, so the bit is compared with the
  // opposite of the old check mark.
  EXPECT_EQ((v.view().drawing_mode() & kShowSignNames) != 0, !before);
}

TEST_F(GraphicsViewerTest, DamagedOrShortFileLeavesAnEmptyViewer) {
  const std::string good = file_of(SampleKind::kNatal);
  std::ifstream in(good, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Two cuts of a good file and one text that was no chart file to begin with; open() has to
  // refuse all three.
  for (const std::string& cut : {bytes.substr(0, 100), bytes.substr(0, 300), std::string("junk")}) {
    const std::string path = platform::join_path(dir_, "CUT.GRA");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << cut;
    GraphicsViewer v;
    v.resize(300, 300);
    EXPECT_FALSE(v.open(path, nullptr)) << cut.size();
    const QImage shot = v.grab().toImage();  // paints nothing, without fault
    EXPECT_FALSE(shot.isNull());
    // With no document there is no step to go to, and the key must still be harmless.
    key(v, Qt::Key_BracketLeft);
    // The caller owns the returned object, so the unique_ptr frees it. An empty viewer still
    // returns one, only without an image.
    EXPECT_FALSE(std::unique_ptr<QMimeData>(v.clipboard_data())->hasImage());
  }
}

TEST_F(GraphicsViewerTest, CopyPutsSvgPngAndAScreenBitmapOnTheClipboard) {
  GraphicsViewer v;
  v.resize(400, 300);
  ASSERT_TRUE(v.open(file_of(SampleKind::kCompatibility), nullptr));
  EXPECT_TRUE(v.caption().startsWith(QStringLiteral("View Graph: ")));
  std::unique_ptr<QMimeData> data(v.clipboard_data());
  ASSERT_TRUE(data->hasFormat(QStringLiteral("image/svg+xml")));
  // A text element shows that the names went in as text and not as outlines.
  EXPECT_TRUE(data->data(QStringLiteral("image/svg+xml")).contains("<text"));
  const QImage png = QImage::fromData(data->data(QStringLiteral("image/png")), "PNG");
  // The PNG has the pixel size of the scalable picture's extent; the plain image further down is
  // the smaller bitmap.
  EXPECT_EQ(png.size(), QSize(1333, 1000));
  ASSERT_TRUE(data->hasImage());
  EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), QSize(600, 400));
  // Copying leaves the window's own placement as it was.
  EXPECT_FALSE(v.view().fit_to_window());
}

}  // namespace
}  // namespace velmo::graphics::ui
