// The perturbation series of Mercury to Neptune, evaluated for one instant.
#include "engine/perturbations.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/angles.h"
#include "engine/engine_math.h"

namespace velmo::engine {
namespace {

// Positions in the array of element sets. Subtracting kJupiter from an outer planet's number gives
// its place 0..3 in the outer series.
constexpr int kMercury = 0, kVenus = 1, kMars = 2, kJupiter = 3, kNeptune = 6;
constexpr std::size_t kSums = static_cast<std::size_t>(PerturbedSum::kCount);

long double trig(Trig which, long double x) {
  return which == Trig::kSin ? eng_sinl(x) : eng_cosl(x);
}

// Compares the multipliers one by one, so an argument and its negative count as different and are
// reduced separately.
bool same_argument(const ArgumentCombination& a, const ArgumentCombination& b) {
  return a.p == b.p && a.q == b.q && a.s == b.s && a.g == b.g;
}

// The outer planets' series share most of their factors: each distinct factor is evaluated once
// per instant and the terms refer to it by index. Factors that are the sine and the cosine of
// one argument share that argument's reduction.
struct FactorPlan {
  struct Argument {
    ArgumentCombination combination;
    int sin_index = -1, cos_index = -1;  // into the factor values, -1 when not needed
  };
  std::vector<Argument> arguments;
  // Serves as the next free index while the plan is built and as the length of the value array
  // afterwards.
  std::size_t factor_count = 0;
  // Per outer planet and per sum, the terms of that sum in their written order: each sum is then
  // added up on its own (the same additions in the same order as one pass over all terms).
  struct Term {
    // The coefficient is c0 + c1 nu + c2 nu^2, with nu formed from T in outer_perturbations.
    double c0, c1, c2;
    std::uint16_t first, second;
    // Shortcuts settled once while planning: the coefficient does not depend on nu, and the second
    // factor is the unit factor, whose multiplication can be left out.
    bool constant, unit_second;
  };
  std::vector<Term> sum_terms[4][kSums];
};

// Finds or adds the argument of a factor and returns the factor's index. The first sine of a new
// argument might get index 7; the cosine of that argument, if it comes next, gets 8 and shares the
// same entry.
std::uint16_t factor_index(FactorPlan& plan, const TrigFactor& f) {
  FactorPlan::Argument* argument = nullptr;
  for (FactorPlan::Argument& a : plan.arguments)
    if (same_argument(a.combination, f.argument)) argument = &a;
  if (!argument) {
    plan.arguments.push_back({f.argument});
    // Taken after the insertion, because growing the vector may move its entries.
    argument = &plan.arguments.back();
  }
  int& index = f.trig == Trig::kSin ? argument->sin_index : argument->cos_index;
  if (index < 0) index = static_cast<int>(plan.factor_count++);
  return static_cast<std::uint16_t>(index);
}

// Built on the first call and constant afterwards, since it depends only on the compiled-in series
// and not on T.
const FactorPlan& factor_plan() {
  static const FactorPlan plan = [] {
    FactorPlan p;
    for (int k = 0; k < 4; ++k)
      for (const OuterTerm& term : kOuterSeries[k].terms) {
        const std::uint16_t first = factor_index(p, term.first);
        const std::uint16_t second = factor_index(p, term.second);
        // Terms are appended in table order, which keeps the order of addition within each sum. A
        // term whose three coefficients are all zero is not marked constant, but the general
        // formula gives zero for it too.
        p.sum_terms[k][static_cast<std::size_t>(term.sum)].push_back(
            {term.c0, term.c1, term.c2, first, second, term.c0 != 0 && term.c1 == 0 && term.c2 == 0,
             same_argument(term.second.argument, kUnitFactor.argument) &&
                 term.second.trig == Trig::kCos});
      }
    return p;
  }();
  return plan;
}

// The factor values of the last instant asked for, kept while T stays the same (the four outer
// planets of one chart).
const std::vector<long double>& factor_values(long double t) {
  static std::vector<long double> values;
  static long double values_t = 0;
  static bool have_values = false;
  // The separate flag is needed because values_t starts at 0: without it a first request for T = 0
  // would return an empty vector.
  if (have_values && values_t == t) return values;
  const FactorPlan& plan = factor_plan();
  long double arguments[4];
  for (int i = 0; i < 4; ++i)
    arguments[i] = reduce_radians(kOuterArguments[i].at_epoch + kOuterArguments[i].rate * t);
  values.resize(plan.factor_count);
  for (const FactorPlan::Argument& a : plan.arguments) {
    const ArgumentCombination& c = a.combination;
    const long double x =
        c.p * arguments[0] + c.q * arguments[1] + c.s * arguments[2] + c.g * arguments[3];
    bool flip;
    // Taking an odd number of half turns off the argument negates its sine and its cosine alike,
    // so one flip serves both: sin(pi + 0.2) = -sin 0.2 and cos(pi + 0.2) = -cos 0.2.
    const long double r = reduce_by_pi(x, flip);
    if (a.sin_index >= 0) {
      const long double v = sin_of_reduced(r);
      values[static_cast<std::size_t>(a.sin_index)] = flip ? -v : v;
    }
    if (a.cos_index >= 0) {
      const long double v = cos_of_reduced(r);
      values[static_cast<std::size_t>(a.cos_index)] = flip ? -v : v;
    }
  }
  values_t = t;
  have_values = true;
  return values;
}

// Sums the terms of one inner planet directly, without the factor plan. The mean anomalies of
// Mercury, Venus, Mars and Jupiter must all be filled in, whichever planet is asked for.
PerturbationRecord inner_perturbations(int planet, const std::array<ElementSet, 8>& elements,
                                       long double t, long double sun_mean_anomaly) {
  const long double mercury = elements[kMercury].mean_anomaly_rad;
  const long double venus = elements[kVenus].mean_anomaly_rad;
  const long double mars = elements[kMars].mean_anomaly_rad;
  const long double jupiter = elements[kJupiter].mean_anomaly_rad;
  PerturbationRecord record;
  for (const InnerTerm& term : kInnerSeries[planet]) {
    const AnomalyCombination& c = term.argument;
    const long double x = c.mercury * mercury + c.venus * venus + c.sun * sun_mean_anomaly +
                          c.mars * mars + c.jupiter * jupiter + term.phase;
    const long double value = term.coefficient * trig(term.trig, x);
    // Every sum other than kLambda goes to the radius, so an inner series can feed only these two
    // fields.
    if (term.sum == PerturbedSum::kLambda)
      record.delta_lambda_deg += value;
    else
      record.delta_r += value;
  }
  // This term's argument depends on T alone, so it does not fit the table's combinations of
  // anomalies.
  if (planet == kVenus)
    record.delta_lambda_deg +=
        kVenusLongPeriodTerm.coefficient * eng_sinl(kVenusLongPeriodTerm.rate * t);
  return record;
}

// Adds up each sum of one outer planet from the shared factor values, then scales the sums to the
// units of the record. The planet must be 3..6, as the caller checks.
PerturbationRecord outer_perturbations(int planet, const std::array<ElementSet, 8>& elements,
                                       long double t) {
  const int k = planet - kJupiter;
  const OuterSeries& series = kOuterSeries[k];
  const FactorPlan& plan = factor_plan();
  const std::vector<long double>& values = factor_values(t);
  // At T = 1 nu is 0.3, so a coefficient becomes c0 + 0.3 c1 + 0.09 c2.
  const long double nu = t / 5.0L + 0.1L;

  long double sums[kSums] = {};
  for (std::size_t which = 0; which < kSums; ++which) {
    long double total = 0;
    for (const FactorPlan::Term& term : plan.sum_terms[k][which]) {
      const long double coefficient =
          term.constant ? static_cast<long double>(term.c0)
                        : term.c0 + (term.c1 + static_cast<long double>(term.c2) * nu) * nu;
      const long double product = coefficient * values[term.first];
      total += term.unit_second ? product : product * values[term.second];
    }
    sums[which] = total;
  }
  auto sum = [&](PerturbedSum s) { return sums[static_cast<std::size_t>(s)]; };

  PerturbationRecord record;
  // The longitude correction stays in degrees, while delta_u, delta_m and delta_beta are converted
  // to radians.
  record.delta_lambda_deg = sum(PerturbedSum::kLambda);
  record.delta_a = sum(PerturbedSum::kA) * series.a_scale;
  record.delta_e = sum(PerturbedSum::kE) * series.e_scale;
  record.delta_u = sum(PerturbedSum::kU) * kRadiansPerDegreeL;
  // Only the perihelion sum is divided by the eccentricity. The divisor is the unperturbed value
  // from the element set, without delta_e, and it must not be zero.
  record.delta_m = record.delta_u - sum(PerturbedSum::kPerihelion) * kRadiansPerDegreeL /
                                        static_cast<long double>(elements[planet].eccentricity);
  record.delta_beta = sum(PerturbedSum::kBeta) * kRadiansPerDegreeL;
  return record;
}

}  // namespace

// Chooses the method by planet number. The Sun's mean anomaly matters only for 0..2, and a number
// outside 0..6 gets a default record.
PerturbationRecord planet_perturbations(int planet, const std::array<ElementSet, 8>& elements,
                                        long double t, long double sun_mean_anomaly) {
  if (planet >= kMercury && planet <= kMars)
    return inner_perturbations(planet, elements, t, sun_mean_anomaly);
  if (planet >= kJupiter && planet <= kNeptune) return outer_perturbations(planet, elements, t);
  return {};
}

}  // namespace velmo::engine
