// Derived fields of a body: houses with their 60' lead, near-cusp, border signs, miscellaneous
// flags, intercepted signs and the sidereal conversion.
#include "app/chart/body_fields.h"

#include <gtest/gtest.h>

namespace velmo::chart {
namespace {

// Unequal houses with the first house spanning 0 Aries.
constexpr CuspTable kCusps = {19800, 21000, 1200,  3000,  4800,  7000, 9000,
                              10200, 12000, 13800, 15600, 17800, 19800};

struct HouseCase {
  int longitude;
  int house;
  int near_cusp;
};

class HouseOf : public ::testing::TestWithParam<HouseCase> {};

TEST_P(HouseOf, EachHouseStartsOneDegreeBeforeItsCusp) {
  const auto& c = GetParam();
  AS_INF body{};
  body.longitude = static_cast<std::int16_t>(c.longitude);
  place_in_houses(body, kCusps);
  EXPECT_EQ(body.house, c.house) << "longitude " << c.longitude;
  EXPECT_EQ(body.near_cusp, c.near_cusp) << "longitude " << c.longitude;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HouseOf,
    ::testing::Values(HouseCase{7000 - 30, 5, 1},  // 30' before the fifth cusp
                      HouseCase{7000 - 60, 4, 0},  // exactly 60' before: still the fourth
                      HouseCase{7000 - 59, 5, 1},
                      HouseCase{7000 + 80, 5, 1},  // 80' after the cusp is near it
                      HouseCase{7000 + 81, 5, 0},
                      HouseCase{21000 - 60, 12, 0},  // house 12 is tested first
                      HouseCase{21000 - 59, 1, 1},   // house 1 spans 0 Aries
                      HouseCase{0, 1, 0}, HouseCase{1140, 1, 0}, HouseCase{1141, 2, 1},
                      HouseCase{21599, 1, 0}, HouseCase{19740, 11, 0}, HouseCase{19741, 12, 1}));

TEST(HouseOf, NearCuspMeasuresAcrossZeroAries) {
  constexpr CuspTable cusps = {19800, 30,    1200,  3000,  4800,  7000, 9000,
                               10200, 12000, 13800, 15600, 17800, 19800};
  EXPECT_EQ(near_cusp_of(21560, 1, cusps), 1);  // 70' before the first cusp, over 0 Aries
  EXPECT_EQ(near_cusp_of(21540, 1, cusps), 0);
  EXPECT_EQ(near_cusp_of(100, 0, cusps), 0);  // house 0 has no cusp
}

TEST(HouseOf, ATableWithAGapGivesHouseZero) {
  CuspTable cusps{};
  for (int i = 1; i <= 12; ++i)
    cusps[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i * 100);
  cusps[0] = 0;  // not a copy of cusp 12: nothing covers the rest of the circle
  EXPECT_EQ(house_of(5000, cusps), 0);
  EXPECT_EQ(house_of(100, cusps), 1);
}

struct PositionCase {
  int longitude;
  int sign, degree, minute, border_sign, misc_flags;
};

class PositionFields : public ::testing::TestWithParam<PositionCase> {};

TEST_P(PositionFields, FollowFromTheLongitude) {
  const auto& c = GetParam();
  AS_INF body{};
  body.longitude = static_cast<std::int16_t>(c.longitude);
  set_position_fields(body);
  EXPECT_EQ(body.sign, c.sign);
  EXPECT_EQ(body.degree, c.degree);
  EXPECT_EQ(body.minute, c.minute);
  EXPECT_EQ(body.border_sign, c.border_sign) << "longitude " << c.longitude;
  EXPECT_EQ(misc_flags_of(body), c.misc_flags) << "longitude " << c.longitude;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PositionFields,
    ::testing::Values(PositionCase{0, 0, 0, 0, 11, 1 + 4},    // 0 Aries: critical, decanate 1
                      PositionCase{10, 0, 0, 10, 11, 1 + 4},  // 0 10' Aries borders Pisces
                      PositionCase{4 * 1800 + 150, 4, 2, 30, 3, 1},   // 2 30' Leo borders Cancer
                      PositionCase{4 * 1800 + 151, 4, 2, 31, -1, 1},  // 2 31' Leo does not
                      PositionCase{4 * 1800 + 600, 4, 10, 0, -1, 2},  // 10 Leo
                      PositionCase{4 * 1800 + 29 * 60, 4, 29, 0, 5, 3 + 8},  // 29 Leo borders Virgo
                      PositionCase{21599, 11, 29, 59, 0, 3 + 8},  // 29 59' Pisces borders Aries
                      PositionCase{3 * 1800 + 13 * 60, 3, 13, 0, -1, 2 + 4},    // cardinal 13
                      PositionCase{3 * 1800 + 26 * 60, 3, 26, 0, -1, 3 + 4},    // cardinal 26
                      PositionCase{1 * 1800 + 9 * 60, 1, 9, 0, -1, 1 + 4},      // fixed 9
                      PositionCase{7 * 1800 + 21 * 60, 7, 21, 0, -1, 3 + 4},    // fixed 21
                      PositionCase{2 * 1800 + 4 * 60, 2, 4, 0, -1, 1 + 4},      // mutable 4
                      PositionCase{11 * 1800 + 17 * 60, 11, 17, 0, -1, 2 + 4},  // mutable 17
                      PositionCase{2 * 1800 + 13 * 60, 2, 13, 0, -1,
                                   2},                          // 13 is critical only when cardinal
                      PositionCase{21600, 0, 0, 0, 11, 1 + 4},  // one circle is brought back
                      PositionCase{-60, 11, 29, 0, 0, 3 + 8}));

TEST(InterceptedSigns, SignsWithoutACuspAreIntercepted) {
  // Cusps in Aries, Taurus, Gemini, Gemini, Cancer, Leo, Libra, Sagittarius, Sagittarius,
  // Capricorn, Aquarius and (twelfth) Aquarius: Virgo, Scorpio and Pisces hold none.
  const CuspTable cusps = {19000, 100,   1900,  3700,  4000,  5500, 7300,
                           11000, 14500, 15000, 16300, 18200, 19000};
  auto flags = intercepted_signs(cusps, 2);
  const std::array<std::int16_t, 12> expected = {0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1};
  EXPECT_EQ(flags, expected);
  EXPECT_EQ(intercepted_signs(cusps, kEqualHouse), (std::array<std::int16_t, 12>{}));
}

TEST(InterceptedSigns, ASignHoldingOnlyTheTwelfthCuspIsNotIntercepted) {
  CuspTable cusps{};
  for (int i = 1; i <= 11; ++i)
    cusps[static_cast<std::size_t>(i)] = static_cast<std::int16_t>((i - 1) * 1800 + 100);
  cusps[12] = 11 * 1800 + 100;  // the only cusp in Pisces
  cusps[0] = cusps[12];
  EXPECT_EQ(intercepted_signs(cusps, 1)[11], 0);
}

TEST(Sidereal, AyanamsaAndConversion) {
  EXPECT_EQ(ayanamsa(1990), 1474);  // (1990 - 221) * 50 / 60
  EXPECT_EQ(ayanamsa(221), 0);
  EXPECT_EQ(ayanamsa(2100), 1565);
  EXPECT_EQ(to_sidereal(5000, 1990), 5000 - 1474);
  EXPECT_EQ(to_sidereal(1000, 1990), 21600 + 1000 - 1474);  // brought into the circle
  EXPECT_EQ(to_sidereal(0, 221), 0);
}

TEST(BodyFields, OptionBitsDecideWhatIsSet) {
  const std::array<std::int16_t, 12> intercepted = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
  AS_INF body{};
  body.longitude = 5 * 1800 + 1474 + 600;  // 10 Virgo tropical
  set_body_fields(body, 0, 1990, kCusps, intercepted);
  EXPECT_EQ(body.house, 0);  // houses off
  EXPECT_EQ(body.misc_flags, 0);
  EXPECT_EQ(body.sign, 6);
  EXPECT_EQ(body.intercepted, 0);

  AS_INF sidereal{};
  sidereal.longitude = 5 * 1800 + 1474 + 600;
  set_body_fields(sidereal, kOptSidereal | kOptHouses | kOptMiscInfo, 1990, kCusps, intercepted);
  EXPECT_EQ(sidereal.longitude, 5 * 1800 + 600);
  EXPECT_EQ(sidereal.sign, 5);
  EXPECT_EQ(sidereal.degree, 10);
  EXPECT_EQ(sidereal.misc_flags, 2);
  EXPECT_EQ(sidereal.house, 6);
  EXPECT_EQ(sidereal.intercepted, 1);
}

}  // namespace
}  // namespace velmo::chart
