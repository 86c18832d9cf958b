// Ring preparation and degree texts.
#include "app/graphics/wheel_ring.h"

#include <gtest/gtest.h>

#include "app/graphics/graphics_options.h"
#include "app/graphics/wheel_trig.h"

namespace velmo::graphics {
namespace {

// Pins down what ring preparation stores for drawing: a drawing angle and a degree text for a body
// or house cusp. Positions are minutes of arc, 21600 to the circle and 1800 to a sign, and a minus
// marks a retrograde body, not a place before 0 Aries. Several tests start from positions filled
// with kAbsent here, set a few, call prepare_ring and read the labels and houses back. Preparing
// the same ring twice shows what is kept and what is rebuilt.
Positions absent_positions() {
  Positions p;
  p.fill(kAbsent);
  return p;
}

TEST(DegreeText, TextAndGlyphForms) {
  // Taurus is sign 1 and starts at 1800, so 5 degrees 13 minutes into it is 2113.
  const int taurus_5_13 = 1800 + 5 * 60 + 13;
  EXPECT_EQ(degree_text(taurus_5_13, false), "05TAU13");
  EXPECT_EQ(degree_text(-taurus_5_13, false), "05TAU13R");
  EXPECT_EQ(degree_text(taurus_5_13, true), std::string("05") + sign_glyph(1) + "13");
  EXPECT_EQ(degree_text(0, false), "00ARI00");
  EXPECT_EQ(degree_text(21599, false), "29PIS59");
  // The magnitude is read first: 2 minutes of Aries, retrograde, and not 21598 minutes.
  EXPECT_EQ(degree_text(-2, false), "00ARI02R");
  // Values outside the circle stay readable instead of indexing past the sign table.
  EXPECT_EQ(degree_text(30000, false), degree_text(30000 - 21600, false));
  EXPECT_EQ(degree_text(-32768, false).back(), 'R');
}

TEST(PrepareRing, AnglesTextsAndAbsentBodies) {
  WHEEL_RING ring;
  Positions p = absent_positions();
  const int asc = 7758;
  p[0] = static_cast<std::int16_t>(asc);
  p[1] = static_cast<std::int16_t>(asc - 5400);      // 90 degrees before: the top
  // The magnitude is 18558, and 7758 - 18558 = -10800 wraps to half a circle, so the angle is 180.
  p[3] = static_cast<std::int16_t>(-(asc + 10800));  // retrograde, opposite the Ascendant
  Cusps cusps{};
  // An absent first cusp stands for a chart without houses, which gives the house_count of 0
  // below.
  cusps[0] = kAbsent;
  prepare_ring(ring, p, 17, cusps, 0, asc);
  EXPECT_EQ(ring.labels[0].angle, 0);
  EXPECT_EQ(ring.labels[1].angle, 90);
  EXPECT_EQ(ring.labels[3].angle, 180);
  EXPECT_EQ(ring.labels[3].text.back(), 'R');
  EXPECT_EQ(ring.labels[2].angle, -1);  // absent
  EXPECT_TRUE(ring.labels[2].text.empty());
  EXPECT_EQ(ring.labels[18].angle, -1);  // beyond the body count
  EXPECT_EQ(ring.house_count, 0);
}

TEST(PrepareRing, ShiftMovesBodiesButNotAnglesOrHouses) {
  Positions p = absent_positions();
  p[0] = 0;
  p[1] = 600;  // 10 Aries
  p[13] = 16200;
  p[14] = 5400;
  Cusps cusps{};
  for (int k = 0; k < 12; ++k)
    cusps[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(k * 1800);
  WHEEL_RING ring;
  prepare_ring(ring, p, 15, cusps, 0, 0);
  const int sun_before = ring.labels[1].angle;
  const int mc_before = ring.labels[13].angle;
  const int cusp_before = ring.houses[3].angle;
  ring.shift = 120;  // two degrees
  // The arguments repeat the first call and nothing is forced, so this rebuilds only because a
  // changed shift counts as a change.
  prepare_ring(ring, p, 15, cusps, 0, 0);
  EXPECT_EQ(ring.labels[0].angle, 0);
  EXPECT_EQ(ring.labels[13].angle, mc_before);
  EXPECT_EQ(ring.houses[3].angle, cusp_before);
  // 10 Aries against a reference of 0 lies at 350, and the shift of 120 minutes takes it to 352.
  EXPECT_EQ(ring.labels[1].angle, sun_before + 2);
  EXPECT_EQ(ring.labels[0].text, "02ARI00");  // the angles' texts show position + shift
}

TEST(PrepareRing, HouseMiddlesAcrossZeroAries) {
  Cusps cusps{};
  // Unequal houses; house 12 runs from 330 to 10 degrees over 0 Aries.
  const int c[12] = {600, 2400, 4800, 7200, 9600, 12000, 13200, 15600, 16800, 18000, 19000, 19800};
  for (int k = 0; k < 12; ++k) cusps[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(c[k]);
  WHEEL_RING ring;
  prepare_ring(ring, absent_positions(), 15, cusps, kUseGlyphs, 600);
  EXPECT_EQ(ring.house_count, 12);
  EXPECT_EQ(ring.houses[0].middle_angle, drawing_angle(1500, 600));    // 10..40 degrees
  // The end cusp counts as 600 + 21600 = 22200, so the middle is 21000. A plain average of 19800
  // and 600 would give 10200, on the opposite side of the wheel.
  EXPECT_EQ(ring.houses[11].middle_angle, drawing_angle(21000, 600));  // 330..10: 350 degrees
  EXPECT_EQ(ring.houses[11].angle, drawing_angle(19800, 600));
  EXPECT_EQ(ring.houses[0].text, std::string("10") + sign_glyph(0) + "00");
}

TEST(PrepareRing, SkippedWhenNothingChangedUnlessForced) {
  Positions p = absent_positions();
  p[1] = 100;
  Cusps cusps{};
  cusps[0] = kAbsent;
  WHEEL_RING ring;
  prepare_ring(ring, p, 15, cusps, 0, 0);
  // A marker that preparation would overwrite: if it survives the next call, the ring was left
  // alone.
  ring.labels[1].text = "changed";
  prepare_ring(ring, p, 15, cusps, 0, 0);
  EXPECT_EQ(ring.labels[1].text, "changed");
  prepare_ring(ring, p, 15, cusps, 0, 0, true);
  EXPECT_EQ(ring.labels[1].text, "01ARI40");
  // A different option flag is enough to rebuild the texts without force, since the sign's form
  // depends on it.
  prepare_ring(ring, p, 15, cusps, kUseGlyphs, 0);
  EXPECT_EQ(ring.labels[1].text, std::string("01") + sign_glyph(0) + "40");
}

TEST(PrepareRing, OutOfRangeCountsAndPositionsStayInside) {
  Positions p;
  p.fill(32767);
  p[5] = -32768;
  Cusps cusps{};
  cusps.fill(30000);
  WHEEL_RING ring;
  prepare_ring(ring, p, 500, cusps, 0, -5000);
  // The count is limited to 29 at the top and, further down, to -1 for a negative one.
  EXPECT_EQ(ring.body_count, 29);
  for (const LABEL_SLOT& s : ring.labels) {
    EXPECT_GE(s.angle, 0);
    EXPECT_LE(s.angle, 360);
    EXPECT_LE(s.text.size(), 15u);
  }
  for (const LABEL_SLOT& s : ring.houses) {
    EXPECT_GE(s.middle_angle, 0);
    EXPECT_LE(s.middle_angle, 360);
  }
  WHEEL_RING none;
  prepare_ring(none, p, -7, cusps, 0, 0);
  EXPECT_EQ(none.body_count, -1);
  EXPECT_EQ(none.labels[0].angle, -1);
}

TEST(AspectLines, AnglesAgainstTheRingsReference) {
  WHEEL_RING ring;
  // The reference is set by hand because load_aspect_lines takes it from the ring; no prepare_ring
  // call is needed.
  ring.reference = 5400;
  const GRAPHIC_ASPECT a[] = {{-5400, 0, 3}, {5400, 10800, 0}};
  load_aspect_lines(ring, a);
  ASSERT_EQ(ring.aspect_lines.size(), 2u);
  // The magnitude of -5400 equals the reference, giving 0; position 0 lies 5400 minutes before it,
  // giving 90.
  EXPECT_EQ(ring.aspect_lines[0].first_angle, 0);
  EXPECT_EQ(ring.aspect_lines[0].second_angle, 90);
  EXPECT_EQ(ring.aspect_lines[0].aspect, 3);
  EXPECT_TRUE(is_hard_aspect(3));
  EXPECT_TRUE(is_hard_aspect(-1));
  EXPECT_TRUE(is_hard_aspect(7));
  EXPECT_FALSE(is_hard_aspect(1));
  EXPECT_FALSE(is_hard_aspect(2));
}

}  // namespace
}  // namespace velmo::graphics
