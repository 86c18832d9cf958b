// A surface that keeps a list of what was drawn, with the state in force for each element, so
// that tests can check a picture without a display. Text extents are computed from the font
// height (every character half the height wide, or the font's width when it has one).
#pragma once

#include <string>
#include <vector>

#include "app/graphics/surface.h"

namespace velmo::graphics {

struct DrawOp {
  enum Kind { kLine, kEllipse, kFillRect, kText } kind = kLine;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // line ends, rectangle, or the text's reference point
  std::string text;
  Pen pen;
  bool hollow_brush = true;
  Colour brush;
  Colour fill;  // kFillRect
  FontSpec font;
  Colour text_colour;
  HAlign h_align = HAlign::kLeft;
  VAlign v_align = VAlign::kTop;
  int origin_x = 0, origin_y = 0;  // the window origin in force
};

class RecordingSurface : public Surface {
 public:
  RecordingSurface(SurfaceKind kind, int colours, int width, int height, int dpi_x = 96,
                   int dpi_y = 96);

  SurfaceKind kind() const override { return kind_; }
  int colour_count() const override { return colours_; }
  int resolution_x() const override { return dpi_x_; }
  int resolution_y() const override { return dpi_y_; }
  int device_width() const override { return width_; }
  int device_height() const override { return height_; }
  std::uint64_t identity() const override { return identity_; }

  void set_window_origin(int x, int y) override;
  void set_pen(const Pen& pen) override { pen_ = pen; }
  void set_hollow_brush() override { hollow_ = true; }
  void set_solid_brush(const Colour& c) override {
    hollow_ = false;
    brush_ = c;
  }
  bool select_font(const FontSpec& font) override;
  FontMetrics font_metrics() const override;
  TextExtent text_extent(std::string_view text) const override;
  void set_text_colour(const Colour& c) override { text_colour_ = c; }
  Colour text_colour() const override { return text_colour_; }
  void set_text_align(HAlign h, VAlign v) override {
    h_ = h;
    v_ = v;
  }
  void set_transparent_background() override { transparent_ = true; }

  void line(int x1, int y1, int x2, int y2) override;
  void ellipse(int left, int top, int right, int bottom) override;
  void fill_rect(int left, int top, int right, int bottom, const Colour& colour) override;
  void text_out(int x, int y, std::string_view text) override;

  // Fonts whose face is in this list cannot be made (select_font fails), to test skipping.
  std::vector<std::string> failing_faces;

  std::vector<DrawOp> ops;
  bool transparent_background() const { return transparent_; }

  // Texts drawn, in order.
  std::vector<std::string> texts() const;
  const DrawOp* find_text(std::string_view text) const;
  std::size_t count(DrawOp::Kind kind) const;

 private:
  DrawOp base(DrawOp::Kind kind) const;

  SurfaceKind kind_;
  int colours_;
  int width_, height_;
  int dpi_x_, dpi_y_;
  std::uint64_t identity_;
  int origin_x_ = 0, origin_y_ = 0;
  Pen pen_;
  bool hollow_ = false;
  Colour brush_{255, 255, 255};
  FontSpec font_{"System", 16, 0, 400, 0};
  Colour text_colour_;
  HAlign h_ = HAlign::kLeft;
  VAlign v_ = VAlign::kTop;
  bool transparent_ = false;
};

}  // namespace velmo::graphics
