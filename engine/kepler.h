// Kepler's equation and the true anomaly, shared by the Sun and the planets.
#pragma once

namespace velmo::engine {

// Newton steps allowed before the solver gives up on a residual above 1e-8 (only bad elements
// get there: a valid orbit converges in a handful of steps).
inline constexpr int kKeplerMaxSteps = 50;

// The eccentric anomaly E with E - e sin E = M. The iteration starts from M brought into
// [0, 2 pi) while the residual is formed with M as given.
long double solve_kepler(long double mean_anomaly, long double eccentricity);

// v = 2 arctan(sqrt((1 + e) / (1 - e)) tan(E / 2)).
long double true_anomaly(long double eccentricity, long double eccentric_anomaly);

}  // namespace velmo::engine
