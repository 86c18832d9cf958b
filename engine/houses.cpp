// The seven house systems: Equal House, Koch, Placidus, M House (equal houses from the MC),
// Campanus, Regiomontanus and Morinus. Each operation fills the engine's cusp table (entry 0
// repeats cusp 12) from the chart state and flips the Ascendant and MC for a southern latitude.
#include <cmath>

#include "engine/checked_convert.h"
#include "engine/engine_math.h"
#include "engine/engine_state.h"
#include "engine/house_formulas.h"
#include "engine/velmengn.h"

namespace velmo::engine {
namespace {

// Placidus settles when two estimates of the cusp's right ascension agree to this (radians).
constexpr double kPlacidusTolerance = 0.000174;
// Near the polar circles the iteration can creep; it stops here, keeping its last estimate.
constexpr int kPlacidusMaxSteps = 100;

// (i + 2) × 30°: the house's position on the equator (or prime vertical) from the MC.
double house_angle(int house) {
  return (house + 2) * 30.0 * kPi / 180.0;
}

// The direction of (x, y) from the quotient's arc tangent, as the quadrant tests of Regiomontanus
// and Morinus take it. A vector on the negative x axis (y exactly 0, as at a RAMC of exactly 90°)
// lies at half a turn, which the sign tests alone would put at 0.
double quadrant_direction(double y, double x) {
  double m = eng_atan(y / x);
  if (m < 0) m += kPi;
  if (y < 0 || (y == 0 && x < 0)) m += kPi;
  return m;
}

using CuspTable = int[13];

// Cusps 4..9 and entry 0 from the MC value and cusps 11, 12, 1, 2 and 3.
void fill_opposites(CuspTable c, int mc) {
  c[10] = mc;
  c[4] = mc + 10800;
  c[7] = c[1] + 10800;
  c[6] = c[12] + 10800;
  c[5] = c[11] + 10800;
  c[8] = c[2] + 10800;
  c[9] = c[3] + 10800;
  c[0] = c[12];
}

// The table is written only when every cusp is known, so a failed system leaves it as it was.
void commit(const CuspTable c) {
  auto& table = engine_state().cusp_table;
  for (int i = 0; i < 13; ++i) table[i] = static_cast<std::int16_t>(wrap_minutes(c[i]));
}

// The flip of the caller's Ascendant and MC values, in place.
void flip_in_place(std::int16_t* value, char direction) {
  *value = clamp16(hemisphere_flip(*value, direction));
}

}  // namespace

bool is_southern(char direction) {
  return direction == 'S' || direction == 's';
}

int hemisphere_flip(int minutes, char direction) {
  if (!is_southern(direction)) return minutes;
  minutes += 10800;
  if (minutes >= 21600) minutes -= 21600;
  return minutes;
}

int koch_cusp(int house, char direction) {
  int k;
  switch (house) {
    case 11:
      k = 1;
      break;
    case 12:
      k = 2;
      break;
    case 1:
      k = 3;
      break;
    case 2:
      k = 4;
      break;
    case 3:
      k = 5;
      break;
    default:
      return 0;
  }
  const EngineState& s = engine_state();
  // The ascensional difference of the MC; beyond the polar circles this leaves the arc sine's
  // domain and the chart is abandoned.
  double ad = eng_asin(s.tan_latitude * s.tan_obliquity * eng_sin(s.ramc_rad));
  double w = (ad + kPi / 2) / 3;
  double o = s.ramc_rad - ad + k * w;
  int cusp =
      DIV_2_MINUTES(eng_sin(o), eng_cos(o) * s.cos_obliquity - s.tan_latitude * s.sin_obliquity);
  return wrap_minutes(hemisphere_flip(cusp, direction));
}

int placidus_cusp(int house, char direction) {
  double divisor, offset;
  bool above;  // cusps 11 and 12 lie between the MC and the Ascendant
  switch (house) {
    case 11:
      divisor = 3.0, offset = kPi / 6, above = true;
      break;
    case 12:
      divisor = 1.5, offset = kPi / 3, above = true;
      break;
    case 2:
      divisor = 1.5, offset = 2 * kPi / 3, above = false;
      break;
    case 3:
      divisor = 3.0, offset = 3.7699111843077517, above = false;
      break;
    default:
      return 0;
  }
  const EngineState& s = engine_state();
  double q = s.ramc_rad + offset;
  double r = q;
  for (int step = 0; step < kPlacidusMaxSteps; ++step) {
    double x = eng_sin(q) * s.tan_latitude * s.tan_obliquity;
    if (above) x = -x;
    double a = eng_acos(x) / divisor;
    r = above ? s.ramc_rad + a : s.ramc_rad + kPi - a;
    if (!(std::fabs(q - r) >= kPlacidusTolerance)) break;
    q = r;
  }
  int lambda = RADS_2_MINS(eng_atan2(eng_tan(r), s.cos_obliquity));
  if (lambda < 0) lambda += 21600;
  // The arc tangent of the tangent only gives the half circle around 0° Aries; the cusp lies in
  // the half of its own right ascension R. (Choosing the half by the neighbouring cusp instead
  // puts a cusp 180° off wherever a house is wider than 90°, as happens above 60° of latitude.)
  if (eng_cos(r) < 0) lambda += 10800;
  return wrap_minutes(hemisphere_flip(lambda, direction));
}

int campanus_cusp(int house, char direction) {
  const EngineState& s = engine_state();
  double h = house_angle(house) + 1e-8;
  double a = eng_atan(eng_tan(h) * s.cos_latitude);
  if (a < 0) a += kPi;
  if (eng_sin(h) < 0) a += kPi;
  double o = a + s.ramc_rad;
  int cusp = DIV_2_MINUTES(
      eng_sin(o), eng_cos(o) * s.cos_obliquity - eng_sin(a) * s.tan_latitude * s.sin_obliquity);
  return wrap_minutes(hemisphere_flip(cusp, direction));
}

int regiomontanus_cusp(int house, char direction) {
  const EngineState& s = engine_state();
  double h = house_angle(house);
  double y = eng_sin(h + s.ramc_rad);
  double x =
      eng_cos(h + s.ramc_rad) * s.cos_obliquity - eng_sin(h) * s.tan_latitude * s.sin_obliquity;
  return wrap_minutes(hemisphere_flip(RADS_2_MINS(quadrant_direction(y, x)), direction));
}

int morinus_cusp(int house, char direction) {
  const EngineState& s = engine_state();
  double h = house_angle(house);
  double y = eng_sin(h + s.ramc_rad) * s.cos_obliquity;
  double x = eng_cos(h + s.ramc_rad);
  return wrap_minutes(hemisphere_flip(RADS_2_MINS(quadrant_direction(y, x)), direction));
}

}  // namespace velmo::engine

using namespace velmo::engine;

extern "C" void EQUAL_HOUSE_TABLE(int16_t* asc, int16_t* mc, char direction) {
  *asc = static_cast<int16_t>(wrap_minutes(hemisphere_flip(*asc, direction)));
  *mc = static_cast<int16_t>(wrap_minutes(hemisphere_flip(*mc, direction)));
  int c[13] = {};
  c[1] = *asc;
  for (int k = 2; k <= 12; ++k) c[k] = c[1] + (k - 1) * 1800;
  c[0] = c[1] - 1800;
  commit(c);
}

extern "C" void M_HOUSE(int16_t* asc, int16_t* mc, char direction) {
  *asc = static_cast<int16_t>(wrap_minutes(hemisphere_flip(*asc, direction)));
  *mc = static_cast<int16_t>(wrap_minutes(hemisphere_flip(*mc, direction)));
  int c[13] = {};
  c[10] = *mc;
  c[11] = *mc + 1800;
  c[12] = *mc + 3600;
  for (int k = 1; k <= 9; ++k) c[k] = *mc + 5400 + (k - 1) * 1800;
  c[0] = c[12];
  commit(c);
}

extern "C" void KOCH_HOUSE_TABLE(int16_t* asc, int16_t* mc, char direction) {
  flip_in_place(asc, direction);
  flip_in_place(mc, direction);
  int c[13] = {};
  for (int house : {11, 12, 1, 2, 3}) c[house] = koch_cusp(house, direction);
  fill_opposites(c, *mc);
  commit(c);
}

extern "C" void PLACIDUS_HOUSE_TABLE(int16_t* asc, int16_t* mc, char direction) {
  flip_in_place(asc, direction);
  flip_in_place(mc, direction);
  int c[13] = {};
  for (int house : {11, 12, 2, 3}) c[house] = placidus_cusp(house, direction);
  c[1] = *asc;
  fill_opposites(c, *mc);
  commit(c);
}

extern "C" void DO_COMPANUS_HOUSES(int16_t* asc, int16_t* mc, int16_t latitude_degrees,
                                   int16_t latitude_minutes, char direction) {
  flip_in_place(asc, direction);
  flip_in_place(mc, direction);
  engine_state().cos_latitude = eng_cos(DEGREES_2_RADS(latitude_degrees, latitude_minutes));
  int c[13] = {};
  for (int house = 1; house <= 12; ++house) c[house] = campanus_cusp(house, direction);
  c[0] = c[12];
  commit(c);
}

extern "C" void DO_REGIOMONT_HOUSES(int16_t* asc, int16_t* mc, char direction) {
  flip_in_place(asc, direction);
  flip_in_place(mc, direction);
  int c[13] = {};
  for (int house = 1; house <= 12; ++house) c[house] = regiomontanus_cusp(house, direction);
  c[0] = c[12];
  commit(c);
}

extern "C" void DO_MORINUS_HOUSES(int16_t* asc, int16_t* mc, char direction) {
  flip_in_place(asc, direction);
  flip_in_place(mc, direction);
  int c[13] = {};
  for (int house = 1; house <= 12; ++house) c[house] = morinus_cusp(house, direction);
  c[0] = c[12];
  commit(c);
}

extern "C" void GET_HOUSE_CUSPS(int16_t* cusps13) {
  const auto& table = engine_state().cusp_table;
  for (int i = 0; i < 13; ++i) cusps13[i] = table[i];
}
