// The house systems' single-cusp formulas, shared by the cusp tables and by the search that turns
// a cusp back into its RAMC. Each reads the chart state (ramc_rad, tan_latitude, the obliquity;
// Campanus also cos_latitude) and returns minutes of arc 0..21599, flipped for a southern
// latitude the way the cusp tables flip them.
#pragma once

namespace velmo::engine {

// House-system numbers, in the order of the house-system list.
enum HouseSystem : int {
  kEqualHouse = 0,
  kKoch = 1,
  kPlacidus = 2,
  kMHouse = 3,
  kCampanus = 4,
  kRegiomontanus = 5,
  kMorinus = 6,
};

bool is_southern(char direction);

// The value plus 10800 (less 21600 when that reaches 21600) for 'S' or 's'; otherwise unchanged.
int hemisphere_flip(int minutes, char direction);

// Koch: cusps 11, 12, 1, 2 and 3 from the oblique ascensions of the MC's ascensional difference.
int koch_cusp(int house, char direction);
// Placidus: cusps 11, 12, 2 and 3 by the semi-arc iteration.
int placidus_cusp(int house, char direction);
// Campanus, Regiomontanus and Morinus: any cusp 1..12.
int campanus_cusp(int house, char direction);
int regiomontanus_cusp(int house, char direction);
int morinus_cusp(int house, char direction);

}  // namespace velmo::engine
