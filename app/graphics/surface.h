// A drawing surface: what the wheel and the report pages are painted on. One interface for the
// window, image and vector files, the clipboard picture and the printer; the Qt side implements
// it once over QPainter, tests use the recording surface.
//
// Coordinates are logical units; set_window_origin(x, y) makes the logical point (x, y) the
// device's top left. Texts are ANSI (Windows-1252) bytes, drawn at a reference point according
// to the current alignment and the selected font's escapement.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/graphics/graphics_options.h"

namespace velmo::graphics {

enum class SurfaceKind {
  kScreen,   // a window, or an image made like one
  kPrinter,  // a printer page (or a PDF file made like one)
  kPicture,  // the clipboard picture: logical extent 1333 by 1000
};

enum class HAlign { kLeft, kCentre, kRight };
enum class VAlign { kTop, kBaseline, kBottom };

enum class LineStyle { kSolid, kDash, kDot, kDashDot };

struct Pen {
  Colour colour;
  LineStyle style = LineStyle::kSolid;
  int width = 1;
  bool operator==(const Pen&) const = default;
};

// A font as the wheel asks for it: height in logical units (the character cell, as the old
// platform measured it), width 0 for the face's own proportions, escapement in tenths of a
// degree counter-clockwise.
struct FontSpec {
  std::string face;
  int height = 0;
  int width = 0;
  int weight = 400;
  int escapement = 0;
  bool italic = false;  // report styles; the wheel never asks for it
  bool operator==(const FontSpec&) const = default;
};

struct FontMetrics {
  int height = 0;  // ascent + descent
  int ascent = 0;
  int descent = 0;
  int average_char_width = 0;
  int external_leading = 0;
};

struct TextExtent {
  int cx = 0;
  int cy = 0;
};

class Surface {
 public:
  virtual ~Surface() = default;

  virtual SurfaceKind kind() const = 0;
  // Number of colours: more than 2 a colour surface, exactly 2 monochrome, fewer grey.
  virtual int colour_count() const = 0;
  // Dots per inch across and down.
  virtual int resolution_x() const = 0;
  virtual int resolution_y() const = 0;
  // The device area: the client area of a window, the page of a printer, in device units.
  virtual int device_width() const = 0;
  virtual int device_height() const = 0;
  // An identity that changes when the surface is another one (the cached style depends on it).
  virtual std::uint64_t identity() const = 0;

  virtual void set_window_origin(int x, int y) = 0;
  virtual void set_pen(const Pen& pen) = 0;
  virtual void set_hollow_brush() = 0;
  virtual void set_solid_brush(const Colour& colour) = 0;
  // False when the font cannot be made; the previous font stays selected.
  virtual bool select_font(const FontSpec& font) = 0;
  virtual FontMetrics font_metrics() const = 0;
  virtual TextExtent text_extent(std::string_view text) const = 0;
  virtual void set_text_colour(const Colour& colour) = 0;
  virtual Colour text_colour() const = 0;
  virtual void set_text_align(HAlign h, VAlign v) = 0;
  virtual void set_transparent_background() = 0;

  virtual void line(int x1, int y1, int x2, int y2) = 0;
  // The ellipse inside the rectangle, outlined with the pen and filled with the brush.
  virtual void ellipse(int left, int top, int right, int bottom) = 0;
  virtual void fill_rect(int left, int top, int right, int bottom, const Colour& colour) = 0;
  virtual void text_out(int x, int y, std::string_view text) = 0;
};

}  // namespace velmo::graphics
