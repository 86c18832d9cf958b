// Stacked and classical placement of body labels.
#include "app/graphics/label_layout.h"

#include <algorithm>
#include <cstdlib>

#include "app/graphics/graphics_options.h"
#include "app/graphics/wheel_trig.h"

namespace velmo::graphics {

// Works out an angle and a radius for the present labels of a ring so that neighbours keep apart.
// The caller makes a layout from the wheel geometry, measures the label size on a surface and then
// places the ring, in that order, because placement reads the measured size. Bodies are taken in
// index order and tested against the angles and inner edges recorded for earlier ones. Stacked
// labels then get a second pass that compares whole boxes and moves those that overlap. The layout
// carries all state between the steps, and the arrays here give the stacked scheme its separations
// by sector.
const std::array<int, 10> kFirstRingSeparation = {10, 9, 8, 7, 6, 7, 9, 11, 13, 13};
const std::array<int, 10> kSecondRingSeparation = {16, 15, 15, 14, 12, 12, 13, 14, 16, 17};

namespace {

constexpr std::size_t kMaxPlaced = 30;

// The second test handles the wrap at 360: with separation 8, angles 358 and 3 differ by 355,
// which is above 352, so they conflict. A distance equal to the separation is free.
bool conflicts(int a, int b, int separation) {
  const int d = std::abs(a - b);
  return d < separation || d > 360 - separation;
}

// Inner edge of the last placed label that conflicts with `angle`, or -1.
int stacked_conflict(const LABEL_LAYOUT& layout, int angle, int separation) {
  // There is no early exit, so a later entry overwrites an earlier one and the new label goes
  // below the most recently placed conflict.
  int q = -1;
  for (const PlacedLabel& p : layout.placed)
    if (conflicts(angle, p.angle, separation)) q = p.inner_edge;
  return q;
}

bool classical_free(const LABEL_LAYOUT& layout, int angle) {
  for (const PlacedLabel& p : layout.placed)
    if (conflicts(angle, p.angle, layout.fixed_separation)) return false;
  return true;
}

// Beyond the cap a label is still placed but leaves no entry, so later labels are not tested
// against it in the first pass.
void record(LABEL_LAYOUT& layout, int angle, int inner_edge) {
  if (layout.placed.size() < kMaxPlaced) layout.placed.push_back({angle, inner_edge});
}

}  // namespace

LABEL_LAYOUT make_label_layout(const WHEEL_GEOMETRY& g, bool second_ring, bool two_rings,
                               bool classical) {
  LABEL_LAYOUT l;
  l.fixed_separation = second_ring ? 8 : 5;
  l.separation = second_ring ? &kSecondRingSeparation : &kFirstRingSeparation;
  if (classical) {
    l.base_radius = second_ring ? g.inner_wheel_radius - g.label_gap : g.r3 - g.label_gap;
    l.inner_limit = 0;
  } else if (second_ring) {
    // Base and limit are equal here, so a recorded edge already lies below the limit. A conflict
    // in this ring therefore skips plain stacking and goes to the two degree trial.
    l.base_radius = g.inner_wheel_radius;
    l.inner_limit = g.inner_wheel_radius;
  } else {
    l.base_radius = g.r3 - g.label_gap;
    l.inner_limit = two_rings ? g.inner_wheel_radius : g.aspect_radius;
  }
  // The inner ring keeps clear of the house numbers around the centre.
  l.floor_radius = second_ring ? g.centre_radius + g.house_number_font.height : l.inner_limit;
  l.keep_centre_clear = second_ring;
  l.boxes.clear();
  l.scaling = g.scaling;
  return l;
}

bool measure_labels(LABEL_LAYOUT& layout, Surface& surface, const WHEEL_GEOMETRY& g,
                    std::uint16_t mode) {
  const bool glyphs = mode & kUseGlyphs;
  const SurfaceScaling& s = g.scaling;
  // A classical label is one line of text, so the whole sample gives its length and the height
  // stays 0.
  if (mode & kPlotClassically) {
    if (!surface.select_font(g.label_font)) return false;
    const TextExtent e = surface.text_extent(glyphs ? "x 29x59R" : "AS 29SCO59R");
    layout.label_width = s.inverse_x(e.cx);
    layout.label_height = 0;
    return true;
  }
  if (!surface.select_font(g.label_font)) return false;
  const TextExtent e1 = surface.text_extent(glyphs ? "~" : "MO");
  if (mode & kShowPlanetDegrees) {
    if (!surface.select_font(g.degree_font)) return false;
    const TextExtent e2 = surface.text_extent(glyphs ? "29x59R" : "29SCO59R");
    // The width comes from the degree text alone, while the height adds the glyph line and the
    // degree line.
    layout.label_width = s.inverse_x(e2.cx);
    layout.label_height = s.inverse_y(e1.cy + e2.cy);
    layout.glyph_height = s.inverse_y(e1.cy);
    // The degree font was selected last, so the label font is put back for the caller.
    surface.select_font(g.label_font);
  } else {
    layout.label_width = s.inverse_x(e1.cx + 2);
    layout.label_height = s.inverse_y(e1.cy);
    layout.glyph_height = layout.label_height;
  }
  return true;
}

int angle_sector(int angle) {
  // Angle 100 gives 10 / 10 = 1 in quadrant 1, mirrored to 8, the same sector as angle 80.
  int s = (angle % 90) / 10;
  const int q = angle / 90;
  if (q == 1 || q == 3) s = 9 - s;
  return std::clamp(s, 0, 9);
}

int place_label_stacked(LABEL_LAYOUT& layout, int& angle) {
  const int a = (*layout.separation)[static_cast<std::size_t>(angle_sector(angle))];
  // The added 1 keeps the depth positive, so a recorded inner edge is always inside the label's
  // outer edge.
  const int radial = std::max(std::abs(integer_sine(angle - 90, layout.label_width)) + 1,
                              std::abs(integer_sine(angle, layout.label_height)) + 1);
  const int q = stacked_conflict(layout, angle, a);
  int outer;
  if (q == -1) {
    outer = layout.base_radius;
    record(layout, angle, outer - radial);
  } else if (q - layout.label_width > layout.inner_limit) {
    outer = q;
    record(layout, angle, q - radial);
  } else {
    // No room is left further in, so both sides are probed with the separation of the original
    // angle. A side wins only if its own conflict ends nearer the centre than q and than the other
    // side's: with q 300, qm 280 and qp 290 the label moves to minus and starts at 280.
    const int minus = angle_1_to_360(angle - 2);
    const int plus = angle_1_to_360(angle + 2);
    const int qm = stacked_conflict(layout, minus, a);
    const int qp = stacked_conflict(layout, plus, a);
    if (qm != -1 && qm < q && qp > qm) {
      angle = minus;
      outer = qm;
    } else if (qp != -1 && qp < q && qp < qm) {
      angle = plus;
      outer = qp;
    } else {
      outer = q;
    }
    record(layout, angle, outer - radial);
  }
  // The record holds edges, but the caller gets the anchor, half a label width inside the outer
  // edge.
  return outer - layout.label_width / 2;
}

int place_label_classical(LABEL_LAYOUT& layout, int& angle) {
  if (classical_free(layout, angle)) {
    record(layout, angle, layout.base_radius);
    return layout.base_radius;
  }
  const bool near_zero = angle < 8 || angle > 352;
  static constexpr int kNearZero[] = {2, 4, 6, 8};
  static constexpr int kElsewhere[] = {2, 4, 6};
  const int* steps = near_zero ? kNearZero : kElsewhere;
  const int n = near_zero ? 4 : 3;
  // The nearest offsets come first, plus before minus. With separation 5 and a label at 98, angle
  // 100 fails at 102 and 98 and settles at 104.
  for (int i = 0; i < n; ++i) {
    for (int candidate : {angle_1_to_360(angle + steps[i]), angle_1_to_360(angle - steps[i])}) {
      if (classical_free(layout, candidate)) {
        angle = candidate;
        record(layout, angle, layout.base_radius);
        return layout.base_radius;
      }
    }
  }
  // Nothing was free: the angle stays, the label drops one text length inwards, and it is not
  // recorded.
  return layout.base_radius - layout.label_width;
}

namespace {

using Box = LabelBox;

// A stacked label's glyph (above its anchor) and degree text (below), in logical units.
Box label_box(const LABEL_LAYOUT& l, int angle, int radius) {
  const WheelPoint p = point_on_circle(angle, radius, l.scaling);
  // The extra unit pads each side: a width of 40 gives half 21 and a box 42 wide.
  const int half = l.label_width / 2 + 1;
  return {p.x - half, p.y - l.glyph_height, p.x + half, p.y + (l.label_height - l.glyph_height)};
}

bool box_free(const std::vector<Box>& placed, const Box& b) {
  for (const Box& o : placed)
    if (o.overlaps(b)) return false;
  return true;
}

// A label the stacked placement left over another one moves to the nearest free place: first
// along its own angle inward, then a few degrees aside, down to the layout's floor. Labels that
// already stand free keep their place.
void separate_labels(LABEL_LAYOUT& l, std::array<LABEL_SLOT, kGraphicPositions>& labels,
                     int count) {
  // An unmeasured or classical layout has no usable box, so the labels are left as they are.
  if (l.label_width <= 0 || l.label_height <= 0) return;
  std::vector<Box>& placed = l.boxes;
  if (l.keep_centre_clear)
    placed.push_back({-l.floor_radius, -l.floor_radius, l.floor_radius, l.floor_radius});
  const int top = l.base_radius - l.label_width / 2;
  const int floor = l.floor_radius + l.label_height / 2;
  const int step = std::max(2, l.label_height / 4);
  // The count is the last index, not a number of entries, hence the <= and the separate array
  // bound.
  for (int i = 0; i <= count && i < kGraphicPositions; ++i) {
    LABEL_SLOT& slot = labels[static_cast<std::size_t>(i)];
    if (slot.angle < 0 || slot.radius < 0) continue;
    Box b = label_box(l, slot.angle, slot.radius);
    if (!box_free(placed, b)) {
      bool found = false;
      // Failing a free place, the one that covers the least.
      long least = -1;
      int least_angle = slot.angle, least_radius = slot.radius;
      // k runs to 30, so the search reaches 15 degrees on both sides; at each angle all radii are
      // tried before the next angle.
      for (int k = 0; k <= 30; ++k) {
        // 0, +1, -1, +2, -2, ... degrees aside.
        const int d = (k + 1) / 2 * (k % 2 ? 1 : -1);
        const int angle = angle_1_to_360(slot.angle + d);
        for (int r = top; r >= floor && !found; r -= step) {
          const Box c = label_box(l, angle, r);
          if (!box_free(placed, c)) {
            long covered = 0;
            for (const Box& o : placed)
              if (o.overlaps(c))
                covered +=
                    static_cast<long>(std::min(c.right, o.right) - std::max(c.left, o.left)) *
                    (std::min(c.bottom, o.bottom) - std::max(c.top, o.top));
            // The strict comparison keeps the first of equal candidates, which is the one closest
            // to the original angle and furthest out.
            if (least < 0 || covered < least) {
              least = covered;
              least_angle = angle;
              least_radius = r;
            }
            continue;
          }
          slot.angle = static_cast<std::int16_t>(angle);
          slot.radius = static_cast<std::int16_t>(r);
          b = c;
          found = true;
        }
        if (found) break;
      }
      if (!found && least >= 0) {
        slot.angle = static_cast<std::int16_t>(least_angle);
        slot.radius = static_cast<std::int16_t>(least_radius);
        b = label_box(l, least_angle, least_radius);
      }
    }
    // The final box is added even if it still overlaps, so that later labels avoid it too.
    placed.push_back(b);
  }
}

}  // namespace

std::array<LABEL_SLOT, kGraphicPositions> place_ring_labels(LABEL_LAYOUT& layout,
                                                            const WHEEL_RING& ring,
                                                            bool classical) {
  std::array<LABEL_SLOT, kGraphicPositions> labels = ring.labels;
  // Only the angle records are reset. The boxes are kept, because they may hold another ring's
  // labels to be avoided.
  layout.placed.clear();
  for (int i = 0; i <= ring.body_count && i < kGraphicPositions; ++i) {
    LABEL_SLOT& slot = labels[static_cast<std::size_t>(i)];
    // Absent bodies take no room: they are never drawn.
    if (slot.angle < 0) continue;
    int angle = slot.angle;
    const int radius =
        classical ? place_label_classical(layout, angle) : place_label_stacked(layout, angle);
    slot.angle = static_cast<std::int16_t>(angle);
    slot.radius = static_cast<std::int16_t>(std::clamp(radius, -32768, 32767));
  }
  if (!classical) separate_labels(layout, labels, ring.body_count);
  return labels;
}

// Angles 91 to 269 are turned by half a circle and start one label width nearer the centre. Angle
// 30 gives 3300 tenths, angle 150 gives 300 and angle 200 gives 3400.
ClassicalText classical_text_placement(int angle, int radius, int label_width) {
  ClassicalText t;
  if (angle < 91 || angle > 269) {
    t.radius = radius;
    t.escapement = (360 - angle) * 10;
  } else {
    t.radius = radius - label_width;
    t.escapement = (angle < 180 ? 180 - angle : 540 - angle) * 10;
  }
  return t;
}

}  // namespace velmo::graphics
