// Summary tallies of a chart.
#include "app/chart/chart_summary.h"

namespace velmo::chart {
namespace {

// Element index of a sign: fire, water, earth, air.
int element_of(int sign) {
  // The signs run fire, earth, air, water, so sign 1 gives index 2 and sign 3 gives index 1. The
  // argument must be 0..11, which sign_of ensures.
  static constexpr int kElement[12] = {0, 2, 3, 1, 0, 2, 3, 1, 0, 2, 3, 1};
  return kElement[sign];
}

// Keeps a stored sign of 0..11; otherwise derives it from the longitude in minutes, 21600 to the
// circle and 1800 to a sign. The second modulo lifts negatives: -100 becomes 21500, which is sign
// 11.
int sign_of(const AS_INF& b) {
  int s = b.sign;
  return s >= 0 && s < 12 ? s : ((b.longitude % 21600 + 21600) % 21600) / 1800;
}

// Houses outside 1..12 count as house 0 where house 0 is counted.
int house_or_zero(const AS_INF& b) {
  return b.house >= 1 && b.house <= 12 ? b.house : 0;
}

void bump(std::int16_t& count) {
  count = static_cast<std::int16_t>(count + 1);
}

}  // namespace

// Index 0 can mean "none found" because candidates start at the Moon. A body exactly at the Sun's
// longitude joins neither group. Falling back to `above` wraps past zero: with the Sun at 100, a
// body at 21000 beats one at 500.
int oriental_planet(const ChartBodies& bodies) {
  const int sun = bodies[kSun].longitude;
  int below = 0, above = 0;
  for (int b = kMoon; b <= kPluto; ++b) {
    const int lon = bodies[b].longitude;
    if (lon < sun) {
      if (below == 0 || lon > bodies[below].longitude) below = b;
    } else if (lon > sun) {
      if (above == 0 || lon > bodies[above].longitude) above = b;
    }
  }
  return below != 0 ? below : above;
}

CHART_SUMMARY summarize_chart(const ChartBodies& bodies, bool with_houses) {
  CHART_SUMMARY s;
  for (int b = kSun; b <= kPluto; ++b) {
    const AS_INF& body = bodies[b];
    const int sign = sign_of(body);
    bump(s.polarity[sign % 2 == 0 ? 1 : 0]);
    bump(s.elements[static_cast<std::size_t>(element_of(sign))]);
    bump(s.qualities[static_cast<std::size_t>(sign % 3)]);
    bump(s.per_sign[static_cast<std::size_t>(sign)]);
    if (!with_houses) continue;
    const int house = house_or_zero(body);
    // House 0 counts as eastern here and, being below 7, goes to hemisphere entry 3 in the next
    // step.
    const bool eastern = house == 0 || house >= 10 || house <= 3;
    bump(s.hemisphere[eastern ? 0 : 1]);
    bump(s.hemisphere[house >= 7 ? 2 : 3]);
    bump(s.per_house[static_cast<std::size_t>(house)]);
    if (house != 0) bump(s.house_groups[static_cast<std::size_t>((house - 1) % 4)]);
  }
  if (with_houses) {
    // House kinds run on through the North Node, unlike the tallies above; houses 1, 4, 7 and 10
    // share entry 0.
    for (int b = kSun; b <= kNorthNode; ++b) {
      const int house = house_or_zero(bodies[b]);
      if (house != 0) bump(s.house_kinds[static_cast<std::size_t>((house - 1) % 3)]);
    }
    s.oriental_planet = static_cast<std::int16_t>(oriental_planet(bodies));
  }
  for (int b = kAscendant; b <= kNeptune; ++b)
    for (const ASPECT_ENTRY& e : bodies.aspects(b))
      if (e.aspect >= 0 && e.aspect < 13) bump(s.per_aspect[static_cast<std::size_t>(e.aspect)]);
  return s;
}

}  // namespace velmo::chart
