// Surface styles, colour classes and pens of the wheel.
#include "app/graphics/device_style.h"

#include <optional>

namespace velmo::graphics {
namespace {

// Works out how a surface shows colours and lines, and keeps the last answer for reuse.
// compute_device_style sorts the surface into a colour class and loads a palette for colour
// surfaces; colour_for and make_pen then work from that style alone. The cache holds one style,
// keyed by the surface's identity, so alternating between two surfaces computes it anew at each
// change. Changed palette settings show only after drop_cached_style.
struct StyleCache {
  std::optional<DEVICE_STYLE> style;
  std::uint64_t surface = 0;
};

StyleCache& cache() {
  static StyleCache c;
  return c;
}

}  // namespace

ColourClass colour_class_of(int colour_count) {
  if (colour_count > 2) return ColourClass::kColour;
  if (colour_count == 2) return ColourClass::kMonochrome;
  // Counts below 2, zero and negatives included, end up here.
  return ColourClass::kGrey;
}

DEVICE_STYLE compute_device_style(const Surface& surface) {
  DEVICE_STYLE s;
  // A picture counts as 16 colours whatever it reports, which puts it in the colour class and
  // gives it the screen palette.
  s.colour_count = surface.kind() == SurfaceKind::kPicture ? 16 : surface.colour_count();
  s.resolution_x = surface.resolution_x();
  // Integer division: 300 gives 6, and anything below 50 gives 0.
  s.line_width = s.resolution_x > 0 ? s.resolution_x / 50 : 0;
  s.printer = surface.kind() == SurfaceKind::kPrinter;
  s.colour_class = colour_class_of(s.colour_count);
  s.mono_printer = s.colour_class == ColourClass::kMonochrome && s.printer;
  if (s.colour_class == ColourClass::kColour) {
    s.palette = s.printer ? printer_default_palette() : screen_default_palette();
    // The defaults are set first because the settings are read over them.
    read_palette(s.printer ? kPrintSection : kScreenSection, s.palette);
  }
  return s;
}

const DEVICE_STYLE& device_style_for(const Surface& surface) {
  StyleCache& c = cache();
  if (!c.style || c.surface != surface.identity()) {
    c.style = compute_device_style(surface);
    c.surface = surface.identity();
  }
  // The reference points into the cache: a call for another surface overwrites the style, and
  // drop_cached_style ends its life.
  return *c.style;
}

void drop_cached_style() {
  cache().style.reset();
  cache().surface = 0;
}

Colour colour_for(const DEVICE_STYLE& style, int index) {
  switch (style.colour_class) {
    case ColourClass::kColour:
      if (index < 0 || index >= static_cast<int>(style.palette.entries.size())) return Colour{};
      return style.palette.entries[static_cast<std::size_t>(index)];
    case ColourClass::kMonochrome: {
      const Colour white{255, 255, 255};
      const Colour black{0, 0, 0};
      const Colour fg = style.printer ? black : white;
      const Colour bg = style.printer ? white : black;
      // Only index 0 is background; every other index, even an unknown one, draws in the
      // foreground colour.
      return index == 0 ? bg : fg;
    }
    case ColourClass::kGrey: {
      // On grey surfaces the index is itself the grey level, held to 0..255, so 300 gives white.
      const auto v = static_cast<std::uint8_t>(index < 0 ? 0 : (index > 255 ? 255 : index));
      return Colour{v, v, v};
    }
  }
  return Colour{};
}

LineStyle mono_line_style(int index) {
  switch (index) {
    case 2:
    case 10:
      return LineStyle::kDash;
    case 4:
    case 12:
      return LineStyle::kDot;
    case 6:
    case 14:
      return LineStyle::kDashDot;
    default:
      return LineStyle::kSolid;
  }
}

Pen make_pen(const DEVICE_STYLE& style, int index, PenMode mode) {
  Pen p;
  p.colour = colour_for(style, index);
  // Tested before the colour class, so a heavy pen stays solid even for indices that are dashed or
  // dotted in monochrome.
  if (mode == PenMode::kHeavy) {
    p.style = LineStyle::kSolid;
    p.width = 2;
    return p;
  }
  if (style.colour_class == ColourClass::kMonochrome) {
    p.style = mono_line_style(index);
    // In monochrome only the normal mode gets the surface's line width, while the branch below
    // also gives it to secondary pens.
    p.width = mode == PenMode::kNormal ? style.line_width : 1;
  } else {
    p.style = LineStyle::kSolid;
    p.width = mode == PenMode::kHairline ? 1 : style.line_width;
  }
  return p;
}

}  // namespace velmo::graphics
