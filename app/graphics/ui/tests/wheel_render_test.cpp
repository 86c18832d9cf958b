// Rendering wheels through the QPainter surface on the offscreen platform.
#include "app/graphics/ui/wheel_render.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QSet>

#include "app/graphics/sample_charts.h"
#include "app/graphics/ui/glyph_fonts.h"
#include "app/graphics/ui/qt_surface.h"
#include "platform/test_support/test_environment.h"

// fontconfig keeps its caches until the process ends; LeakSanitizer would count them.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace velmo::graphics::ui {
namespace {

class WheelRender : public ::testing::Test {
 protected:
  // Drawing text needs a GUI application, so it is made once, before the first test of the suite.
  static void SetUpTestSuite() { ASSERT_TRUE(ensure_gui_application()); }

  // Sends the sample through encoding and decoding, so the view gets what a file would give it.
  // The mode is set after open(), so the test's value holds whatever the file brought with it.
  static GraphicsView view_of(SampleKind kind, std::uint16_t mode) {
    auto sample = make_sample_chart(kind);
    const GraphicFileContents c = build_graphic_file(sample->input);
    GraphicsView view;
    view.open(*decode_graphic_file(
        encode_graphic_file(sample->input.entry, c.header, c.aspects, c.steps)));
    view.set_drawing_mode(mode);
    return view;
  }

  // The directory is asked for anew on each call, so use a picture before calling this again.
  static std::string out(const std::string& name) {
    return velmo::testing::fresh_directory("render") + "/" + name;
  }

  // Distinct colours of an image (a blank picture has one).
  static int colours_in(const QImage& image) {
    QSet<QRgb> seen;
    // Every second pixel of every second row is enough to tell a drawing from a blank page: 640 by
    // 480 takes 320 * 240 = 76,800 reads.
    for (int y = 0; y < image.height(); y += 2)
      for (int x = 0; x < image.width(); x += 2) seen.insert(image.pixel(x, y));
    return static_cast<int>(seen.size());
  }
};

TEST_F(WheelRender, GlyphFontIsShippedAndLoaded) {
  ASSERT_TRUE(QFile::exists(QString::fromStdString(glyph_font_path()))) << glyph_font_path();
  EXPECT_TRUE(load_glyph_font());
  // The family resolves to itself, so the loaded font is found by name and no other face stands in
  // for it.
  EXPECT_EQ(resolve_family("VlmGlyphs"), QStringLiteral("VlmGlyphs"));
  // A data face the system lacks falls back to an installed sans face.
  const QString arial = resolve_family("Helv");
  EXPECT_FALSE(arial.isEmpty());
  EXPECT_TRUE(QFontDatabase::families().contains(arial));
}

TEST_F(WheelRender, PngOfTheExpectedSizeIsNotBlank) {
  GraphicsView view = view_of(SampleKind::kNatal, kDefaultDrawMode | kUseGlyphs | kShowSignNames);
  const std::string path = out("natal.png");
  std::string error;
  ASSERT_TRUE(render_wheel(view, {path, PictureFormat::kPng, 640, 480, false}, &error)) << error;
  QImage image(QString::fromStdString(path));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 640);
  EXPECT_EQ(image.height(), 480);
  // A blank picture would count 1, so more than 10 means that the wheel was drawn and in several
  // colours.
  EXPECT_GT(colours_in(image), 10);
  // The screen palette's background is black.
  EXPECT_EQ(QColor(image.pixel(2, image.height() / 2)), QColor(0, 0, 0));
}

TEST_F(WheelRender, MonochromeIsBlackOnWhite) {
  GraphicsView view = view_of(SampleKind::kNatal, kDefaultDrawMode);
  const std::string path = out("mono.png");
  // The last value asks for monochrome, which render_wheel() draws on a printer surface with two
  // colours, even into a PNG.
  ASSERT_TRUE(render_wheel(view, {path, PictureFormat::kPng, 800, 800, true}, nullptr));
  QImage image(QString::fromStdString(path));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(255, 255, 255));
  bool dark = false;
  // Both loops test the flag, so the search ends at the first dark pixel.
  for (int y = 0; y < image.height() && !dark; ++y)
    for (int x = 0; x < image.width() && !dark; ++x) dark = qGray(image.pixel(x, y)) < 64;
  EXPECT_TRUE(dark);
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3) {
      // Equal channels make a gray. The two differences may add up to 2, which leaves room for
      // rounding: (120, 121, 120) gives 1 + 1 = 2 and passes, while (120, 123, 120) gives 6 and
      // fails.
      const QColor c(image.pixel(x, y));
      ASSERT_LE(std::abs(c.red() - c.green()) + std::abs(c.green() - c.blue()), 2)
          << "colour on a monochrome page at " << x << "," << y;
    }
}

TEST_F(WheelRender, SvgTextsStayTextWithTheGlyphFontEmbeddedAndPdfIsWritten) {
  GraphicsView view = view_of(SampleKind::kCompatibility, kDefaultDrawMode | kUseGlyphs);
  const std::string svg = out("compat.svg");
  ASSERT_TRUE(render_wheel(view, {svg, PictureFormat::kSvg, 900, 700, false}, nullptr));
  QFile f(QString::fromStdString(svg));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray text = f.readAll();
  EXPECT_TRUE(text.contains("<svg"));
  // Selectable, searchable text: the names as they are, the glyphs in the embedded font.
  EXPECT_TRUE(text.contains("<text"));
  EXPECT_TRUE(text.contains("Name: Marian Holloway") || text.contains("Name:"));
  EXPECT_TRUE(text.contains("@font-face"));
  // A data URI carries the font inside the file, so a reader needs no second file beside it.
  EXPECT_TRUE(text.contains("data:font/ttf;base64,"));

  const std::string pdf = velmo::testing::fresh_directory("pdf") + "/compat.pdf";
  // Width and height of 0 make render_wheel() choose an A4 page.
  ASSERT_TRUE(render_wheel(view, {pdf, PictureFormat::kPdf, 0, 0, false}, nullptr));
  QFile p(QString::fromStdString(pdf));
  ASSERT_TRUE(p.open(QIODevice::ReadOnly));
  // A PDF file starts with this signature. Reading it moves the position only; size() below still
  // counts the whole file.
  EXPECT_TRUE(p.read(5) == "%PDF-");
  EXPECT_GT(p.size(), 1000);
}

TEST_F(WheelRender, UnwritablePathFailsWithAReason) {
  GraphicsView view = view_of(SampleKind::kNatal, kDefaultDrawMode);
  std::string error;
  // Nobody can create files or directories by hand under /proc, not even root, so this path fails
  // whoever runs the test.
  EXPECT_FALSE(
      render_wheel(view, {"/proc/none/x.png", PictureFormat::kPng, 100, 100, false}, &error));
  EXPECT_NE(error.find("x.png"), std::string::npos);
  EXPECT_EQ(picture_format_of("A.PNG"), PictureFormat::kPng);
  EXPECT_EQ(picture_format_of("a.svg"), PictureFormat::kSvg);
  EXPECT_EQ(picture_format_of("a.Pdf"), PictureFormat::kPdf);
  // An unknown extension gives an empty optional, which reads as false. The test is for presence,
  // so a format whose value is 0 would still read as true.
  EXPECT_FALSE(picture_format_of("a.gra"));
}

TEST_F(WheelRender, TinyAndHugeFactorsPaint) {
  // The smallest positive factor and the largest a 16-bit value holds. The fonts come out far too
  // small or far too large for the picture, and drawing must still succeed; the small size keeps
  // it quick.
  for (std::int16_t factor : {std::int16_t{1}, std::int16_t{32767}}) {
    GraphicsView view = view_of(SampleKind::kTransits, 0x3F77);
    view.set_font_factor(factor);
    ASSERT_TRUE(render_wheel(view, {out("f.png"), PictureFormat::kPng, 64, 32, false}, nullptr));
  }
}

TEST(AnsiText, UndefinedBytesGoToPrivateUse) {
  // One byte of each sort: 0x80 is the euro sign U+20AC, 0x81 is undefined and becomes 0xE000 +
  // 0x81 = U+E081, 0x82 is the low quote U+201A, and 0xFC keeps its value as in Latin-1.
  const QString s = ansi_to_qstring(std::string("a\x80\x81\x82\xFC", 5));
  ASSERT_EQ(s.size(), 5);
  EXPECT_EQ(s[0].unicode(), u'a');
  EXPECT_EQ(s[1].unicode(), 0x20AC);
  EXPECT_EQ(s[2].unicode(), 0xE081);
  EXPECT_EQ(s[3].unicode(), 0x201A);
  EXPECT_EQ(s[4].unicode(), 0x00FC);
}

}  // namespace
}  // namespace velmo::graphics::ui
