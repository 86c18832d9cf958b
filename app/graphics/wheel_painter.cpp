// The wheel painter.
#include "app/graphics/wheel_painter.h"

#include <cstdlib>
#include <string>

#include "app/graphics/label_layout.h"
#include "app/graphics/wheel_trig.h"
#include "platform/message_sink.h"

namespace velmo::graphics {
namespace {

// Draws a wheel that has already been laid out, layer by layer, so that later parts cover earlier
// ones. Texts in the corners are placed from the top left of the drawing rectangle and the wheel
// from its own centre; paint() moves the window origin between the two, and the drawing methods
// depend on the origin in force. Pen, font, text colour and alignment live in the surface and
// carry over from one method to the next. The outer ring's labels must be placed before the inner
// ring's, because their boxes are handed on through outer_label_boxes_.
class Painter {
 public:
  // Dereferences the document and the geometry, so paint_wheel checks both first. Members
  // initialise in declaration order, and L_ reads g_, so g_ must stay declared before it.
  Painter(const WheelPicture& p, Surface& s)
      : pic_(p),
        doc_(*p.document),
        g_(*p.geometry),
        s_(s),
        style_(device_style_for(s)),
        mode_(p.drawing_mode),
        L_(g_.line_height + 1) {}

  void paint();

 private:
  Colour colour(int k) const { return colour_for(style_, k); }
  void pen(int k, PenMode m) { s_.set_pen(make_pen(style_, k, m)); }
  void text_colour(int k) { s_.set_text_colour(colour(k)); }
  bool on(std::uint16_t bit) const { return (mode_ & bit) != 0; }
  int kind() const { return doc_.header.chart_kind; }
  // Both conditions count: the kind alone does not promise a second ring, and callers dereference
  // pic_.second once this is true.
  bool two_rings() const { return pic_.second != nullptr && ring_count_of_kind(kind()) == 2; }

  // Centred on the window origin, which must already be the wheel centre. The two axes scale
  // separately, so the ellipse still looks round where horizontal and vertical resolution differ.
  // A radius of 0 or less draws nothing.
  void circle(int r) {
    if (r <= 0) return;
    const int rx = g_.scaling.scale_x(r);
    const int ry = g_.scaling.scale_y(r);
    s_.ellipse(-rx, -ry, rx, ry);
  }
  void radial_line(int angle, int from, int to) {
    const WheelPoint a = point_on_circle(angle, from, g_.scaling);
    const WheelPoint b = point_on_circle(angle, to, g_.scaling);
    s_.line(a.x, a.y, b.x, b.y);
  }
  void text_at(int x, int y, std::string_view t) { s_.text_out(x, y, t); }

  // Empty when there are no steps or current_step is out of range; the callers then print their
  // heading without a date.
  std::string current_step_date() const {
    if (doc_.steps.empty()) return std::string();
    const int i = doc_.current_step;
    if (i < 0 || i >= static_cast<int>(doc_.steps.size())) return std::string();
    return doc_.steps[static_cast<std::size_t>(i)].date;
  }

  void title_and_data();
  void key();
  void sign_names();
  void rings_and_ticks();
  void sign_lines();
  void houses();
  void body_labels(const WHEEL_RING& ring, bool second_ring);
  void aspects();
  void houses_legend();

  const WheelPicture& pic_;
  const GraphicDocument& doc_;
  const WHEEL_GEOMETRY& g_;
  Surface& s_;
  DEVICE_STYLE style_;
  std::uint16_t mode_;
  int L_;
  // Kept as members because houses_legend() has to return to the corner origin after paint() has
  // moved to the wheel centre.
  int origin_x_ = 0, origin_y_ = 0;
  std::vector<LabelBox> outer_label_boxes_;  // the outer ring's labels, kept off by the inner ring
};

void Painter::paint() {
  // 1. Origin at the top left of the drawing rectangle, background, hollow brush.
  switch (s_.kind()) {
    case SurfaceKind::kScreen:
      // The scroll offset as origin shifts the picture left and up by the scrolled distance.
      origin_x_ = g_.scroll_x;
      origin_y_ = g_.scroll_y;
      break;
    case SurfaceKind::kPrinter:
      origin_x_ = g_.margin_x;
      origin_y_ = g_.margin_y;
      break;
    case SurfaceKind::kPicture:
      origin_x_ = origin_y_ = 0;
      break;
  }
  s_.set_window_origin(origin_x_, origin_y_);
  s_.set_transparent_background();
  // A picture is filled exactly to its drawing rectangle. Other surfaces are filled from the
  // window origin over the larger of device and drawing size, which also covers printer margins
  // and any window area beyond the wheel.
  if (s_.kind() == SurfaceKind::kPicture)
    s_.fill_rect(0, 0, g_.drawing.width(), g_.drawing.height(), colour(kClrBack));
  else
    s_.fill_rect(origin_x_, origin_y_, origin_x_ + std::max(s_.device_width(), g_.drawing.width()),
                 origin_y_ + std::max(s_.device_height(), g_.drawing.height()), colour(kClrBack));
  // Without a hollow brush, each circle would fill its inside and wipe out what was drawn there
  // before.
  s_.set_hollow_brush();

  // Both text blocks need the corner origin, so they come before the move to the wheel centre.
  title_and_data();
  key();

  // 4. The wheel centre.
  s_.set_window_origin(origin_x_ - g_.centre_x, origin_y_ - g_.drawing.height() / 2);
  if (on(kShowSignNames)) sign_names();
  rings_and_ticks();
  if (on(kShowSignLines)) sign_lines();
  houses();
  // The outer ring goes first because its label boxes are the obstacles for the inner ring.
  body_labels(*pic_.first, false);
  aspects();
  if (two_rings()) {
    pen(kClrCirc, PenMode::kNormal);
    circle(g_.inner_wheel_radius);
    body_labels(*pic_.second, true);
  }
  houses_legend();
  // Leaves the surface with a neutral origin for whatever is drawn on it next.
  s_.set_window_origin(0, 0);
}

// Fills a column of rows L_ apart: the title in row 0, the first person in rows 1 to 3, and a
// block chosen by chart kind from row 4. Zodiac and house system take rows 7 and 8 whatever the
// block's length, so progressions and transits leave row 6 blank.
void Painter::title_and_data() {
  const GRAPHIC_HEADER& h = doc_.header;
  s_.set_text_align(HAlign::kLeft, VAlign::kTop);
  const char* title = chart_title(kind());
  // An unknown kind has an empty title; row 0 then stays blank and the rows below do not move up.
  if (*title && s_.select_font(g_.bold_font)) {
    text_colour(kClrBRise);
    text_at(0, 0, title);
  }
  if (!s_.select_font(g_.regular_font)) return;
  // The value is passed as an argument and never as the format, so a percent sign in a name prints
  // as it is.
  auto line = [&](int colour_index, int y, const char* format, const std::string& value) {
    text_colour(colour_index);
    text_at(0, y, platform::format(format, value.c_str()));
  };
  auto plain = [&](int colour_index, int y, const std::string& text) {
    text_colour(colour_index);
    text_at(0, y, text);
  };
  line(kClrBHous, L_, "Name: %s", h.first_name);
  line(kClrBPlan, 2 * L_, "Birth Date: %s", h.first_date);
  line(kClrBPlan, 3 * L_, "Time: %s", h.first_time);

  int block = 0;
  switch (kind()) {
    case kKindCompatibility:
    case kKindComposite:
      block = 2;
      break;
    case kKindTransits:
      block = 5;
      break;
    case kKindProgressions:
      block = 4;
      break;
    case kKindCompositeTransits:
      block = 6;
      break;
    default:
      block = 0;
      break;
  }
  // Kinds without a block of their own use the second person's fields for a place: second_name
  // holds the location, second_date the longitude and second_time the latitude. A filled
  // second_time is the sign that they are set.
  if (block == 0 && !h.second_time.empty()) block = 1;
  switch (block) {
    case 1:
      line(kClrBPlan, 4 * L_, "Location: %s", h.second_name);
      line(kClrBPlan, 5 * L_, "Long: %s", h.second_date);
      line(kClrBPlan, 6 * L_, "Lat: %s", h.second_time);
      break;
    case 2:
    // Both kinds show a second person here; block 6 adds its transit date further down.
    case 6:
      line(kClrBHous, 4 * L_, "Name: %s", h.second_name);
      line(kClrBPlan, 5 * L_, "Birth Date: %s", h.second_date);
      line(kClrBPlan, 6 * L_, "Time: %s", h.second_time);
      break;
    case 4:
      plain(kClrBPlan, 4 * L_, "Progressed:");
      plain(kClrBPlan, 5 * L_, h.second_date);
      break;
    case 5:
      plain(kClrBPlan, 4 * L_, "Transits:");
      plain(kClrBPlan, 5 * L_, current_step_date());
      break;
    default:
      break;
  }
  if (block != 0 && !h.zodiac.empty()) {
    plain(kClrBPlan, 7 * L_, h.zodiac);
    plain(kClrBPlan, 8 * L_, h.house_system);
  }
  if (block == 6) {
    const int y = h.zodiac.empty() ? 4 * L_ : 9 * L_;
    plain(kClrBPlan, y, "Transits:");
    plain(kClrBPlan, y + L_, current_step_date());
  }
}

// Anchored to the bottom edge, so the block grows upwards when the two ring rows are added.
void Painter::key() {
  const bool mono = style_.colour_class == ColourClass::kMonochrome;
  // The key names only what this picture draws: aspect lines only on a one-ring chart that
  // shows them, and on a two-ring chart which ring is whose.
  const bool aspect_lines =
      on(kShowAspectLines) && !doc_.aspects.empty() && !two_rings() && g_.aspect_radius > 0;
  const int rings = two_rings() ? 2 : 0;
  // Five rows are the heading and four entries. With a height of 732 and L_ = 24, a one-ring key
  // starts at 612 and a two-ring key at 564, and both end at 732.
  const int top = g_.drawing.height() - (5 + rings) * L_;
  const int w = 2 * g_.char_width;
  s_.set_text_align(HAlign::kLeft, VAlign::kTop);
  if (s_.select_font(g_.bold_font)) {
    text_colour(kClrPlan);
    text_at(0, top, mono ? "Line Key:" : "Color Key:");
  }
  if (!s_.select_font(g_.regular_font)) return;
  text_colour(kClrPlan);
  struct Entry {
    int k;
    const char* colour_text;
    const char* mono_text;
    const char* plain_text;  // without aspect lines
  };
  // The texts have to agree with the pens in aspects(): a monochrome printer draws hard aspects
  // with kClrBPlan instead of kClrBSign, so "Hard Aspects" moves from the sign row to the planet
  // row.
  static constexpr Entry kEntries[] = {
      {kClrSign, "Signs/Hard Aspects", "Signs", "Signs"},
      {kClrHous, "Houses/Soft Aspects", "Houses/Soft Aspects", "Houses"},
      {kClrPlan, "Planets", "Planets/Hard Aspects", "Planets"},
      {kClrRise, "Ascend", "Ascend", "Ascend"},
  };
  int n = 1;
  for (const Entry& e : kEntries) {
    const int y = top + L_ * n++;
    const char* text = !aspect_lines ? e.plain_text : mono ? e.mono_text : e.colour_text;
    // In monochrome the pen style has to tell the entries apart, so the key shows short vertical
    // line samples instead of filled boxes. Each sample is doubled to be easier to see, and the
    // entry's second pen is k + 8, as in the colour boxes.
    if (mono) {
      pen(e.k, PenMode::kSecondary);
      s_.line(w / 2, y, w / 2, y + L_);
      s_.line(w / 2 - 1, y, w / 2 - 1, y + L_);
      pen(e.k + 8, PenMode::kSecondary);
      s_.line(w / 2 + w, y, w / 2 + w, y + L_);
      s_.line(w / 2 + w + 2, y, w / 2 + w + 2, y + L_);
      text_at(w / 2 + 2 * w, y, text);
    } else {
      s_.fill_rect(0, y, w, y + L_, colour(e.k));
      s_.fill_rect(w, y, 2 * w, y + L_, colour(e.k + 8));
      text_at(3 * w, y, text);
    }
  }
  if (rings) {
    const GRAPHIC_HEADER& h = doc_.header;
    // Transits and progressions have no second person to name, so the ring is described by its
    // date instead.
    std::string inner = h.second_name;
    if (kind() == kKindTransits || kind() == kKindCompositeTransits)
      inner = "Transits " + current_step_date();
    else if (kind() == kKindProgressions)
      inner = "Progressed " + h.second_date;
    text_colour(kClrBPlan);
    text_at(0, top + L_ * n++, "Outer ring: " + h.first_name);
    text_at(0, top + L_ * n, "Inner ring: " + inner);
  }
}

// Positions are in minutes of arc: a sign spans 30 * 60 = 1800, and adding 900 reaches its middle.
// Sign 2 is thus named at 4500, or 75 degrees, before drawing_angle turns it by the first ring's
// reference.
void Painter::sign_names() {
  const bool glyphs = on(kUseGlyphs);
  if (!s_.select_font(glyphs ? g_.label_font : g_.regular_font)) return;
  text_colour(kClrBSign);
  const int reference = pic_.first->reference;
  for (int sign = 0; sign < 12; ++sign) {
    const int angle = drawing_angle(sign * 1800 + 900, reference);
    const std::string t =
        glyphs ? std::string(1, sign_glyph(sign)) : kSignNames[static_cast<std::size_t>(sign)];
    draw_ring_text(s_, g_.scaling, angle, g_.r0, t);
  }
}

void Painter::rings_and_ticks() {
  const int reference = pic_.first->reference;
  // With no tick ring, lay_out makes r3 equal to r0, so one circle is the whole zodiac ring.
  if (!on(kSignTickWheel) && !on(kDecanTickWheel) && !on(kDegreeTickWheel)) {
    pen(kClrCirc, PenMode::kNormal);
    circle(g_.r3);
    return;
  }
  // Where normal lines are wider than one unit, the closely spaced ticks take the secondary pen
  // while the circles keep the normal one.
  const PenMode tick_pen = style_.line_width > 1 ? PenMode::kSecondary : PenMode::kNormal;
  if (on(kSignTickWheel)) {
    // A missing glyph font costs only the glyphs; the circles and sign borders are still drawn.
    const bool font = s_.select_font(g_.small_glyph_font);
    pen(kClrCirc, PenMode::kNormal);
    circle(g_.r0);
    circle(g_.r1);
    for (int sign = 0; sign < 12; ++sign)
      radial_line(drawing_angle(sign * 1800, reference), g_.r0 + 1, g_.r1);
    if (font) {
      const Colour previous = s_.text_colour();
      text_colour(kClrBSign);
      s_.set_text_align(HAlign::kLeft, VAlign::kTop);
      for (int sign = 0; sign < 12; ++sign) {
        const int angle = drawing_angle(sign * 1800 + 900, reference);
        const WheelPoint p = point_on_circle(angle, g_.r1, g_.scaling);
        const std::string t(1, sign_glyph(sign));
        const TextExtent e = s_.text_extent(t);
        // The anchor lies on the ring's inner circle, so the glyph is pushed outwards into the
        // ring: left by its width in the left half, up by its height in the upper half. An anchor
        // at (-300, -80) with a 20 x 24 glyph gives (-320, -104).
        const int x = p.x < 0 ? p.x - e.cx : p.x;
        const int y = p.y < 0 ? p.y - e.cy : p.y;
        text_at(x, y, t);
      }
      s_.set_text_colour(previous);
    }
    // Drawn again so that the circle stays unbroken where a glyph touches it.
    circle(g_.r1);
  }
  if (on(kDecanTickWheel)) {
    pen(kClrCirc, PenMode::kNormal);
    circle(g_.r1);
    pen(kClrCirc, tick_pen);
    int angle = drawing_angle(0, reference);
    // 36 ticks 10 degrees apart; past 360 the angle wraps, so 355 is followed by 5.
    for (int i = 0; i < 36; ++i) {
      radial_line(angle, g_.r1 + 1, g_.r2);
      angle += 10;
      if (angle > 360) angle -= 360;
    }
    pen(kClrCirc, PenMode::kNormal);
    circle(g_.r2);
  }
  if (on(kDegreeTickWheel)) {
    pen(kClrCirc, PenMode::kNormal);
    circle(g_.r2);
    const int res = style_.resolution_x;
    // Coarser devices get fewer ticks so that they do not run together: 96 dpi falls in the middle
    // case and gets one every 2 degrees.
    const int step = res >= 140 ? 1 : (res < 90 ? 5 : 2);
    const int b0 = drawing_angle(0, reference);
    pen(kClrCirc, tick_pen);
    // Two loops go round the circle without wrapping the angle: from the start of the first sign
    // up to 359, then from 0 to just before that start.
    for (int a = b0; a < 360; a += step) radial_line(a, g_.r2 + 1, g_.r3);
    for (int a = 0; a < b0; a += step) radial_line(a, g_.r2 + 1, g_.r3);
    pen(kClrCirc, PenMode::kNormal);
    circle(g_.r3);
  }
}

// An aspect_radius of 0 takes the lines to the centre; otherwise they stop at the aspect circle
// and leave its inside free.
void Painter::sign_lines() {
  const int reference = pic_.first->reference;
  pen(kClrSign, PenMode::kSecondary);
  for (int sign = 0; sign < 12; ++sign)
    radial_line(drawing_angle(sign * 1800, reference), g_.aspect_radius, g_.r3 + 1);
}

void Painter::houses() {
  // Only one ring's houses are drawn. The inner ring's are used on request, and only when there
  // really are two rings.
  const WHEEL_RING& ring = (pic_.inner_houses && two_rings()) ? *pic_.second : *pic_.first;
  if (ring.house_count <= 0) return;
  pen(kClrHous, PenMode::kSecondary);
  // Starts at 1 because the first cusp's place is taken by the line at 0 degrees below. That line
  // and its opposite at 180 come last, so their colour covers a house line at the same angle.
  for (int k = 1; k < 12; ++k)
    radial_line(ring.houses[static_cast<std::size_t>(k)].angle, g_.r3 + 1, g_.aspect_radius);
  pen(kClrBRise, PenMode::kSecondary);
  radial_line(0, g_.r3 + 1, g_.aspect_radius);
  radial_line(180, g_.r3 + 1, g_.aspect_radius);

  if (on(kShowCuspNumbers)) {
    const bool outside = on(kHouseNumbersOutside);
    if (s_.select_font(outside ? g_.degree_font : g_.house_number_font)) {
      text_colour(kClrBHous);
      // Inside, the numbers sit just beyond the centre circle. A very small circle gets a wider
      // gap to keep them from crowding: radius 14 gives 19, but 8 gives 23.
      const int radius =
          outside ? g_.r0 + 3
                  : (g_.centre_radius < 10 ? g_.centre_radius + 15 : g_.centre_radius + 5);
      for (int k = 0; k < 12; ++k)
        draw_ring_text(s_, g_.scaling, ring.houses[static_cast<std::size_t>(k)].middle_angle,
                       radius, std::to_string(k + 1));
    }
  }
  if (on(kShowCuspDegrees) && s_.select_font(g_.degree_font)) {
    text_colour(kClrBHous);
    for (int k = 0; k < 12; ++k) {
      const LABEL_SLOT& slot = ring.houses[static_cast<std::size_t>(k)];
      draw_ring_text(s_, g_.scaling, slot.angle, g_.r0 + 3, slot.text);
    }
  }
}

// Measures the label sizes, places the labels, then draws them. If measuring fails the ring gets
// no labels, and after a failed outer ring the inner one has no boxes to avoid.
void Painter::body_labels(const WHEEL_RING& ring, bool second_ring) {
  const bool classical = on(kPlotClassically);
  const bool glyphs = on(kUseGlyphs);
  LABEL_LAYOUT layout = make_label_layout(g_, second_ring, two_rings(), classical);
  if (!measure_labels(layout, s_, g_, mode_)) return;
  // Must happen before placing, and the save below after it: placement adds this ring's labels to
  // the boxes it has to avoid.
  if (second_ring) layout.boxes = outer_label_boxes_;
  const auto labels = place_ring_labels(layout, ring, classical);
  if (!second_ring) outer_label_boxes_ = layout.boxes;
  auto body_text = [&](int i) {
    return glyphs ? std::string(1, body_glyph(i))
                  : std::string(kBodyAbbreviations[static_cast<std::size_t>(i)]);
  };
  // The loops run from 0 to count inclusive, so a body_count of 10 draws 11 labels. Entry 0 is the
  // extra one, in the rise colour. The cap keeps the index below kGraphicPositions.
  const int count = std::min(ring.body_count, kGraphicPositions - 1);

  if (!classical) {
    // No font is selected here: the names use the one measure_labels left on the surface, so
    // another font must not be selected in between.
    s_.set_text_align(HAlign::kCentre, VAlign::kBaseline);
    for (int i = 0; i <= count; ++i) {
      const LABEL_SLOT& slot = labels[static_cast<std::size_t>(i)];
      // A negative angle or radius marks a label that has no place, and it is skipped.
      if (slot.angle < 0 || slot.radius < 0) continue;
      text_colour(i == 0 ? kClrBRise : kClrBPlan);
      const WheelPoint p = point_on_circle(slot.angle, slot.radius, g_.scaling);
      text_at(p.x, p.y,
              i < static_cast<int>(kBodyAbbreviations.size()) ? body_text(i) : std::string());
    }
    // A second pass, so that the font changes once instead of twice per label. Names stand on the
    // point by their baseline and degrees hang from it by their top, which puts the degrees
    // directly below the name.
    if (on(kShowPlanetDegrees) && s_.select_font(g_.degree_font)) {
      s_.set_text_align(HAlign::kCentre, VAlign::kTop);
      for (int i = 0; i <= count; ++i) {
        const LABEL_SLOT& slot = labels[static_cast<std::size_t>(i)];
        if (slot.angle < 0 || slot.radius < 0) continue;
        text_colour(i == 0 ? kClrBRise : kClrBPlan);
        const WheelPoint p = point_on_circle(slot.angle, slot.radius, g_.scaling);
        text_at(p.x, p.y, slot.text);
      }
    }
    return;
  }

  s_.set_text_align(HAlign::kLeft, VAlign::kBaseline);
  for (int i = 0; i <= count; ++i) {
    const LABEL_SLOT& slot = labels[static_cast<std::size_t>(i)];
    if (slot.angle < 0 || slot.radius < 0) continue;
    text_colour(i == 0 ? kClrBRise : kClrBPlan);
    // Name and degrees form one line of text turned to its angle. The placement returns its own
    // radius, and the text must start there and not at slot.radius.
    const ClassicalText t = classical_text_placement(slot.angle, slot.radius, layout.label_width);
    FontSpec font = g_.label_font;
    font.escapement = t.escapement;
    if (!s_.select_font(font)) continue;
    const WheelPoint p = point_on_circle(slot.angle, t.radius, g_.scaling);
    const std::string name =
        i < static_cast<int>(kBodyAbbreviations.size()) ? body_text(i) : std::string();
    text_at(p.x, p.y, name + " " + slot.text);
    // Puts the unturned font back, so that no rotation stays selected on the surface after the
    // last label.
    s_.select_font(g_.label_font);
  }
}

// Leaves under the same conditions that make key() omit the aspect names, so the key and the
// picture agree.
void Painter::aspects() {
  if (!on(kShowAspectLines) || doc_.aspects.empty() || two_rings()) return;
  if (g_.aspect_radius <= 0) return;
  pen(kClrCirc, PenMode::kNormal);
  circle(g_.aspect_radius);
  const bool colour_printer = style_.printer && style_.colour_class == ColourClass::kColour;
  // No real value is -1, so the first line sets a pen. After that the pen changes only between
  // hard and soft: hard, hard, soft sets it twice.
  int current = -1;  // 1 hard, 0 soft
  for (const AspectLine& line : pic_.first->aspect_lines) {
    if (line.aspect == 0) continue;  // conjunctions have no line
    const int hard = is_hard_aspect(line.aspect) ? 1 : 0;
    if (hard != current) {
      current = hard;
      // Without colour the line weight has to separate the two groups, so hard aspects get the
      // heavy pen.
      if (style_.mono_printer)
        s_.set_pen(hard ? make_pen(style_, kClrBPlan, PenMode::kHeavy)
                        : make_pen(style_, kClrHous, PenMode::kSecondary));
      else if (colour_printer)
        s_.set_pen(make_pen(style_, hard ? kClrBSign : kClrBHous, PenMode::kHairline));
      else
        s_.set_pen(make_pen(style_, hard ? kClrBSign : kClrBPlan, PenMode::kSecondary));
    }
    // Both ends lie on the aspect circle, so the line is a chord across it.
    const WheelPoint a = point_on_circle(line.first_angle, g_.aspect_radius, g_.scaling);
    const WheelPoint b = point_on_circle(line.second_angle, g_.aspect_radius, g_.scaling);
    s_.line(a.x, a.y, b.x, b.y);
  }
}

void Painter::houses_legend() {
  const int k = kind();
  if (k != kKindCompatibility && k != kKindTransits && k != kKindProgressions &&
      k != kKindCompositeTransits)
    return;
  // Needed because paint() calls this with the origin at the wheel centre, while the legend
  // belongs in the top right corner.
  s_.set_window_origin(origin_x_, origin_y_);
  s_.set_text_align(HAlign::kRight, VAlign::kTop);
  const int x = g_.drawing.width();
  if (s_.select_font(g_.regular_font)) {
    text_colour(kClrBHous);
    text_at(x, 0, "HOUSES:");
  }
  const GRAPHIC_HEADER& h = doc_.header;
  const bool inner = pic_.inner_houses;
  std::string whose;
  switch (k) {
    case kKindCompatibility:
      whose = inner ? h.second_name : h.first_name;
      break;
    case kKindProgressions:
      whose = inner ? "Progressed" : h.first_name;
      break;
    case kKindTransits:
      whose = inner ? "Transits" : h.first_name;
      break;
    // The early return leaves kKindCompositeTransits as the one kind that gets here.
    default:
      whose = inner ? "Transits" : "Composite Houses";
      break;
  }
  if (s_.select_font(g_.bold_font)) {
    text_colour(kClrBRise);
    text_at(x, L_, whose);
  }
}

}  // namespace

// Returns an empty string and never null for an unknown kind, so title_and_data() can test the
// first character directly.
const char* chart_title(int chart_kind) {
  switch (chart_kind) {
    case kKindNatal:
      return "NATAL HOROSCOPE:";
    case kKindCompatibility:
      return "COMPATIBILITY:";
    case kKindTransits:
      return "TRANSITS HOROSCOPE:";
    case kKindProgressions:
      return "PROGRESSIONS:";
    case kKindNumericNatal:
      return "NUMERIC NATAL HOROSCOPE:";
    case kKindRelocatedNatal:
      return "RELOCATED NATAL HOROSCOPE:";
    case kKindComposite:
      return "COMPOSITE HOROSCOPE:";
    case kKindCompositeTransits:
      return "COMPOSITE TRANSITS:";
    default:
      return "";
  }
}

// Chooses the alignment so that the text extends away from the wheel instead of across it.
// Coordinates are relative to the wheel centre, with y growing downwards. The narrow bands around
// the axes are tested first and centre the text or set it on its baseline; the quadrants follow.
// At (0, -344), straight above the centre, the text is centred and its bottom rests on the point.
void draw_ring_text(Surface& surface, const SurfaceScaling& scaling, int angle, int radius,
                    std::string_view text) {
  const WheelPoint p = point_on_circle(angle, radius, scaling);
  const int s = integer_sine(angle, radius);
  const int x = p.x;
  const int y = p.y;
  HAlign h;
  VAlign v;
  if (std::abs(x) < 10 && y < -10) {
    h = HAlign::kCentre;
    v = VAlign::kBottom;
  } else if (std::abs(x) < 10 && y > 10) {
    h = HAlign::kCentre;
    v = VAlign::kTop;
  } else if (x < -10 && std::abs(y) < 10) {
    h = HAlign::kRight;
    v = VAlign::kBaseline;
  } else if (x > 10 && std::abs(y) <= 9) {
    h = HAlign::kLeft;
    v = VAlign::kBaseline;
  } else if (x > 0 && s < 0) {
    h = HAlign::kLeft;
    v = VAlign::kTop;
  } else if (x > 0 && y < 0) {
    h = HAlign::kLeft;
    v = VAlign::kBottom;
  } else if (x >= 0 || s >= 0) {
    h = HAlign::kRight;
    v = VAlign::kBottom;
  } else {
    h = HAlign::kRight;
    v = VAlign::kTop;
  }
  surface.set_text_align(h, v);
  surface.text_out(x, y, text);
}

// Draws nothing when the document, geometry or first ring is missing. The second ring may be null,
// which gives a one-ring wheel.
void paint_wheel(const WheelPicture& picture, Surface& surface) {
  if (!picture.document || !picture.geometry || !picture.first) return;
  Painter(picture, surface).paint();
}

}  // namespace velmo::graphics
