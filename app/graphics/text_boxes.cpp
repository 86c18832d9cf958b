// Measuring the texts of a wheel.
#include "app/graphics/text_boxes.h"

#include <algorithm>
#include <cmath>

namespace velmo::graphics {

// Collects the bounding box of each non-blank text a wheel would draw, then finds boxes that leave
// the picture or overlap. The font, alignment and window origin in force when text_out runs decide
// the box, so they must be set before it. The collected boxes go to text_clashes, which names them
// by index.
bool TextBoxSurface::select_font(const FontSpec& font) {
  if (!m_.select_font(font)) return false;
  // Reached only on success, so a refused font leaves the previous angle in force.
  escapement_ = font.escapement;
  return true;
}

void TextBoxSurface::text_out(int x, int y, std::string_view text) {
  if (text.find_first_not_of(' ') == std::string_view::npos) return;
  const TextExtent e = m_.text_extent(text);
  const FontMetrics f = m_.font_metrics();
  // The box in the text's own frame: x along the baseline from the reference point, y down.
  double left = 0;
  if (h_ == HAlign::kCentre) left = -e.cx / 2.0;
  if (h_ == HAlign::kRight) left = -e.cx;
  double baseline = 0;
  if (v_ == VAlign::kTop) baseline = f.ascent;
  if (v_ == VAlign::kBottom) baseline = -f.descent;
  // With top alignment this is 0; with bottom alignment it is -(ascent + descent).
  const double top = baseline - f.ascent;
  const double corners[4][2] = {
      {left, top}, {left + e.cx, top}, {left, baseline}, {left + e.cx, baseline}};
  // Escapement is in tenths of a degree: at 900 the text's end (cx, 0) turns to (0, -cx), straight
  // up.
  const double a = escapement_ / 10.0 * M_PI / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const auto& p : corners) {
    // Counter-clockwise on a y-down device.
    const double rx = p[0] * c + p[1] * s;
    const double ry = -p[0] * s + p[1] * c;
    x0 = std::min(x0, rx);
    x1 = std::max(x1, rx);
    y0 = std::min(y0, ry);
    y1 = std::max(y1, ry);
  }
  TextBox b;
  // Rounding outwards keeps the whole text inside its integer box.
  b.left = static_cast<int>(std::floor(x + x0 - ox_));
  b.right = static_cast<int>(std::ceil(x + x1 - ox_));
  b.top = static_cast<int>(std::floor(y + y0 - oy_));
  b.bottom = static_cast<int>(std::ceil(y + y1 - oy_));
  b.text = std::string(text);
  b.rotated = escapement_ != 0;
  boxes.push_back(std::move(b));
}

std::vector<TextClash> text_clashes(const std::vector<TextBox>& boxes, int width, int height,
                                    int slack) {
  std::vector<TextClash> out;
  const int n = static_cast<int>(boxes.size());
  for (int i = 0; i < n; ++i) {
    const TextBox& a = boxes[static_cast<std::size_t>(i)];
    if (a.left < -slack || a.top < -slack || a.right > width + slack || a.bottom > height + slack)
      out.push_back({i, -1});
    if (a.rotated) continue;
    // Starting at i + 1 reports a pair once and never pairs a box with itself.
    for (int j = i + 1; j < n; ++j) {
      const TextBox& b = boxes[static_cast<std::size_t>(j)];
      if (b.rotated) continue;
      const int w = std::min(a.right, b.right) - std::max(a.left, b.left);
      const int h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
      // Boxes that are apart give a negative width or height. With a slack of 1, spans 0..10 and
      // 9..20 share one unit and pass.
      if (w > slack && h > slack) out.push_back({i, j});
    }
  }
  return out;
}

}  // namespace velmo::graphics
