// The drawing surface over QPainter: one implementation for the window, PNG images, SVG and PDF
// files, the clipboard picture and the printer. Logical units are the device's own (pixels,
// printer dots); a clipboard picture maps its 1333 by 1000 logical extent onto the device.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QString>
#include <QTransform>

#include <cstdint>
#include <string_view>

#include "app/graphics/surface.h"

namespace velmo::graphics::ui {

struct QtSurfaceOptions {
  SurfaceKind kind = SurfaceKind::kScreen;
  int colour_count = 1 << 24;
  int dpi_x = 96;
  int dpi_y = 96;
  int device_width = 0;  // device units
  int device_height = 0;
  // Texts as outlines (SVG files, so that they show the glyphs without the font installed).
  bool text_as_paths = false;
};

// An ANSI (Windows-1252) text as Unicode; the five bytes 1252 leaves undefined become U+E000 + b.
QString ansi_to_qstring(std::string_view text);

class QtSurface : public Surface {
 public:
  QtSurface(QPainter& painter, const QtSurfaceOptions& options);

  SurfaceKind kind() const override { return options_.kind; }
  int colour_count() const override { return options_.colour_count; }
  int resolution_x() const override { return options_.dpi_x; }
  int resolution_y() const override { return options_.dpi_y; }
  int device_width() const override { return options_.device_width; }
  int device_height() const override { return options_.device_height; }
  std::uint64_t identity() const override { return identity_; }

  void set_window_origin(int x, int y) override;
  void set_pen(const Pen& pen) override;
  void set_hollow_brush() override;
  void set_solid_brush(const Colour& colour) override;
  bool select_font(const FontSpec& font) override;
  FontMetrics font_metrics() const override;
  TextExtent text_extent(std::string_view text) const override;
  void set_text_colour(const Colour& colour) override { text_colour_ = colour; }
  Colour text_colour() const override { return text_colour_; }
  void set_text_align(HAlign h, VAlign v) override {
    h_ = h;
    v_ = v;
  }
  void set_transparent_background() override {}

  void line(int x1, int y1, int x2, int y2) override;
  void ellipse(int left, int top, int right, int bottom) override;
  void fill_rect(int left, int top, int right, int bottom, const Colour& colour) override;
  void text_out(int x, int y, std::string_view text) override;

 private:
  void apply_transform();

  QPainter& painter_;
  QtSurfaceOptions options_;
  std::uint64_t identity_;
  QTransform base_;
  int origin_x_ = 0, origin_y_ = 0;
  QFont font_;
  int escapement_ = 0;
  Colour text_colour_;
  HAlign h_ = HAlign::kLeft;
  VAlign v_ = VAlign::kTop;
};

// A Qt colour from a wheel colour.
inline QColor to_qcolor(const Colour& c) {
  return QColor(c.red, c.green, c.blue);
}

}  // namespace velmo::graphics::ui
