// The layout of a chart wheel on one surface: the drawing rectangle, the radii of the rings, the
// wheel centre and the fonts, all derived from the drawing area, the zoom, the drawing mode and
// the font size factor.
#pragma once

#include <cstdint>
#include <string>

#include "app/graphics/graphics_options.h"
#include "app/graphics/surface.h"
#include "app/graphics/wheel_trig.h"

namespace velmo::graphics {

struct WheelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

struct WHEEL_GEOMETRY {
  WheelRect drawing;
  int client_width = 0, client_height = 0;
  int scroll_x = 0, scroll_y = 0;
  int margin_x = 0, margin_y = 0;
  float zoom = 1.0f;
  float font_factor = 1.0f;
  bool fit_to_window = false;
  SurfaceScaling scaling;

  int r0 = 0;             // outer circle of the zodiac ring
  int diameter_base = 0;  // 2 x R0, the base of every font size
  int r1 = 0;             // inner circle of the sign tick ring
  int r2 = 0;             // inner circle of the decan tick ring
  int r3 = 0;             // zodiac radius: the outer edge of the house area
  int label_gap = 0;
  int centre_radius = 0;
  int aspect_radius = 0;
  int inner_wheel_radius = 0;
  int centre_x = 0;

  int char_width = 0;
  int line_height = 0;

  FontSpec regular_font;
  FontSpec bold_font;
  FontSpec small_glyph_font;
  FontSpec label_font;
  FontSpec degree_font;
  FontSpec house_number_font;
};

// What the full-screen client area looks like (the screen view sizes its picture by it).
struct ScreenMetrics {
  int full_client_width = 1024;
  int full_client_height = 768;
  int scroll_arrow_width = 16;
  int scroll_bar_height = 16;
  int menu_height = 20;
};

// Page margins in hundredths of an inch.
struct PageMargins {
  int left = 75, top = 75, right = 75, bottom = 75;
};

// "Margins" of section "PageOptGra" ("%d %d %d %d", default 75 on every side).
PageMargins read_wheel_page_margins();

struct LayoutInput {
  std::uint16_t drawing_mode = kDefaultDrawMode;
  std::int16_t font_factor = kDefaultFontFactor;  // percent
  float zoom = 1.0f;
  bool fit_to_window = false;
  int scroll_x = 0, scroll_y = 0;
  int ring_count = 1;
  int aspect_count = 0;
  ScreenMetrics screen;
  PageMargins margins;
  GraphicFontSettings fonts;
  // The wheel's radii and fonts as a share of what the drawing rectangle gives (1 = all of it):
  // less leaves room for the outer texts and the text blocks in the corners.
  float wheel_scale = 1.0f;
};

// The font size factor the layout uses: percent / 100, kept within 1% .. 1000% so that a bad
// setting cannot make fonts vanish or overflow.
float usable_font_factor(std::int16_t percent);

WHEEL_GEOMETRY lay_out(const LayoutInput& input, Surface& surface);

}  // namespace velmo::graphics
