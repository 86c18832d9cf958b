// The Moon and its mean ascending node: the periodic series of the lunar longitude of
// Astronomical Formulae for Calculators, geometric longitude of date.
#include <cmath>

#include "engine/angles.h"
#include "engine/engine_math.h"
#include "engine/moon_terms.h"
#include "engine/velmengn.h"

using namespace velmo::engine;

namespace {

// 360 frac(d / period) + polynomial, in degrees: one of the fundamental arguments.
long double mean_argument(long double d, long double period, long double polynomial) {
  // Only the fraction of a turn is scaled, which keeps the precision for large day counts: 10.25
  // periods give 90 degrees, not 3690. The sum with the polynomial may pass 360, which the sines
  // and the final reduction tolerate.
  return 360.0L * frac(d / period) + polynomial;
}

long double sin_deg(long double degrees) {
  return eng_sinl(degrees * kRadiansPerDegreeL);
}

}  // namespace

extern "C" int16_t MOON_MINUTES(JULIAN* julian, int16_t* node) {
  if (!julian) {
    if (node) *node = 0;
    return 0;
  }
  const long double d = julian->item[1];
  const long double t = julian->item[2];
  const long double t2 = julian->item[3];
  // The cube is built from two items, so item[3] must already hold the square of item[2].
  const long double t3 = t * t2;

  long double lp = mean_argument(d, 27.32158213L, 270.434164L - 0.001133L * t2 + 0.0000019L * t3);
  long double m = mean_argument(d, 365.2596407L, 358.475833L - 0.00015L * t2 - 0.0000033L * t3);
  long double mp = mean_argument(d, 27.55455094L, 296.104608L + 0.009192L * t2 + 0.0000144L * t3);
  long double dd = mean_argument(d, 29.53058868L, 350.737486L - 0.001436L * t2 + 0.0000019L * t3);
  long double f = mean_argument(d, 27.21222039L, 11.250889L - 0.003211L * t2 - 0.0000003L * t3);
  // The node moves backwards along the ecliptic, hence the subtracted fraction.
  const long double omega =
      259.183275L - 360.0L * frac(d / 6798.363307L) + 0.002078L * t2 + 0.0000022L * t3;

  // The mean node before any correction: the chart's North Node.
  if (node) {
    const long double minutes = 60.0L * reduce_degrees(omega);
    *node = minutes >= 0 && minutes < 21600 ? whole_minutes(minutes) : 0;
  }

  // The corrections are in degrees and must be added before the arguments are turned into radians
  // below. s1, s2 and s_omega are shared by several arguments.
  const long double s1 = sin_deg(51.2L + 20.2L * t);
  const long double s2 = 0.003964L * sin_deg(346.56L + 132.87L * t - 0.0091731L * t2);
  const long double s_omega = sin_deg(omega);
  const long double s3 = sin_deg(omega + 275.05L - 2.3L * t);
  lp += 0.000233L * s1 + s2 + 0.001964L * s_omega;
  m += -0.001778L * s1;
  mp += 0.000817L * s1 + s2 + 0.002541L * s_omega;
  dd += 0.002011L * s1 + s2 + 0.001964L * s_omega;
  f += s2 - 0.024691L * s_omega - 0.004328L * s3;

  const long double e = 1.0L - 0.002495L * t - 0.00000752L * t2;
  // Indexed directly by a term's e_power, which must therefore be 0, 1 or 2.
  const long double e_powers[3] = {1.0L, e, e * e};

  lp *= kRadiansPerDegreeL;
  m *= kRadiansPerDegreeL;
  mp *= kRadiansPerDegreeL;
  dd *= kRadiansPerDegreeL;
  f *= kRadiansPerDegreeL;

  long double sum = 0;
  // The table order is the order of addition, so rearranging it can change the last bits of the
  // sum.
  for (const LunarTerm& term : kLunarTerms) {
    const long double argument = term.d * dd + term.m * m + term.mp * mp + term.f * f;
    sum += term.coefficient * e_powers[term.e_power] * eng_sinl(argument);
  }

  // lp is already in radians while the sum is still in degrees, so only the sum is converted here.
  return longitude_minutes(reduce_radians(lp + sum * kRadiansPerDegreeL));
}
