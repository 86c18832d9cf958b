// Laying out the wheel: drawing rectangles per surface, radii, centre and fonts.
#include "app/graphics/wheel_geometry.h"

#include <gtest/gtest.h>

#include <limits>

#include "app/graphics/recording_surface.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

namespace velmo::graphics {
namespace {

// The cases pass a LayoutInput and a surface to lay_out() and compare the returned geometry with
// the same formulas worked out by hand. The surface supplies kind, size, resolution and font
// metrics, and nothing is painted. Expected values repeat the float steps and the cut to int,
// because a different rounding would move a radius by one. The helper below turns fitting on, so
// that the window's size and not the screen metrics decides the drawing's size.
LayoutInput fit_input(std::uint16_t mode = 0) {
  LayoutInput in;
  in.drawing_mode = mode;
  in.fit_to_window = true;
  return in;
}

TEST(Layout, RadiusFromTheShorterSide) {
  RecordingSurface tall(SurfaceKind::kScreen, 256, 400, 800);
  const WHEEL_GEOMETRY g = lay_out(fit_input(), tall);
  // 0.44 of 400 gives 176, and so a diameter base of 352.
  EXPECT_EQ(g.r0, static_cast<int>(0.44f * 400));  // twice as high as wide: 0.44 x width
  EXPECT_EQ(g.diameter_base, 2 * g.r0);
  EXPECT_EQ(g.r3, g.r0);  // no tick wheels
  EXPECT_EQ(g.drawing.width(), 400);

  RecordingSurface wide(SurfaceKind::kScreen, 256, 800, 600);
  const WHEEL_GEOMETRY w = lay_out(fit_input(), wide);
  EXPECT_EQ(w.r0, static_cast<int>(0.47f * 600));
  // Right of the middle by a fifth of the space left of the wheel.
  EXPECT_EQ(w.centre_x, (400 - w.r0) / 5 + 400);
}

TEST(Layout, TickWheelsAspectCircleAndInnerWheel) {
  RecordingSurface s(SurfaceKind::kScreen, 256, 1000, 1000);
  LayoutInput in =
      fit_input(kSignTickWheel | kDecanTickWheel | kDegreeTickWheel | kShowAspectLines);
  in.aspect_count = 3;
  const WHEEL_GEOMETRY g = lay_out(in, s);
  // The radius is carried on as a float and cut only when stored: 470, 426.29, 413.50, 401.10.
  // Starting each step from the stored value would give 400 instead of 401 for the last circle.
  float r = 0.47f * 1000;
  EXPECT_EQ(g.r0, 470);
  r = static_cast<float>(r - 0.093 * r);
  EXPECT_EQ(g.r1, static_cast<int>(r));
  r = static_cast<float>(r - 0.03 * r);
  EXPECT_EQ(g.r2, static_cast<int>(r));
  r = static_cast<float>(r - 0.03 * r);
  EXPECT_EQ(g.r3, static_cast<int>(r));
  EXPECT_EQ(g.aspect_radius, static_cast<int>(static_cast<float>(0.35 * r)));
  EXPECT_EQ(g.centre_radius, g.aspect_radius);
  EXPECT_EQ(g.label_gap, static_cast<int>(470 * 0.03));

  // Without aspect records there is no aspect circle.
  in.aspect_count = 0;
  // The mode still asks for aspect lines here, so it is the missing records that remove the
  // circle.
  EXPECT_EQ(lay_out(in, s).aspect_radius, 0);
  // A two-ring chart has an inner wheel instead.
  in.ring_count = 2;
  in.aspect_count = 3;
  const WHEEL_GEOMETRY two = lay_out(in, s);
  EXPECT_EQ(two.inner_wheel_radius, static_cast<int>(0.55 * r));
  // A second ring wins over aspects: three records and the mode bit are present, yet the radius is
  // 0.
  EXPECT_EQ(two.aspect_radius, 0);
}

TEST(Layout, PrinterPagesMarginsAndScaling) {
  RecordingSurface even(SurfaceKind::kPrinter, 2, 2550, 3300, 300, 300);
  LayoutInput in;  // fit to window does not matter on a printer
  const WHEEL_GEOMETRY g = lay_out(in, even);
  EXPECT_FALSE(g.scaling.on);
  // The default margin is 75 hundredths of an inch, which at 300 dots per inch is 225 dots.
  EXPECT_EQ(g.drawing.left, 225);
  EXPECT_EQ(g.drawing.top, 225);
  EXPECT_EQ(g.drawing.right, 2550 - 225);
  EXPECT_EQ(g.drawing.bottom, 3300 - 225);
  EXPECT_EQ(g.margin_x, -225);
  // The margins leave 2550 - 450 = 2100 dots across, the shorter side, so the radius is 924.
  EXPECT_EQ(g.r0, static_cast<int>(0.44f * 2100));

  RecordingSurface stretched(SurfaceKind::kPrinter, 2, 1020, 1980, 120, 180);
  // The two directions have different resolutions, so the same margin is 90 dots across and 135
  // down. The scaling of 180 to 120, reduced to 3 to 2, keeps the wheel round.
  const WHEEL_GEOMETRY s = lay_out(in, stretched);
  ASSERT_TRUE(s.scaling.on);
  EXPECT_EQ(s.scaling.y_num, 3);
  EXPECT_EQ(s.scaling.y_den, 2);
  // 840 by 1710 dots is 840 by 1140 in logical units.
  EXPECT_EQ(s.r0, static_cast<int>(0.44f * 840));
}

TEST(Layout, MarginsComeFromPageOptGra) {
  platform::IniFile ini(platform::settings_file_path());
  // The four numbers are read in the order left, top, right, bottom, and 0 is a valid margin.
  ini.write_string("PageOptGra", "Margins", "100 50 0 25");
  const PageMargins m = read_wheel_page_margins();
  EXPECT_EQ(m.left, 100);
  EXPECT_EQ(m.top, 50);
  EXPECT_EQ(m.right, 0);
  EXPECT_EQ(m.bottom, 25);
  // There is no fixture here to reset the settings, so the key is removed again; otherwise its
  // margins would stay in the file for later cases.
  ini.remove_key("PageOptGra", "Margins");
  EXPECT_EQ(read_wheel_page_margins().left, 75);
}

TEST(Layout, FontsFromTheDiameterAndFactor) {
  RecordingSurface s(SurfaceKind::kScreen, 256, 1000, 1000);
  LayoutInput in = fit_input(kShowCuspNumbers);
  in.font_factor = 150;
  in.fonts = GraphicFontSettings{"VlmGlyphs", "Arial"};
  const WHEEL_GEOMETRY g = lay_out(in, s);
  // The radius is 470 and the base twice that. With the factor 150 it counts as 1410, giving
  // heights of 42 for the regular font, 56 for small glyphs, 82 for labels and 41 for degrees.
  const int base = 940;
  EXPECT_EQ(g.regular_font.height, static_cast<int>(base * 1.5 / 33));
  EXPECT_EQ(g.regular_font.face, "Arial");
  EXPECT_EQ(g.bold_font.weight, 700);
  EXPECT_EQ(g.small_glyph_font.height, static_cast<int>(base * 1.5 / 25));
  EXPECT_EQ(g.label_font.height, static_cast<int>(base * 1.5 / 17));
  EXPECT_EQ(g.label_font.face, "VlmGlyphs");
  EXPECT_EQ(g.degree_font.height, static_cast<int>(base * 1.5 / 34));
  // Taken from the finished degree height, not from the diameter: 41 x 3 / 4 is 30.
  EXPECT_EQ(g.house_number_font.height, g.degree_font.height * 3 / 4);
  // Metrics of the regular font give the line height and character width.
  EXPECT_EQ(g.line_height, g.regular_font.height + g.regular_font.height / 8);
  // The surface's metrics for a height of 42 are a width of 21 and a line of 42 + 5 = 47.
  EXPECT_EQ(g.char_width, g.regular_font.height / 2);
}

TEST(Layout, SmallLabelFontsAreRaised) {
  // The widths are chosen to reach the edges of the rule: a height below 7, 7 itself, 8 and 11 as
  // heights that grow by one, and 12, which is kept. Both 11 and 12 end at 12, so a larger wheel
  // never gets a smaller font.
  struct Case {
    int width, expected;
  } cases[] = {
      // diameter base 2 * int(0.47 w), label divisor 16 + 1
      {20, 8},    // 18 / 17 = 1: below 7 becomes 8
      {130, 9},   // 122 / 17 = 7 becomes 9
      {150, 9},   // 140 / 17 = 8 grows by 1
      {210, 12},  // 196 / 17 = 11 grows by 1
      {230, 12},  // 216 / 17 = 12 stays
  };
  for (const Case& c : cases) {
    RecordingSurface s(SurfaceKind::kScreen, 256, c.width, c.width);
    EXPECT_EQ(lay_out(fit_input(), s).label_font.height, c.expected) << c.width;
  }
}

TEST(Layout, ClipboardPictureAndZoomedScreen) {
  RecordingSurface picture(SurfaceKind::kPicture, 16, 600, 400);
  const WHEEL_GEOMETRY p = lay_out(LayoutInput{}, picture);
  // A picture has a fixed size of 1333 by 1000, whatever the surface reports.
  EXPECT_EQ(p.drawing.width(), 1333);
  EXPECT_EQ(p.drawing.height(), 1000);
  // On a picture the text sizes come from the diameter and not from measured metrics: 940 / 43 is
  // 21, and 940 / 33 + 3 is 31.
  EXPECT_EQ(p.char_width, static_cast<int>(p.diameter_base * 1.0f / 43));
  EXPECT_EQ(p.line_height, static_cast<int>(p.diameter_base * 1.0f / 33) + 3);

  RecordingSurface window(SurfaceKind::kScreen, 256, 500, 300);
  LayoutInput in;
  in.zoom = 1.3333f;
  in.screen = ScreenMetrics{1000, 700, 20, 20, 30};
  const WHEEL_GEOMETRY z = lay_out(in, window);
  // Without fitting, the size comes from the screen metrics: 980 and 650 times 1.3333 give 1306
  // and 866. The window's own width is kept apart, as scrolling needs both.
  EXPECT_EQ(z.drawing.width(), static_cast<int>(1.3333 * 980));
  EXPECT_EQ(z.drawing.height(), static_cast<int>(1.3333f * 650));
  EXPECT_EQ(z.client_width, 500);
}

TEST(Layout, DegenerateAreasZoomsAndFactors) {
  for (int w : {0, 1, 3, 32767}) {
    for (int h : {0, 2, 32767}) {
      RecordingSurface s(SurfaceKind::kScreen, 256, w, h);
      // The mode 0xFFFF turns on each option together with the bits that have no meaning, so all
      // radius steps also run on areas of no size.
      const WHEEL_GEOMETRY g = lay_out(fit_input(0xFFFF), s);
      EXPECT_GE(g.r0, 0);
      EXPECT_GE(g.label_font.height, 8);
      EXPECT_LE(g.diameter_base, 32767);
    }
  }
  RecordingSurface s(SurfaceKind::kScreen, 256, 300, 300);
  // NaN fails every comparison, so a plain test against an upper and a lower limit lets it
  // through, and converting it to int is undefined. The width must still end between 0 and 32767.
  for (float zoom : {0.0f, -1.0f, 1e30f, std::numeric_limits<float>::quiet_NaN()}) {
    LayoutInput in;
    in.zoom = zoom;
    const WHEEL_GEOMETRY g = lay_out(in, s);
    EXPECT_GE(g.drawing.width(), 0);
    EXPECT_LE(g.drawing.width(), 32767);
  }
  // These are the ends of the 16-bit range and zero. A negative factor must not give a negative
  // height, nor a large one a height beyond 32767.
  for (std::int16_t factor : {std::int16_t{-32768}, std::int16_t{0}, std::int16_t{32767}}) {
    LayoutInput in = fit_input();
    in.font_factor = factor;
    const WHEEL_GEOMETRY g = lay_out(in, s);
    EXPECT_GE(g.regular_font.height, 0);
    EXPECT_LE(g.regular_font.height, 32767);
  }
}

}  // namespace
}  // namespace velmo::graphics
