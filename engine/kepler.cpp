// Kepler's equation and the true anomaly.
#include "engine/kepler.h"

#include <cmath>

#include "engine/engine_math.h"

namespace velmo::engine {

long double solve_kepler(long double mean_anomaly, long double eccentricity) {
  const long double m = mean_anomaly;
  const long double e = eccentricity;
  long double ea = m - kTwoPiL * std::floor(m / kTwoPiL);
  for (int step = 0; step < kKeplerMaxSteps; ++step) {
    // Because M enters unreduced, the first step carries E back into M's own revolution: M = 7
    // with e = 0 starts at 0.717, finds a residual of -6.283 and steps to 7.
    const long double residual = ea - e * eng_sinl(ea) - m;
    // The negated test also ends the loop on a NaN residual.
    if (!(std::fabs(residual) > 1.0e-8L)) break;
    ea -= residual / (1.0L - e * eng_cosl(ea));
  }
  return ea;
}

long double true_anomaly(long double eccentricity, long double eccentric_anomaly) {
  const long double e = eccentricity;
  return 2.0L * eng_atanl(eng_sqrtl((1.0L + e) / (1.0L - e)) * eng_tanl(eccentric_anomaly / 2.0L));
}

}  // namespace velmo::engine
