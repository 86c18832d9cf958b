// From a known angle or cusp back to the RAMC that puts it there, and from that RAMC to the local
// clock time of a birth (the "Use Known Angle" rectification).
//
// For a southern latitude the engine computes every angle in a frame turned by 12 sidereal hours
// and flips the results by 180°; the inversions work in the same frame, so the RAMC they return is
// the one COMP_MED_COELI would set from that frame's sidereal time.
#include <cmath>

#include "engine/checked_convert.h"
#include "engine/engine_math.h"
#include "engine/engine_state.h"
#include "engine/house_formulas.h"
#include "engine/sidereal.h"
#include "engine/time_carry.h"
#include "engine/velmengn.h"

namespace velmo::engine {
namespace {

// The search moves the RAMC by this share of the remaining error each step.
constexpr double kSearchGain = 0.666;
// It stops when the angle is this close to the target (radians), which with angles in whole
// minutes means at the target's own minute.
constexpr double kSearchTolerance = 0.00005;
// Where the angle moves more than three times as fast as the RAMC (high latitudes) that gain
// swings for ever (or, near three times, for very long). After this many steps the search halves
// its gain whenever a step overshoots the target without halving the distance, and it stops
// after kSearchMaxSteps in any case, keeping its last RAMC.
constexpr int kPlainSteps = 50;
constexpr int kSearchMaxSteps = 200;

// How far the Medium Coeli lies from cusp t of the MC-based equal houses (t = 1..12), used for
// the M House inversion and as the start of the iterative searches.
constexpr int kMcOffset[13] = {0,    -5400, -7200, -9000, 10800, 9000, 7200,
                               5400, 3600,  1800,  0,     -1800, -3600};

double minutes_to_radians(int minutes) {
  return minutes * kPi / 10800;
}

// The RAMC at which `formula` (an angle in minutes for ramc_rad) equals `target`.
template <typename Formula>
double search_ramc(int target, double start, Formula formula) {
  EngineState& s = engine_state();
  double ramc = start;
  double error = 0, previous_error = 0;
  double gain = kSearchGain;
  for (int step = 0; step < kSearchMaxSteps; ++step) {
    // Swinging across the target without halving the distance each time.
    const bool swinging =
        error * previous_error < 0 && std::fabs(error) > std::fabs(previous_error) / 2;
    if (step > kPlainSteps && swinging) gain /= 2;
    ramc -= gain * error;
    if (!(ramc >= 0 && ramc <= kTwoPi)) {
      ramc = std::fmod(ramc, kTwoPi);
      if (ramc < 0) ramc += kTwoPi;
    }
    s.ramc_rad = ramc;
    // The error the short way round the circle. This includes taking an angle above 300° as
    // below 0° for a target below 30° (and the reverse); it matters beyond that at high
    // latitudes, where the angle sweeps through Aries so fast that it can lie farther than 60°
    // on the other side of 0°, and going the long way round would send the search off.
    int diff = formula() - target;
    if (diff > 10800)
      diff -= 21600;
    else if (diff < -10800)
      diff += 21600;
    previous_error = error;
    error = minutes_to_radians(diff);
    if (error >= -kSearchTolerance && error <= kSearchTolerance) {
      if (ramc >= kTwoPi) ramc -= kTwoPi;
      return ramc;
    }
    if (s.stop_flag) break;
  }
  return ramc;
}

// The RAMC whose Ascendant (flipped as the house tables flip it) is `a`.
double ascendant_ramc(int a, DEG_MIN* latitude) {
  a = wrap_minutes(a);
  const char d = latitude->direction;
  double start = minutes_to_radians(hemisphere_flip(a, d)) - kPi / 2;
  if (start < 0) start += kTwoPi;
  return search_ramc(a, start, [latitude, d] {
    return wrap_minutes(hemisphere_flip(CALC_ASCENDANT(latitude), d));
  });
}

// The RAMC whose Medium Coeli (flipped as the house tables flip it) is `mc`.
double medium_coeli_ramc(int mc, char direction) {
  return MIN_MEDCOELI_TO_RAMC(
      static_cast<std::int16_t>(hemisphere_flip(wrap_minutes(mc), direction)));
}

// The cusp `house` of an iterative system at ramc_rad, as the system's cusp table computes it.
int system_cusp(int system, int house, char direction) {
  switch (system) {
    case kKoch:
      return koch_cusp(house, direction);
    case kPlacidus:
      return placidus_cusp(house, direction);
    case kCampanus:
      return campanus_cusp(house, direction);
    case kRegiomontanus:
      return regiomontanus_cusp(house, direction);
    case kMorinus:
      return morinus_cusp(house, direction);
    default:
      return 0;
  }
}

}  // namespace
}  // namespace velmo::engine

using namespace velmo::engine;

extern "C" double MIN_MEDCOELI_TO_RAMC(int16_t mc) {
  const EngineState& s = engine_state();
  double x = DEGREES_2_RADS(static_cast<int16_t>(mc / 60), static_cast<int16_t>(mc % 60));
  double r = eng_atan(s.cos_obliquity * eng_tan(x));
  if (r < 0) r += kTwoPi;
  // Exactly 180° has a tangent of 0 and must still land on the far half.
  if (x >= kPi && r < kPi)
    r += kPi;
  else if (x < kPi && r > kPi)
    r -= kPi;
  return r;
}

extern "C" double HOUSE_TO_RAMC(int16_t angle_index, int16_t longitude, DEG_MIN* latitude,
                                int16_t house_system) {
  EngineState& s = engine_state();
  const char d = latitude->direction;
  // The searches read the latitude from the state; take it from the latitude given here.
  double phi = DEGREES_2_RADS(latitude->degrees, latitude->minutes);
  s.tan_latitude = eng_tan(phi);
  s.cos_latitude = eng_cos(phi);

  int t = angle_index;
  int a = wrap_minutes(longitude);
  const int k = house_system;

  // The angles themselves, whatever the system.
  switch (t) {
    case 13:
      return ascendant_ramc(a, latitude);
    case 14:
      return ascendant_ramc(a + 10800, latitude);
    case 15:
      return medium_coeli_ramc(a, d);
    case 16:
      return medium_coeli_ramc(a + 10800, d);
    default:
      break;
  }
  if (t < 1 || t > 12) return 0.0;

  // Cusps on the angles. Morinus's cusps 1 and 10 are not the Ascendant and MC, so it searches
  // them with its own formula like its other cusps.
  const bool morinus = k == kMorinus;
  if (t == 1 && k != kMHouse && !morinus) return ascendant_ramc(a, latitude);
  if (t == 10 && k != kEqualHouse && !morinus) return medium_coeli_ramc(a, d);
  if (t == 4 && k != kEqualHouse && !morinus) return medium_coeli_ramc(a + 10800, d);
  if (t == 7 && k != kMHouse && !morinus) return ascendant_ramc(a + 10800, latitude);
  // Cusps 5, 6, 8 and 9 lie opposite 11, 12, 2 and 3.
  if (t == 5 || t == 6 || t == 8 || t == 9) {
    t = t + 6 > 12 ? t + 6 - 12 : t + 6;
    a = wrap_minutes(a + 10800);
  }

  switch (k) {
    case kEqualHouse:
      return ascendant_ramc(a - (t - 1) * 1800, latitude);
    case kMHouse:
      return medium_coeli_ramc(a + kMcOffset[t], d);
    case kKoch:
    case kPlacidus:
    case kCampanus:
    case kRegiomontanus:
    case kMorinus: {
      double start = medium_coeli_ramc(a + kMcOffset[t], d);
      return search_ramc(a, start, [k, t, d] { return system_cusp(k, t, d); });
    }
    default:
      return 0.0;
  }
}

extern "C" int16_t HS_MIN_TO_TIM(DATES* date, TIM* time, DEG_MIN* longitude, DEG_MIN* latitude,
                                 int16_t angle_longitude, int16_t house_system, int16_t angle_index,
                                 int16_t zone_hours, int16_t zone_minutes) {
  const TIM trial = *time;
  double ramc = HOUSE_TO_RAMC(angle_index, angle_longitude, latitude, house_system);
  TIM st;
  RIGHT_ASC_RADS_TO_SID_TIME(ramc, &st);

  // Local sidereal time back to Greenwich sidereal time, in the northern frame.
  TIM lt = longitude_as_time(*longitude);
  long long hour = st.hour, minute = st.minute, second = st.second;
  if (longitude->direction == 'E' || longitude->direction == 'e') {
    hour -= lt.hour;
    minute -= lt.minute;
    second -= lt.second;
  } else {
    hour += lt.hour;
    minute += lt.minute;
    second += lt.second;
  }
  if (is_southern(latitude->direction)) hour -= 12;
  carry_time(hour, minute, second);
  double x = hours_into_day(static_cast<double>(hour) +
                            (static_cast<double>(minute) + static_cast<double>(second) / 60) / 60);

  // Greenwich clock hours after 0h of the date, then the local clock hours of the same instant
  // (the zone is what local time adds to give Greenwich time; its minutes take the sign of its
  // hours).
  double f = x - hours_into_day(greenwich_sidereal_0h(*date));
  if (f < 0) f += 24;
  const double zone = zone_hours + (zone_hours < 0 ? -zone_minutes : zone_minutes) / 60.0;
  double local = f / kSiderealRate - zone;

  // The angle comes back once a sidereal day: take the instant that falls on the date's own
  // clock (0h to 24h local), so the time and the date it is applied to agree. Where two instants
  // fall on the day (the first minutes of the day and the last), take the one nearer the trial
  // time.
  const double day = 24 / kSiderealRate;
  while (local < 0) local += day;
  while (local >= 24) local -= day;
  if (local + day < 24) {
    const double trial_hours = trial.hour + trial.minute / 60.0;
    if (std::fabs(local + day - trial_hours) < std::fabs(local - trial_hours)) local += day;
  }

  // The chart is computed for whole minutes: the nearest one, kept on the day.
  long long minutes = static_cast<long long>(std::lround(local * 60));
  if (minutes > 24 * 60 - 1) minutes = 24 * 60 - 1;
  return clamp16(store_time(time, minutes / 60, minutes % 60, 0));
}
