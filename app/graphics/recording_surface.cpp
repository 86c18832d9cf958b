// The recording surface used by the tests of the wheel.
#include "app/graphics/recording_surface.h"

#include <algorithm>
#include <atomic>

namespace velmo::graphics {
namespace {

// Stands in for a real drawing surface by storing each drawing call as an entry in a list instead
// of painting it. Selecting a font or moving the origin only changes the current state, and a
// drawing call copies that state into its entry, so later changes do not alter what was recorded.
// Text sizes follow from simple arithmetic on the selected font, which makes layouts repeatable.
// Each constructed surface takes its identity from an atomic counter that starts at 1.
std::uint64_t next_identity() {
  static std::atomic<std::uint64_t> counter{1};
  return counter++;
}

}  // namespace

RecordingSurface::RecordingSurface(SurfaceKind kind, int colours, int width, int height, int dpi_x,
                                   int dpi_y)
    : kind_(kind),
      colours_(colours),
      width_(width),
      height_(height),
      dpi_x_(dpi_x),
      dpi_y_(dpi_y),
      identity_(next_identity()) {}

void RecordingSurface::set_window_origin(int x, int y) {
  origin_x_ = x;
  origin_y_ = y;
}

bool RecordingSurface::select_font(const FontSpec& font) {
  // A face listed as failing is refused before the assignment, so the previous font stays
  // selected.
  if (std::find(failing_faces.begin(), failing_faces.end(), font.face) != failing_faces.end())
    return false;
  font_ = font;
  return true;
}

FontMetrics RecordingSurface::font_metrics() const {
  FontMetrics m;
  m.height = std::max(font_.height, 0);
  m.ascent = m.height * 4 / 5;
  // Taking the remainder keeps ascent plus descent equal to the height despite rounding: height 14
  // gives 11 and 3.
  m.descent = m.height - m.ascent;
  m.average_char_width = font_.width > 0 ? font_.width : m.height / 2;
  m.external_leading = m.height / 8;
  return m;
}

TextExtent RecordingSurface::text_extent(std::string_view text) const {
  const FontMetrics m = font_metrics();
  // The length counts bytes, so a multi-byte character is as wide as several letters. At height 14
  // with no set width, "MO" measures 2 * 7 = 14.
  return TextExtent{static_cast<int>(text.size()) * m.average_char_width, m.height};
}

DrawOp RecordingSurface::base(DrawOp::Kind kind) const {
  DrawOp op;
  op.kind = kind;
  op.pen = pen_;
  op.hollow_brush = hollow_;
  op.brush = brush_;
  op.font = font_;
  op.text_colour = text_colour_;
  op.h_align = h_;
  op.v_align = v_;
  op.origin_x = origin_x_;
  op.origin_y = origin_y_;
  return op;
}

void RecordingSurface::line(int x1, int y1, int x2, int y2) {
  DrawOp op = base(DrawOp::kLine);
  op.x1 = x1;
  op.y1 = y1;
  op.x2 = x2;
  op.y2 = y2;
  ops.push_back(op);
}

void RecordingSurface::ellipse(int left, int top, int right, int bottom) {
  DrawOp op = base(DrawOp::kEllipse);
  op.x1 = left;
  op.y1 = top;
  op.x2 = right;
  op.y2 = bottom;
  ops.push_back(op);
}

void RecordingSurface::fill_rect(int left, int top, int right, int bottom, const Colour& colour) {
  DrawOp op = base(DrawOp::kFillRect);
  op.x1 = left;
  op.y1 = top;
  op.x2 = right;
  op.y2 = bottom;
  op.fill = colour;
  ops.push_back(op);
}

void RecordingSurface::text_out(int x, int y, std::string_view text) {
  DrawOp op = base(DrawOp::kText);
  op.x1 = x;
  op.y1 = y;
  op.text = std::string(text);
  ops.push_back(op);
}

std::vector<std::string> RecordingSurface::texts() const {
  std::vector<std::string> out;
  for (const DrawOp& op : ops)
    if (op.kind == DrawOp::kText) out.push_back(op.text);
  return out;
}

const DrawOp* RecordingSurface::find_text(std::string_view text) const {
  for (const DrawOp& op : ops)
    if (op.kind == DrawOp::kText && op.text == text) return &op;
  return nullptr;
}

std::size_t RecordingSurface::count(DrawOp::Kind kind) const {
  return static_cast<std::size_t>(
      std::count_if(ops.begin(), ops.end(), [&](const DrawOp& op) { return op.kind == kind; }));
}

}  // namespace velmo::graphics
