// The Sun: Newcomb's mean elements, Kepler's equation and five periodic corrections, giving the
// geometric longitude of date; leaves the Sun's longitude, distance and mean anomaly for the
// planets.
#include <cmath>

#include "engine/angles.h"
#include "engine/engine_math.h"
#include "engine/engine_state.h"
#include "engine/kepler.h"
#include "engine/velmengn.h"

using namespace velmo::engine;

namespace {

// 360 frac(rate T) + offset, in radians: the periodic arguments of the corrections.
double argument_rad(long double rate, long double t, long double offset_deg) {
  return static_cast<double>((360.0L * frac(rate * t) + offset_deg) * kRadiansPerDegreeL);
}

}  // namespace

extern "C" int16_t SUN_MINUTES(JULIAN* julian) {
  // On null the engine state keeps the Sun of the previous call.
  if (!julian) return 0;
  const long double t = julian->item[2];
  const long double t2 = julian->item[3];

  // The rates are in turns, and whole turns are dropped before scaling to keep digits: at t = 0.5,
  // 50.00106795 turns leave about 0.384 degrees.
  const long double mean_longitude = 360.0L * frac(100.0021359L * t) + 0.0003025L * t2 + 279.69668L;
  const long double mean_anomaly =
      360.0L * frac(99.99736042L * t) - (0.00015L + 0.0000033L * t) * t2 + 358.47583L;
  const long double m_rad = mean_anomaly * kRadiansPerDegreeL;
  const long double e = 0.01675104L - 0.0000418L * t - 0.000000126L * t2;

  // The eccentric anomaly serves twice, for the true anomaly here and for the distance at the end.
  const long double ea = solve_kepler(m_rad, e);
  const long double v = true_anomaly(e, ea);

  const double a = argument_rad(62.55209472L, t, 153.23L);
  const double b = argument_rad(125.1041894L, t, 216.57L);
  const double k = argument_rad(91.56766028L, t, 312.69L);
  const double d = static_cast<double>((360.0L * frac(1236.853095L * t) - 0.00144L * t2 + 350.74L) *
                                       kRadiansPerDegreeL);
  // This argument moves only 20.2 degrees per unit of t, so it needs no removal of whole turns.
  const double g = static_cast<double>((20.2L * t + 231.19L) * kRadiansPerDegreeL);
  const double h = argument_rad(183.1353208L, t, 353.4L);

  const double delta_l = 0.00134 * eng_cos(a) + 0.00154 * eng_sin(b) + 0.002 * eng_cos(k) +
                         0.00179 * eng_sin(d) + 0.00178 * eng_sin(g);
  const double delta_r = 0.00000543 * eng_sin(a) + 0.00001575 * eng_sin(b) +
                         0.00003076 * eng_cos(d) + 0.00001627 * eng_sin(k) +
                         0.00000927 * eng_sin(h);

  // Mean longitude less mean anomaly is the perihelion's longitude, and adding v gives the Sun's.
  // delta_l is in degrees and belongs inside the conversion, while v is already in radians.
  const long double lambda =
      reduce_radians((mean_longitude - mean_anomaly + delta_l) * kRadiansPerDegreeL + v);

  EngineState& s = engine_state();
  // Stored without reduction, so it can exceed a full circle: a turn fraction of 0.5 gives about
  // 538 degrees.
  s.sun_mean_anomaly = static_cast<double>(m_rad);
  s.sun_longitude = below_two_pi(lambda);
  // The ellipse's radius plus the periodic terms; with t = 0 and ea = 0 it is about 0.98325 before
  // delta_r.
  s.sun_distance = static_cast<double>(1.0000002L * (1.0L - e * eng_cosl(ea)) + delta_r);
  return longitude_minutes(lambda);
}
