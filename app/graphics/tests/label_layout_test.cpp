// Stacked and classical label placement.
#include "app/graphics/label_layout.h"

#include <gtest/gtest.h>

namespace velmo::graphics {
namespace {

LABEL_LAYOUT stacked(int base, int inner_limit, int width, int height) {
  LABEL_LAYOUT l;
  l.base_radius = base;
  l.inner_limit = inner_limit;
  l.separation = &kFirstRingSeparation;
  l.label_width = width;
  l.label_height = height;
  return l;
}

TEST(LabelSector, MirroredInSecondAndFourthQuadrant) {
  EXPECT_EQ(angle_sector(45), 4);
  EXPECT_EQ(angle_sector(5), 0);
  EXPECT_EQ(angle_sector(95), 9);
  EXPECT_EQ(angle_sector(179), 1);
  EXPECT_EQ(angle_sector(185), 0);
  EXPECT_EQ(angle_sector(275), 9);
  EXPECT_EQ(angle_sector(360), 0);
  EXPECT_EQ(kFirstRingSeparation[4], 6);
}

TEST(StackedPlacement, ThreeDegreesApartStackSevenDoNot) {
  // Sector 4 near 45 degrees: separation 6.
  LABEL_LAYOUT l = stacked(400, 100, 20, 20);
  int a = 45;
  const int r1 = place_label_stacked(l, a);
  EXPECT_EQ(r1, 400 - 10);  // outer edge at the base, anchored half a width inside
  int b = 48;
  const int r2 = place_label_stacked(l, b);
  EXPECT_EQ(b, 48);
  EXPECT_LT(r2, r1);  // stacked below the first
  EXPECT_EQ(r2, l.placed[0].inner_edge - 10);

  LABEL_LAYOUT m = stacked(400, 100, 20, 20);
  a = 45;
  place_label_stacked(m, a);
  b = 52;
  EXPECT_EQ(place_label_stacked(m, b), 390);
  EXPECT_EQ(b, 52);
}

TEST(StackedPlacement, RadialSizeFollowsTheAngle) {
  // At 0 degrees the label's width lies along the radius, at 90 its height.
  LABEL_LAYOUT l = stacked(400, 0, 30, 10);
  int a = 0;
  place_label_stacked(l, a);
  EXPECT_EQ(l.placed[0].inner_edge, 400 - 31);
  int b = 90;
  place_label_stacked(l, b);
  EXPECT_EQ(l.placed[1].inner_edge, 400 - 11);
}

TEST(StackedPlacement, NoRoomJoinsADeeperNeighbourOnly) {
  // The inner limit leaves room for one label only.
  LABEL_LAYOUT l = stacked(400, 350, 20, 20);
  // A stack at 40 that already reaches deep, one at 44 that does not.
  l.placed = {{40, 300}, {44, 380}};
  int a = 44;  // conflicts with both; last conflicting in order is 44 (q = 380); 380-20 > 350
  int r = place_label_stacked(l, a);
  EXPECT_EQ(a, 44);
  EXPECT_EQ(r, 380 - 10);

  LABEL_LAYOUT m = stacked(400, 365, 20, 20);
  m.placed = {{44, 380}, {38, 300}};
  a = 44;  // q = 380, no room (360 < 365); at 42 the last conflict is 38 (300), at 46 it is 44
  r = place_label_stacked(m, a);
  EXPECT_EQ(a, 42);
  EXPECT_EQ(r, 300 - 10);

  LABEL_LAYOUT n = stacked(400, 365, 20, 20);
  n.placed = {{44, 380}};
  a = 44;  // the neighbours reach no deeper: it stays below the limit
  r = place_label_stacked(n, a);
  EXPECT_EQ(a, 44);
  EXPECT_EQ(r, 380 - 10);
}

TEST(ClassicalPlacement, NudgesSidewaysOrFallsInside) {
  LABEL_LAYOUT l;
  l.base_radius = 300;
  l.fixed_separation = 5;
  l.label_width = 60;
  int a = 100;
  EXPECT_EQ(place_label_classical(l, a), 300);
  int b = 102;  // conflicts: tries 104 (conflict), 100 (conflict), 106 (free)
  EXPECT_EQ(place_label_classical(l, b), 300);
  EXPECT_EQ(b, 106);
  // Near 0 the search goes further out (up to 8 degrees).
  LABEL_LAYOUT z;
  z.base_radius = 300;
  z.fixed_separation = 5;
  z.label_width = 60;
  z.placed = {{2, 300}, {357, 300}};
  int c = 2;  // 4, 360, 6 and 358 conflict; 8 is free
  EXPECT_EQ(place_label_classical(z, c), 300);
  EXPECT_EQ(c, 8);
  // No free angle: inside the base by a label width, not recorded.
  LABEL_LAYOUT full;
  full.base_radius = 300;
  full.fixed_separation = 8;
  full.label_width = 60;
  for (int x = 80; x <= 120; x += 4) full.placed.push_back({x, 300});
  const std::size_t before = full.placed.size();
  int d = 100;
  EXPECT_EQ(place_label_classical(full, d), 240);
  EXPECT_EQ(d, 100);
  EXPECT_EQ(full.placed.size(), before);
}

TEST(ClassicalPlacement, TextReadsLeftToRight) {
  struct Case {
    int angle, radius, escapement;
  } cases[] = {
      {0, 300, 3600},  {45, 300, 3150},  {90, 300, 2700},  {91, 240, 890},
      {135, 240, 450}, {180, 240, 3600}, {269, 240, 2710}, {270, 300, 900},
  };
  for (const Case& c : cases) {
    const ClassicalText t = classical_text_placement(c.angle, 300, 60);
    EXPECT_EQ(t.radius, c.radius) << c.angle;
    EXPECT_EQ(t.escapement, c.escapement) << c.angle;
  }
}

TEST(PlaceRingLabels, AbsentBodiesTakeNoRoomAndRingKeepsItsAngles) {
  WHEEL_RING ring;
  ring.body_count = 3;
  ring.labels[0].angle = 45;
  ring.labels[1].angle = -1;  // absent
  ring.labels[2].angle = 47;
  ring.labels[3].angle = 200;
  LABEL_LAYOUT l = stacked(400, 100, 20, 20);
  const auto placed = place_ring_labels(l, ring, false);
  EXPECT_EQ(l.placed.size(), 3u);
  EXPECT_EQ(placed[1].radius, -1);
  EXPECT_LT(placed[2].radius, placed[0].radius);
  EXPECT_EQ(ring.labels[2].radius, -1);  // the ring itself is untouched
}

}  // namespace
}  // namespace velmo::graphics
