// Summary tallies and the oriental planet.
#include "app/chart/chart_summary.h"

#include <gtest/gtest.h>

#include "app/chart/body_fields.h"

namespace velmo::chart {
namespace {

// Sun..Pluto and the North Node at the given signs and houses.
ChartBodies chart_with(const std::array<int, 11>& signs, const std::array<int, 11>& houses) {
  ChartBodies b;
  for (int i = 0; i < 11; ++i) {
    AS_INF& body = b[kSun + i];
    body.longitude = static_cast<std::int16_t>(signs[static_cast<std::size_t>(i)] * 1800 + 900);
    set_position_fields(body);
    body.house = static_cast<std::int16_t>(houses[static_cast<std::size_t>(i)]);
  }
  return b;
}

TEST(ChartSummary, TalliesOverTheirRanges) {
  //                        Su Mo Me Ve Ma Ju Sa Ur Ne Pl NN
  const std::array<int, 11> signs = {0, 0, 1, 2, 3, 4, 5, 7, 8, 11, 6};
  const std::array<int, 11> houses = {10, 1, 3, 4, 9, 7, 12, 0, 13, 6, 11};
  ChartBodies b = chart_with(signs, houses);
  b.append_aspect(kAscendant, {3, kSun, 1});
  b.append_aspect(kSun, {0, kMoon, 2});
  b.append_aspect(kSun, {0, kVenus, 2});
  b.append_aspect(kNeptune, {8, kPluto, 0});
  b.append_aspect(kPluto, {4, kSun, 0});  // Pluto's list is not counted
  const CHART_SUMMARY s = summarize_chart(b, true);

  // Houses 10, 1, 3, 12, house 0, house 13 (as 0): eastern; 4, 9, 7, 6: western.
  EXPECT_EQ(s.hemisphere, (std::array<std::int16_t, 4>{6, 4, 4, 6}));
  // Odd-numbered signs (Taurus, Cancer, Virgo, Scorpio, Pisces) first.
  EXPECT_EQ(s.polarity, (std::array<std::int16_t, 2>{5, 5}));
  // Fire: Aries x2, Leo, Sagittarius; water: Cancer, Scorpio, Pisces; earth: Taurus, Virgo; air:
  // Gemini.
  EXPECT_EQ(s.elements, (std::array<std::int16_t, 4>{4, 3, 2, 1}));
  EXPECT_EQ(s.qualities, (std::array<std::int16_t, 3>{3, 3, 4}));
  // Sun..North Node with houses 1..12: angular 10, 1, 4, 7; succedent 11; cadent 3, 9, 12, 6.
  EXPECT_EQ(s.house_kinds, (std::array<std::int16_t, 3>{4, 1, 4}));
  // 1-5-9: 1, 9; 2-6-10: 10, 6; 3-7-11: 3, 7; 4-8-12: 4, 12.
  EXPECT_EQ(s.house_groups, (std::array<std::int16_t, 4>{2, 2, 2, 2}));
  EXPECT_EQ(s.per_sign, (std::array<std::int16_t, 12>{2, 1, 1, 1, 1, 1, 0, 1, 1, 0, 0, 1}));
  EXPECT_EQ(s.per_house[0], 2);
  EXPECT_EQ(s.per_house[10], 1);
  EXPECT_EQ(s.per_house[11], 0);  // the North Node is not among Sun..Pluto
  EXPECT_EQ(s.per_aspect, (std::array<std::int16_t, 13>{2, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0}));

  const CHART_SUMMARY no_houses = summarize_chart(b, false);
  EXPECT_EQ(no_houses.hemisphere, (std::array<std::int16_t, 4>{}));
  EXPECT_EQ(no_houses.house_kinds, (std::array<std::int16_t, 3>{}));
  EXPECT_EQ(no_houses.per_house, (std::array<std::int16_t, 13>{}));
  EXPECT_EQ(no_houses.oriental_planet, 0);
  EXPECT_EQ(no_houses.elements, s.elements);
}

struct OrientalCase {
  const char* what;
  int sun;
  std::array<int, 9> planets;  // Moon..Pluto
  int expected;
};

class OrientalPlanet : public ::testing::TestWithParam<OrientalCase> {};

TEST_P(OrientalPlanet, RisesJustBeforeTheSun) {
  const auto& c = GetParam();
  ChartBodies b;
  b[kSun].longitude = static_cast<std::int16_t>(c.sun);
  for (int i = 0; i < 9; ++i)
    b[kMoon + i].longitude = static_cast<std::int16_t>(c.planets[static_cast<std::size_t>(i)]);
  EXPECT_EQ(oriental_planet(b), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OrientalPlanet,
    ::testing::Values(OrientalCase{"greatest below the Sun",
                                   10000,
                                   {500, 9000, 12000, 9500, 20000, 300, 11000, 100, 200},
                                   kMars},
                      OrientalCase{"none below: greatest above",
                                   100,
                                   {500, 9000, 12000, 9500, 20000, 300, 11000, 150, 200},
                                   kJupiter},
                      OrientalCase{"a tie keeps the lower index",
                                   10000,
                                   {9500, 9000, 9500, 100, 200, 300, 400, 500, 600},
                                   kMoon},
                      OrientalCase{"one at the Sun's longitude is neither",
                                   10000,
                                   {10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000},
                                   0}));

}  // namespace
}  // namespace velmo::chart
