// The house-system table: names in list order, the command line's names, and the engine call.
#include "app/chart/house_systems.h"

#include <gtest/gtest.h>

#include <array>

namespace velmo::chart {
namespace {

// Checks the house-system table by position, name and typed text, then runs the engine for each
// number and compares the cusps. The engine keeps its working values between calls, so cusps_of
// sets up the obliquity, the Medium Coeli and the Ascendant in that order before it runs a system
// and reads the cusps back.
TEST(HouseSystems, NamesInListOrder) {
  struct Row {
    const char* name;
    // Differs from name only for number 5, where the table's own name is spelled Regiomantanus.
    const char* common;
  } rows[] = {{"Equal House", "Equal House"}, {"Koch", "Koch"},
              {"Placidus", "Placidus"},       {"M House", "M House"},
              {"Campanus", "Campanus"},       {"Regiomantanus", "Regiomontanus"},
              {"Morinus", "Morinus"}};
  ASSERT_EQ(house_systems().size(), std::size(rows));
  for (int i = 0; i < kHouseSystemCount; ++i) {
    EXPECT_EQ(house_systems()[static_cast<std::size_t>(i)].number, i);
    EXPECT_STREQ(house_system_name(i), rows[i].name);
    EXPECT_STREQ(house_system(i)->common_name, rows[i].common);
  }
  EXPECT_STREQ(house_system_name(-1), "");
  EXPECT_STREQ(house_system_name(7), "");
  // An unknown number gives a null row here but an empty string from house_system_name, so only
  // callers of house_system have to test for null.
  EXPECT_EQ(house_system(7), nullptr);
}

TEST(HouseSystems, CommandLineNames) {
  struct Case {
    const char* text;
    // Empty for text that names no system. Case and hyphens do not matter, but a part of a name
    // such as "placid" is not enough.
    std::optional<int> number;
  } cases[] = {{"equal", 0},
               {"Equal-House", 0},
               {"KOCH", 1},
               {"placidus", 2},
               {"m-house", 3},
               {"mhouse", 3},
               {"campanus", 4},
               {"regiomontanus", 5},
               {"regiomantanus", 5},
               {"morinus", 6},
               {"0", 0},
               {"6", 6},
               {"7", std::nullopt},
               {"", std::nullopt},
               {"placid", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(parse_house_system(c.text), c.number) << c.text;
}

std::array<std::int16_t, 13> cusps_of(int number, const DEG_MIN& latitude) {
  // Angles of a mid-latitude chart; the engine needs the obliquity and the RAMC set up first.
  DATES date{6, 15, 1990};
  JULIAN julian{};
  JULIAN_CALC(&date, 0, 0, &julian);
  SETUP_OBLIQUITY(&julian);
  // 10:30 of sidereal time is 10.5 * 15 = 157.5 degrees of right ascension.
  TIM sidereal{10, 30, 0};
  DEG_MIN lat = latitude;
  // Has to come before CALC_ASCENDANT, which is handed only the latitude and so depends on the
  // sidereal time left in the engine by this call.
  std::int16_t mc = COMP_MED_COELI(&sidereal);
  std::int16_t asc = CALC_ASCENDANT(&lat);
  run_house_system(number, &asc, &mc, latitude);
  // Slot 0 is not a cusp; cusps 1 to 12 sit at their own numbers, so [2] below is the second cusp.
  std::array<std::int16_t, 13> out{};
  GET_HOUSE_CUSPS(out.data());
  return out;
}

TEST(HouseSystems, EachNumberRunsItsOwnSystemAndOthersRunMorinus) {
  const DEG_MIN latitude{40, 42, 'N'};
  std::array<std::array<std::int16_t, 13>, kHouseSystemCount> all{};
  for (int i = 0; i < kHouseSystemCount; ++i)
    all[static_cast<std::size_t>(i)] = cusps_of(i, latitude);
  // Every system gives its own second cusp here, so no two numbers share an engine call.
  for (int i = 0; i < kHouseSystemCount; ++i)
    for (int j = i + 1; j < kHouseSystemCount; ++j)
      EXPECT_NE(all[static_cast<std::size_t>(i)][2], all[static_cast<std::size_t>(j)][2])
          << house_system_name(i) << " and " << house_system_name(j);
  EXPECT_EQ(cusps_of(9, latitude), all[6]);
}

}  // namespace
}  // namespace velmo::chart
