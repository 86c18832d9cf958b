// The periodic perturbations of Mercury to Neptune (Pluto has none): the record they fill and
// the compiled-in series of Meeus's method with the mean motions in revolutions per century.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/engine_state.h"

namespace velmo::engine {

// What the series of one planet add to its orbit; all zero unless the planet's series sets them.
struct PerturbationRecord {
  long double delta_lambda_deg = 0;  // added to the heliocentric longitude, degrees
  long double delta_r = 0;           // added to the radius vector, AU
  long double delta_a = 0;           // added to the semi-major axis, AU
  long double delta_e = 0;           // added to the eccentricity
  long double delta_u = 0;           // added to the argument of latitude, radians
  long double delta_m = 0;           // added to the mean anomaly, radians (and taken back out
                                     // of the longitude in the orbit)
  long double delta_beta = 0;        // added to the heliocentric latitude, radians
  long double spare = 0;
};

// The perturbations of planet 0 (Mercury) .. 7 (Pluto) for T (centuries since 1900 January 0.5)
// with the element sets of the same instant and the Sun's mean anomaly (radians).
PerturbationRecord planet_perturbations(int planet, const std::array<ElementSet, 8>& elements,
                                        long double t, long double sun_mean_anomaly);

// ---- The series (perturbations_data.cpp) ----

// The sum a term goes to. The perihelion sums of the outer planets enter the record only
// through the mean anomaly: delta_m = delta_u - radians(perihelion) / e.
enum class PerturbedSum : std::uint8_t { kLambda, kR, kA, kE, kU, kPerihelion, kBeta, kCount };

enum class Trig : std::uint8_t { kSin, kCos };

// Mercury, Venus and Mars: coefficient x trig(integer combination of mean anomalies + phase).
struct AnomalyCombination {
  // 16-bit multipliers: the FPU loads them straight from the table.
  std::int16_t mercury, venus, sun, mars, jupiter;
};
struct InnerTerm {
  PerturbedSum sum;
  double coefficient;
  Trig trig;
  AnomalyCombination argument;
  double phase;  // radians
};

// Jupiter to Neptune: (c0 + c1 v + c2 v^2) x first x second, each factor a sine or cosine of an
// integer combination of the T-dependent arguments P, Q, S and G.
struct ArgumentCombination {
  std::int16_t p, q, s, g;
};
struct TrigFactor {
  Trig trig;
  ArgumentCombination argument;
};
inline constexpr TrigFactor kUnitFactor{Trig::kCos, {0, 0, 0, 0}};
struct OuterTerm {
  PerturbedSum sum;
  double c0, c1, c2;
  TrigFactor first;
  TrigFactor second = kUnitFactor;
};
struct OuterSeries {
  std::span<const OuterTerm> terms;
  double e_scale;  // the eccentricity sum is in these units
  double a_scale;  // the semi-major-axis sum is in these units of AU
};

// Mercury, Venus, Mars.
extern const std::span<const InnerTerm> kInnerSeries[3];
// Venus's long-period term in the longitude: coefficient x sin(rate x T), degrees.
struct LongPeriodTerm {
  double coefficient;
  double rate;
};
extern const LongPeriodTerm kVenusLongPeriodTerm;
// Jupiter, Saturn, Uranus, Neptune.
extern const OuterSeries kOuterSeries[4];

// P, Q, S and G in radians at T = 0 and their rates per century; v = T / 5 + 0.1.
struct OuterArgument {
  double at_epoch, rate;
};
extern const OuterArgument kOuterArguments[4];

}  // namespace velmo::engine
