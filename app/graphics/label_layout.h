// Keeping body labels apart: the stacked layout (labels that would touch move inwards, one below
// the other) and the classical one (labels written along the radius, nudged sideways).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "app/graphics/surface.h"
#include "app/graphics/wheel_geometry.h"
#include "app/graphics/wheel_ring.h"

namespace velmo::graphics {

// Minimum separations in degrees by angle sector (stacked layout).
extern const std::array<int, 10> kFirstRingSeparation;
extern const std::array<int, 10> kSecondRingSeparation;

struct PlacedLabel {
  int angle = 0;
  int inner_edge = 0;
};

// A placed label's box in logical units around the wheel centre.
struct LabelBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool overlaps(const LabelBox& o) const {
    return std::min(right, o.right) > std::max(left, o.left) &&
           std::min(bottom, o.bottom) > std::max(top, o.top);
  }
};

struct LABEL_LAYOUT {
  int base_radius = 0;
  int inner_limit = 0;
  const std::array<int, 10>* separation = &kFirstRingSeparation;
  int fixed_separation = 5;
  bool refuse = false;
  int label_width = 0;
  int label_height = 0;
  int glyph_height = 0;  // the glyph's part of label_height (stacked labels)
  // The smallest radius a label may be moved in to when it would cover another one, and the
  // surface scaling the boxes are measured in.
  int floor_radius = 0;
  bool keep_centre_clear = false;
  // Boxes labels must keep off (the outer ring's labels, for the inner ring); the boxes of this
  // ring's labels are added as they are placed.
  std::vector<LabelBox> boxes;
  SurfaceScaling scaling;
  std::vector<PlacedLabel> placed;  // at most 30
};

// The layout of the first ring (second_ring false) or of the inner ring of a two-ring chart.
LABEL_LAYOUT make_label_layout(const WHEEL_GEOMETRY& g, bool second_ring, bool two_rings,
                               bool classical);

// Measures the label box on the surface with the label font (and, for planet degrees, the
// degree font); leaves the label font selected. False when a font could not be made.
bool measure_labels(LABEL_LAYOUT& layout, Surface& surface, const WHEEL_GEOMETRY& g,
                    std::uint16_t drawing_mode);

// Sector of a drawing angle: (A mod 90) div 10, mirrored in the second and fourth quadrants.
int angle_sector(int angle);

// Stacked placement: returns the radius the label is anchored at; angle may move by 2 degrees.
int place_label_stacked(LABEL_LAYOUT& layout, int& angle);
// Classical placement: returns the radius where the label's text is anchored; angle may move.
int place_label_classical(LABEL_LAYOUT& layout, int& angle);

// Places every present label of the ring in body order: a copy of the ring's labels with each
// radius filled in and each angle as placement moved it (the ring itself keeps its angles, so
// that every paint starts from the prepared ones).
std::array<LABEL_SLOT, kGraphicPositions> place_ring_labels(LABEL_LAYOUT& layout,
                                                            const WHEEL_RING& ring, bool classical);

// Where a classical label's text starts and its escapement (tenths of a degree), so that every
// label reads from left to right.
struct ClassicalText {
  int radius = 0;
  int escapement = 0;
};
ClassicalText classical_text_placement(int angle, int radius, int label_width);

}  // namespace velmo::graphics
