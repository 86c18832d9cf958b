// Laying out the wheel on a surface.
#include "app/graphics/wheel_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ini_file.h"
#include "platform/paths.h"

namespace velmo::graphics {
namespace {

// The clamp comes before the cast because converting a double outside int's range is undefined.
// NaN and infinity give 0, and everything else lands in the signed 16-bit range.
int clamp_coordinate(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::clamp(v, -32768.0, 32767.0));
}

// A larger divisor gives a smaller font. A base of 940 at factor 1 and divisor 32 gives 940 / 33 =
// 28.
int font_height(int diameter_base, float factor, int divisor) {
  const double h = static_cast<double>(diameter_base) * factor / (divisor + 1);
  return std::clamp(static_cast<int>(h), 0, 32767);
}

}  // namespace

// The setting counts as a whole or not at all: unless four integers parse, the defaults of
// PageMargins stay. "50 50 50" therefore leaves 75 on every side, while "-10 50 5000 50" becomes 0
// 50 3000 50.
PageMargins read_wheel_page_margins() {
  platform::IniFile ini(platform::settings_file_path());
  PageMargins m;
  const std::string text = ini.get_string("PageOptGra", "Margins", "75 75 75 75");
  int l = 0, t = 0, r = 0, b = 0;
  if (std::sscanf(text.c_str(), "%d %d %d %d", &l, &t, &r, &b) == 4) {
    // Negative or absurd margins would leave no page to draw on.
    auto fix = [](int v) { return std::clamp(v, 0, 3000); };
    m = PageMargins{fix(l), fix(t), fix(r), fix(b)};
  }
  return m;
}

float usable_font_factor(std::int16_t percent) {
  return static_cast<float>(std::clamp<int>(percent, 1, 1000)) / 100.0f;
}

// Works in dependent steps: the drawing rectangle in device units, then the radii in unscaled
// units (the painter applies g.scaling to them), then the wheel centre and the fonts. On a screen
// or printer the regular font is left selected on the surface.
WHEEL_GEOMETRY lay_out(const LayoutInput& in, Surface& surface) {
  WHEEL_GEOMETRY g;
  g.zoom = std::isfinite(in.zoom) && in.zoom > 0 ? in.zoom : 1.0f;
  g.font_factor = usable_font_factor(in.font_factor);
  g.fit_to_window = in.fit_to_window;
  const std::uint16_t mode = in.drawing_mode;
  const bool two_rings = in.ring_count == 2;

  // Drawing rectangle by surface.
  switch (surface.kind()) {
    case SurfaceKind::kPrinter: {
      const int dx = std::max(surface.resolution_x(), 0);
      const int dy = std::max(surface.resolution_y(), 0);
      // Hundredths of an inch times dots per inch: a margin of 75 at 300 dpi is 225 dots.
      const int ml = in.margins.left * dx / 100;
      const int mt = in.margins.top * dy / 100;
      const int mr = in.margins.right * dx / 100;
      const int mb = in.margins.bottom * dy / 100;
      // The max calls keep the width and height from going negative when the margins are wider
      // than the page.
      g.drawing = {ml, mt, std::max(ml, surface.device_width() - mr),
                   std::max(mt, surface.device_height() - mb)};
      // Negative because the painter uses these as its window origin, which puts (0, 0) at the
      // inner corner of the margins.
      g.margin_x = -ml;
      g.margin_y = -mt;
      g.client_width = g.drawing.width();
      g.client_height = g.drawing.height();
      g.scaling = scaling_for_resolution(surface.resolution_x(), surface.resolution_y());
      break;
    }
    case SurfaceKind::kPicture:
      g.drawing = {0, 0, 1333, 1000};
      g.client_width = 1333;
      g.client_height = 1000;
      break;
    case SurfaceKind::kScreen:
      g.client_width = std::max(surface.device_width(), 0);
      g.client_height = std::max(surface.device_height(), 0);
      if (in.fit_to_window) {
        g.drawing = {0, 0, g.client_width, g.client_height};
      } else {
        // Sized from the full-screen client area, not the current window, so resizing the window
        // leaves the wheel alone. The default metrics at zoom 1 give 1008 x 732.
        const ScreenMetrics& s = in.screen;
        const int w = clamp_coordinate(static_cast<double>(g.zoom) *
                                       (s.full_client_width - s.scroll_arrow_width));
        const int h =
            clamp_coordinate(static_cast<double>(g.zoom) *
                             (s.full_client_height - s.scroll_bar_height - s.menu_height));
        g.drawing = {0, 0, std::max(w, 0), std::max(h, 0)};
        g.scroll_x = in.scroll_x;
        g.scroll_y = in.scroll_y;
      }
      break;
  }

  // Radii.
  const int w = std::max(g.scaling.inverse_x(g.drawing.width()), 0);
  const int h = std::max(g.scaling.inverse_y(g.drawing.height()), 0);
  // The shorter side limits the wheel. For 1008 x 732, r is 0.47 * 732 = 344.04 and r0 is 344.
  float r = h > w ? 0.44f * static_cast<float>(w) : 0.47f * static_cast<float>(h);
  if (std::isfinite(in.wheel_scale) && in.wheel_scale > 0 && in.wheel_scale < 1) r *= in.wheel_scale;
  const int r_int = static_cast<int>(r);
  g.r0 = r_int;
  g.diameter_base = std::min(2 * r_int, 32767);
  g.label_gap = static_cast<int>(r_int * ((mode & kShowPlanetDegrees) ? 0.012 : 0.03));
  g.centre_radius = static_cast<int>(r_int * 0.05);
  g.aspect_radius = 0;
  g.r1 = g.r0;
  // Rings nest inwards, and one that is switched off takes the radius outside it, so it has no
  // width. r stays a float so that truncation does not add up: from 344.04, all three rings give
  // r1 = 312, r2 = 302 and r3 = 293.
  if (mode & kSignTickWheel) {
    r = static_cast<float>(r - 0.093 * r);
    g.r1 = static_cast<int>(r);
  }
  g.r2 = g.r1;
  if (mode & kDecanTickWheel) {
    r = static_cast<float>(r - 0.03 * r);
    g.r2 = static_cast<int>(r);
  }
  g.r3 = g.r2;
  if (mode & kDegreeTickWheel) {
    r = static_cast<float>(r - 0.03 * r);
    g.r3 = static_cast<int>(r);
  }
  if (two_rings) {
    g.inner_wheel_radius = static_cast<int>(0.55 * r);
    // Twelve house numbers need more of a circle than 5% of the wheel to stand apart.
    g.centre_radius = std::max(g.centre_radius, static_cast<int>(0.12 * r));
  } else if ((mode & kShowAspectLines) && in.aspect_count > 0) {
    // The aspect circle is also the centre circle, so inside house numbers stand just beyond the
    // aspect lines.
    r = static_cast<float>(0.35 * r);
    g.centre_radius = g.aspect_radius = static_cast<int>(r);
  } else {
    // With aspect_radius 0, the sign and house lines run right to the centre.
    g.centre_radius = static_cast<int>(static_cast<int>(r) * 0.05);
    g.aspect_radius = 0;
  }
  const int dw = g.drawing.width();
  // Moves the wheel right by a fifth of the space beside it, away from the texts at the left edge.
  // A width of 1008 and a scaled r0 of 344 give (504 - 344) / 5 + 504 = 536.
  g.centre_x = (dw / 2 - g.scaling.scale_x(g.r0)) / 5 + dw / 2;

  // Fonts.
  const float f = g.font_factor;
  const int base = g.diameter_base;
  g.regular_font = FontSpec{in.fonts.data_face, font_height(base, f, 32), 0, 400, 0};
  g.bold_font = FontSpec{in.fonts.data_face, font_height(base, f, 32), 0, 700, 0};
  g.small_glyph_font = FontSpec{in.fonts.glyph_face, font_height(base, f, 24), 0, 400, 0};
  int label_divisor = two_rings ? 20 : 16;
  if (mode & (kPlotClassically | kShowPlanetDegrees)) label_divisor = two_rings ? 25 : 23;
  int label_height = font_height(base, f, label_divisor);
  // Small labels are enlarged: below 7 becomes 8, 7 becomes 9, and 8 to 11 gain one. From 12 up
  // the height stays as computed.
  if (label_height < 7)
    label_height = 8;
  else if (label_height == 7)
    label_height = 9;
  else if (label_height <= 11)
    label_height += 1;
  g.label_font = FontSpec{in.fonts.glyph_face, label_height, 0, 400, 0};
  g.degree_font =
      FontSpec{in.fonts.glyph_face, font_height(base, f, two_rings ? 37 : 33), 0, 400, 0};
  g.house_number_font = g.degree_font;
  g.house_number_font.height = g.degree_font.height * 3 / 4;
  g.house_number_font.width = g.degree_font.width * 3 / 4;

  // Character width and line height of the regular data font.
  if (surface.kind() == SurfaceKind::kPicture) {
    // A picture gets estimates from the wheel size instead of measured metrics: a base of 940 at
    // factor 1 gives a width of 21 and a line height of 31.
    g.char_width = static_cast<int>(base * f / 43);
    // If the font cannot be selected, both values stay 0 and the painter's line step falls to 1.
    g.line_height = static_cast<int>(base * f / 33) + 3;
  } else if (surface.select_font(g.regular_font)) {
    const FontMetrics m = surface.font_metrics();
    g.char_width = m.average_char_width;
    g.line_height = m.height + m.external_leading;
  }
  return g;
}

}  // namespace velmo::graphics
