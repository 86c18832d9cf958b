// The QPainter surface.
#include "app/graphics/ui/qt_surface.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "app/graphics/ui/glyph_fonts.h"
#include "platform/code_page.h"

namespace velmo::graphics::ui {
namespace {

// Each surface gets its own number, even when two share a painter; the atomic counter keeps the
// numbers distinct across threads.
std::uint64_t next_identity() {
  static std::atomic<std::uint64_t> counter{1u << 20};
  return counter++;
}

Qt::PenStyle pen_style(LineStyle s) {
  switch (s) {
    case LineStyle::kDash:
      return Qt::DashLine;
    case LineStyle::kDot:
      return Qt::DotLine;
    case LineStyle::kDashDot:
      return Qt::DashDotLine;
    case LineStyle::kSolid:
      break;
  }
  return Qt::SolidLine;
}

// The wheel sizes fonts by their character cell (ascent + descent), as the old platform did; Qt
// sizes them by the em. The ratio is measured once per family.
double cell_per_em(const QString& family, QPaintDevice* device) {
  // Measuring at 1000 pixels keeps rounding small. An ascent of 905 and a descent of 212 give
  // 1.117, which then serves every size of the family.
  static QHash<QString, double> cache;
  auto it = cache.constFind(family);
  if (it != cache.constEnd()) return *it;
  QFont probe(family);
  probe.setPixelSize(1000);
  const QFontMetricsF fm(probe, device);
  double ratio = (fm.ascent() + fm.descent()) / 1000.0;
  // Written as a negated range so that NaN, which fails both comparisons, also falls back to 1.0.
  if (!(ratio > 0.5 && ratio < 3.0)) ratio = 1.0;
  cache.insert(family, ratio);
  return ratio;
}

}  // namespace

// Each byte becomes exactly one QChar, so the length is kept. Bytes from 0x80 go through the code
// page; one without a character moves to the private use area, for example 0x81 to U+E081, and
// stays distinguishable.
QString ansi_to_qstring(std::string_view text) {
  QString out;
  out.reserve(static_cast<qsizetype>(text.size()));
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    char32_t cp = b < 0x80 ? b : platform::ansi_code_point(b);
    if (cp == 0xFFFD) cp = 0xE000 + b;
    out.append(QChar(static_cast<char16_t>(cp)));
  }
  return out;
}

// Pictures are drawn in a space of 1333 by 1000 units and scaled to the device: 2666 by 2000
// pixels gives a factor of 2 on both axes. A zero or negative size skips the scaling.
QtSurface::QtSurface(QPainter& painter, const QtSurfaceOptions& options)
    : painter_(painter), options_(options), identity_(next_identity()) {
  if (options_.kind == SurfaceKind::kPicture && options_.device_width > 0 &&
      options_.device_height > 0)
    base_.scale(options_.device_width / 1333.0, options_.device_height / 1000.0);
  painter_.setRenderHint(QPainter::Antialiasing, true);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  painter_.setBackgroundMode(Qt::TransparentMode);
  painter_.setBrush(Qt::NoBrush);
  apply_transform();
}

// Qt applies the left factor first, so the origin is subtracted in drawing units before scaling.
// With origin 100 and factor 2, x = 150 lands on 100. This replaces any transform the painter
// already had.
void QtSurface::apply_transform() {
  QTransform t;
  t.translate(-origin_x_, -origin_y_);
  painter_.setTransform(t * base_);
}

void QtSurface::set_window_origin(int x, int y) {
  origin_x_ = x;
  origin_y_ = y;
  apply_transform();
}

void QtSurface::set_pen(const Pen& pen) {
  QPen p(to_qcolor(pen.colour));
  p.setStyle(pen_style(pen.style));
  p.setWidth(std::max(pen.width, 0));  // 0: one device pixel, whatever the scale
  // Flat caps end a line exactly at its end points; Qt's default square cap would extend it by
  // half the pen width.
  p.setCapStyle(Qt::FlatCap);
  painter_.setPen(p);
}

void QtSurface::set_hollow_brush() {
  painter_.setBrush(Qt::NoBrush);
}

void QtSurface::set_solid_brush(const Colour& colour) {
  painter_.setBrush(to_qcolor(colour));
}

// If the face cannot be resolved, the result is false and the previous font and escapement stay in
// force.
bool QtSurface::select_font(const FontSpec& wanted) {
  const QString family = resolve_family(wanted.face);
  if (family.isEmpty()) return false;
  QFont f(family);
  const double ratio = cell_per_em(family, painter_.device());
  // Converts the cell height to Qt's em size: a height of 20 with a ratio of 1.25 gives 16 pixels.
  // The lower bound of 1 is needed because Qt rejects a pixel size of zero.
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(std::max(wanted.height, 0) / ratio))));
  f.setWeight(wanted.weight >= 600 ? QFont::Bold : QFont::Normal);
  f.setItalic(wanted.italic);
  // The glyph codes must come from the glyph font itself, never from a fallback font; data texts
  // may borrow characters their face lacks.
  const bool glyph_face = family.compare(QLatin1String("VlmGlyphs"), Qt::CaseInsensitive) == 0;
  f.setStyleStrategy(glyph_face
                         ? QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoFontMerging)
                         : QFont::PreferAntialias);
  font_ = f;
  // QFont has no rotation, so the angle is kept for text_out().
  escapement_ = wanted.escapement;
  painter_.setFont(font_);
  return true;
}

FontMetrics QtSurface::font_metrics() const {
  const QFontMetricsF fm(font_, painter_.device());
  FontMetrics m;
  m.ascent = static_cast<int>(std::lround(fm.ascent()));
  m.descent = static_cast<int>(std::lround(fm.descent()));
  // The sum of the rounded parts, so height always equals ascent plus descent. text_extent()
  // rounds the unrounded sum instead and can differ by one: 10.4 and 3.4 give 13 here and 14
  // there.
  m.height = m.ascent + m.descent;
  m.average_char_width = static_cast<int>(std::lround(fm.averageCharWidth()));
  m.external_leading = static_cast<int>(std::lround(std::max(fm.leading(), 0.0)));
  return m;
}

// Measures the text as if unrotated; the escapement does not enter.
TextExtent QtSurface::text_extent(std::string_view text) const {
  const QFontMetricsF fm(font_, painter_.device());
  TextExtent e;
  e.cx = static_cast<int>(std::lround(fm.horizontalAdvance(ansi_to_qstring(text))));
  e.cy = static_cast<int>(std::lround(fm.ascent() + fm.descent()));
  return e;
}

void QtSurface::line(int x1, int y1, int x2, int y2) {
  painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

// In floating-point rectangles right and bottom are the true edges, without the one-pixel offset
// of integer QRect.
void QtSurface::ellipse(int left, int top, int right, int bottom) {
  painter_.drawEllipse(QRectF(QPointF(left, top), QPointF(right, bottom)));
}

void QtSurface::fill_rect(int left, int top, int right, int bottom, const Colour& colour) {
  painter_.fillRect(QRectF(QPointF(left, top), QPointF(right, bottom)), to_qcolor(colour));
}

// Qt places text by the left end of its baseline, so the alignment becomes an offset from there.
// Centred text 40 wide starts at -20; top alignment moves the baseline down by the ascent.
void QtSurface::text_out(int x, int y, std::string_view text) {
  const QString s = ansi_to_qstring(text);
  const QFontMetricsF fm(font_, painter_.device());
  double dx = 0;
  switch (h_) {
    case HAlign::kLeft:
      break;
    case HAlign::kCentre:
      dx = -fm.horizontalAdvance(s) / 2;
      break;
    case HAlign::kRight:
      dx = -fm.horizontalAdvance(s);
      break;
  }
  double dy = 0;
  switch (v_) {
    case VAlign::kTop:
      dy = fm.ascent();
      break;
    case VAlign::kBaseline:
      break;
    case VAlign::kBottom:
      dy = -fm.descent();
      break;
  }
  painter_.save();
  // Moving to the anchor before rotating makes the text turn about (x, y), with its alignment
  // offset turning along. An escapement of 900, in tenths of a degree, rotates by -90.
  painter_.translate(x, y);
  // Escapement runs counter-clockwise; y grows downwards.
  if (escapement_ != 0) painter_.rotate(-escapement_ / 10.0);
  // As paths the glyphs become filled outlines, so the output does not need the font.
  if (options_.text_as_paths) {
    QPainterPath path;
    path.addText(QPointF(dx, dy), font_, s);
    painter_.fillPath(path, to_qcolor(text_colour_));
  } else {
    painter_.setPen(to_qcolor(text_colour_));
    painter_.drawText(QPointF(dx, dy), s);
  }
  // Brings back the transform and the line pen, which the text colour replaced in the branch
  // above.
  painter_.restore();
}

}  // namespace velmo::graphics::ui
