// The perturbation series of Mercury to Neptune, evaluated for one instant.
#include "engine/perturbations.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/angles.h"
#include "engine/engine_math.h"

namespace velmo::engine {
namespace {

constexpr int kMercury = 0, kVenus = 1, kMars = 2, kJupiter = 3, kNeptune = 6;
constexpr std::size_t kSums = static_cast<std::size_t>(PerturbedSum::kCount);

long double trig(Trig which, long double x) {
  return which == Trig::kSin ? eng_sinl(x) : eng_cosl(x);
}

bool same_factor(const TrigFactor& a, const TrigFactor& b) {
  return a.trig == b.trig && a.argument.p == b.argument.p && a.argument.q == b.argument.q &&
         a.argument.s == b.argument.s && a.argument.g == b.argument.g;
}

// The outer planets' series share most of their factors: each distinct factor is evaluated once
// per instant and the terms refer to it by index.
struct FactorPlan {
  std::vector<TrigFactor> factors;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> term_factors[4];
};

std::uint16_t factor_index(FactorPlan& plan, const TrigFactor& f) {
  for (std::size_t i = 0; i < plan.factors.size(); ++i)
    if (same_factor(plan.factors[i], f)) return static_cast<std::uint16_t>(i);
  plan.factors.push_back(f);
  return static_cast<std::uint16_t>(plan.factors.size() - 1);
}

const FactorPlan& factor_plan() {
  static const FactorPlan plan = [] {
    FactorPlan p;
    for (int k = 0; k < 4; ++k)
      for (const OuterTerm& term : kOuterSeries[k].terms)
        p.term_factors[k].emplace_back(factor_index(p, term.first), factor_index(p, term.second));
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
  if (have_values && values_t == t) return values;
  const FactorPlan& plan = factor_plan();
  long double arguments[4];
  for (int i = 0; i < 4; ++i)
    arguments[i] = reduce_radians(kOuterArguments[i].at_epoch + kOuterArguments[i].rate * t);
  values.resize(plan.factors.size());
  for (std::size_t i = 0; i < plan.factors.size(); ++i) {
    const ArgumentCombination& c = plan.factors[i].argument;
    const long double x =
        c.p * arguments[0] + c.q * arguments[1] + c.s * arguments[2] + c.g * arguments[3];
    values[i] = trig(plan.factors[i].trig, x);
  }
  values_t = t;
  have_values = true;
  return values;
}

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
    if (term.sum == PerturbedSum::kLambda)
      record.delta_lambda_deg += value;
    else
      record.delta_r += value;
  }
  if (planet == kVenus)
    record.delta_lambda_deg +=
        kVenusLongPeriodTerm.coefficient * eng_sinl(kVenusLongPeriodTerm.rate * t);
  return record;
}

PerturbationRecord outer_perturbations(int planet, const std::array<ElementSet, 8>& elements,
                                       long double t) {
  const int k = planet - kJupiter;
  const OuterSeries& series = kOuterSeries[k];
  const auto& indices = factor_plan().term_factors[k];
  const std::vector<long double>& values = factor_values(t);
  const long double nu = t / 5.0L + 0.1L;

  long double sums[kSums] = {};
  for (std::size_t i = 0; i < series.terms.size(); ++i) {
    const OuterTerm& term = series.terms[i];
    const long double coefficient = term.c0 + (term.c1 + term.c2 * nu) * nu;
    sums[static_cast<std::size_t>(term.sum)] +=
        coefficient * values[indices[i].first] * values[indices[i].second];
  }
  auto sum = [&](PerturbedSum s) { return sums[static_cast<std::size_t>(s)]; };

  PerturbationRecord record;
  record.delta_lambda_deg = sum(PerturbedSum::kLambda);
  record.delta_a = sum(PerturbedSum::kA) * series.a_scale;
  record.delta_e = sum(PerturbedSum::kE) * series.e_scale;
  record.delta_u = sum(PerturbedSum::kU) * kRadiansPerDegreeL;
  record.delta_m = record.delta_u - sum(PerturbedSum::kPerihelion) * kRadiansPerDegreeL /
                                        static_cast<long double>(elements[planet].eccentricity);
  record.delta_beta = sum(PerturbedSum::kBeta) * kRadiansPerDegreeL;
  return record;
}

}  // namespace

PerturbationRecord planet_perturbations(int planet, const std::array<ElementSet, 8>& elements,
                                        long double t, long double sun_mean_anomaly) {
  if (planet >= kMercury && planet <= kMars)
    return inner_perturbations(planet, elements, t, sun_mean_anomaly);
  if (planet >= kJupiter && planet <= kNeptune) return outer_perturbations(planet, elements, t);
  return {};
}

}  // namespace velmo::engine
