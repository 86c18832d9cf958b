// How the wheel's colours and pens come out on one surface: its colour class (colour,
// monochrome or grey), the palette chosen for it and the four pen modes.
#pragma once

#include <cstdint>

#include "app/graphics/graphics_options.h"
#include "app/graphics/surface.h"

namespace velmo::graphics {

enum class ColourClass { kColour, kMonochrome, kGrey };

enum class PenMode {
  kNormal,
  kSecondary,
  kHairline,
  kHeavy,  // monochrome printer aspects: solid, width 2
};

struct DEVICE_STYLE {
  int colour_count = 0;
  int resolution_x = 0;
  int line_width = 0;  // resolution_x / 50
  bool mono_printer = false;
  bool printer = false;
  ColourClass colour_class = ColourClass::kColour;
  WHEEL_PALETTE palette;  // colour surfaces only
};

ColourClass colour_class_of(int colour_count);

// The style with its palette: printer defaults and "GraphPrintOpt" keys for a colour printer,
// screen defaults and "GraphicsOptions" keys for any other colour surface, none otherwise.
DEVICE_STYLE compute_device_style(const Surface& surface);

// The style cached process-wide for the surface last used; recomputed for another surface.
const DEVICE_STYLE& device_style_for(const Surface& surface);
// Drops the cached style and palette (after a colour dialog, when a view closes).
void drop_cached_style();

Colour colour_for(const DEVICE_STYLE& style, int index);
// Monochrome line style of a palette index: 2, 10 dashed; 4, 12 dotted; 6, 14 dash-dot.
LineStyle mono_line_style(int index);
Pen make_pen(const DEVICE_STYLE& style, int index, PenMode mode);

}  // namespace velmo::graphics
