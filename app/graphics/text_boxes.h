// The boxes of the texts a wheel draws, measured by a real surface: the check that no text
// leaves the picture or runs over another text, and what the layout uses to shrink a wheel
// whose outer texts would not fit.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/graphics/surface.h"

namespace velmo::graphics {

struct TextBox {
  int left = 0, top = 0, right = 0, bottom = 0;  // device units; bottom is the baseline
  std::string text;
  bool rotated = false;  // drawn with an escapement: the box is the rotated text's bounds
};

// A surface that draws nothing: it measures with `measure` (fonts, extents) and keeps the box
// of every text drawn, from the cell's top to its baseline (descenders may touch the next
// line), in device units.
class TextBoxSurface : public Surface {
 public:
  explicit TextBoxSurface(Surface& measure) : m_(measure) {}

  SurfaceKind kind() const override { return m_.kind(); }
  int colour_count() const override { return m_.colour_count(); }
  int resolution_x() const override { return m_.resolution_x(); }
  int resolution_y() const override { return m_.resolution_y(); }
  int device_width() const override { return m_.device_width(); }
  int device_height() const override { return m_.device_height(); }
  std::uint64_t identity() const override { return m_.identity(); }
  void set_window_origin(int x, int y) override {
    ox_ = x;
    oy_ = y;
  }
  void set_pen(const Pen&) override {}
  void set_hollow_brush() override {}
  void set_solid_brush(const Colour&) override {}
  bool select_font(const FontSpec& font) override;
  FontMetrics font_metrics() const override { return m_.font_metrics(); }
  TextExtent text_extent(std::string_view text) const override { return m_.text_extent(text); }
  void set_text_colour(const Colour& c) override { colour_ = c; }
  Colour text_colour() const override { return colour_; }
  void set_text_align(HAlign h, VAlign v) override {
    h_ = h;
    v_ = v;
  }
  void set_transparent_background() override {}
  void line(int, int, int, int) override {}
  void ellipse(int, int, int, int) override {}
  void fill_rect(int, int, int, int, const Colour&) override {}
  void text_out(int x, int y, std::string_view text) override;

  std::vector<TextBox> boxes;

 private:
  Surface& m_;
  int ox_ = 0, oy_ = 0;
  int escapement_ = 0;
  Colour colour_;
  HAlign h_ = HAlign::kLeft;
  VAlign v_ = VAlign::kTop;
};

struct TextClash {
  int first = -1;   // index into the boxes
  int second = -1;  // the other box, or -1 when `first` leaves the picture
};

// Boxes that leave the picture (0, 0, width, height) and pairs that overlap by more than
// `slack` units each way. Texts of blanks only are ignored; rotated boxes are checked only
// against the picture's edges.
std::vector<TextClash> text_clashes(const std::vector<TextBox>& boxes, int width, int height,
                                    int slack = 1);

}  // namespace velmo::graphics
