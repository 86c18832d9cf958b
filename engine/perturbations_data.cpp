// The perturbation series of Mercury to Neptune, from Duffett-Smith's routine PLANS
// (Astronomy with your Personal Computer), whose elements and perturbations are those of Meeus,
// Astronomical Formulae for Calculators, with the mean motions in revolutions per Julian century
// and the phases in radians. Each planet sets only the sums listed with it; published terms
// outside those sums (Uranus's radius vector, most of Neptune's) are not part of the engine.
#include "engine/perturbations.h"

namespace velmo::engine {
namespace {

using enum PerturbedSum;
using enum Trig;

constexpr AnomalyCombination operator+(AnomalyCombination a, AnomalyCombination b) {
  return {static_cast<std::int16_t>(a.mercury + b.mercury),
          static_cast<std::int16_t>(a.venus + b.venus), static_cast<std::int16_t>(a.sun + b.sun),
          static_cast<std::int16_t>(a.mars + b.mars),
          static_cast<std::int16_t>(a.jupiter + b.jupiter)};
}
constexpr AnomalyCombination operator*(int k, AnomalyCombination a) {
  return {static_cast<std::int16_t>(k * a.mercury), static_cast<std::int16_t>(k * a.venus),
          static_cast<std::int16_t>(k * a.sun), static_cast<std::int16_t>(k * a.mars),
          static_cast<std::int16_t>(k * a.jupiter)};
}
constexpr AnomalyCombination operator-(AnomalyCombination a) {
  return -1 * a;
}
constexpr AnomalyCombination operator-(AnomalyCombination a, AnomalyCombination b) {
  return a + -b;
}

// The mean anomalies of Mercury, Venus, the Sun, Mars and Jupiter.
constexpr AnomalyCombination Me{1, 0, 0, 0, 0}, Ve{0, 1, 0, 0, 0}, Sun{0, 0, 1, 0, 0},
    Ma{0, 0, 0, 1, 0}, Ju{0, 0, 0, 0, 1};

constexpr ArgumentCombination operator+(ArgumentCombination a, ArgumentCombination b) {
  return {static_cast<std::int16_t>(a.p + b.p), static_cast<std::int16_t>(a.q + b.q),
          static_cast<std::int16_t>(a.s + b.s), static_cast<std::int16_t>(a.g + b.g)};
}
constexpr ArgumentCombination operator*(int k, ArgumentCombination a) {
  return {static_cast<std::int16_t>(k * a.p), static_cast<std::int16_t>(k * a.q),
          static_cast<std::int16_t>(k * a.s), static_cast<std::int16_t>(k * a.g)};
}
constexpr ArgumentCombination operator-(ArgumentCombination a) {
  return -1 * a;
}
constexpr ArgumentCombination operator-(ArgumentCombination a, ArgumentCombination b) {
  return a + -b;
}

constexpr ArgumentCombination P{1, 0, 0, 0}, Q{0, 1, 0, 0}, S{0, 0, 1, 0}, G{0, 0, 0, 1};
constexpr TrigFactor sin_(ArgumentCombination a) {
  return {kSin, a};
}
constexpr TrigFactor cos_(ArgumentCombination a) {
  return {kCos, a};
}

// Mercury: {sum, coefficient, trig, argument, phase (radians)}; the Δλ terms in degrees, the Δr
// terms in AU.
constexpr InnerTerm kMercury[] = {
    {kLambda, 0.00204, kCos, 5 * Ve - 2 * Me, 0.21328},
    {kLambda, 0.00103, kCos, 2 * Ve - Me, -2.8046},
    {kLambda, 0.00091, kCos, 2 * Ju - Me, -0.64582},
    {kLambda, 0.00078, kCos, 5 * Ve - 3 * Me, 0.17692},
    {kR, 7.525e-6, kCos, 2 * Ju - Me, 0.925251},
    {kR, 6.802e-6, kCos, 5 * Ve - 3 * Me, -4.53642},
    {kR, 5.457e-6, kCos, 2 * Ve - 2 * Me, -1.24246},
    {kR, 3.569e-6, kCos, 5 * Ve - Me, -1.35699},
};

// Venus: {sum, coefficient, trig, argument, phase (radians)}; the Δλ terms in degrees, the Δr
// terms in AU.
constexpr InnerTerm kVenus[] = {
    {kLambda, 0.00313, kCos, 2 * Sun - 2 * Ve, -2.587},
    {kLambda, 0.00198, kCos, 3 * Sun - 3 * Ve, 0.044768},
    {kLambda, 0.00136, kCos, Sun - Ve, -2.0788},
    {kLambda, 0.00096, kCos, 3 * Sun - 2 * Ve, -2.3721},
    {kLambda, 0.00082, kCos, Ju - Ve, -3.6318},
    {kR, 2.2501e-5, kCos, 2 * Sun - 2 * Ve, -1.01592},
    {kR, 1.9045e-5, kCos, 3 * Sun - 3 * Ve, 1.61577},
    {kR, 6.887e-6, kCos, Ju - Ve, -2.06106},
    {kR, 5.172e-6, kCos, Sun - Ve, -0.508065},
    {kR, 3.62e-6, kCos, 5 * Sun - 4 * Ve, -1.81877},
    {kR, 3.283e-6, kCos, 4 * Sun - 4 * Ve, 1.10851},
    {kR, 3.074e-6, kCos, 2 * Ju - 2 * Ve, -0.962846},
};

// Mars: {sum, coefficient, trig, argument, phase (radians)}; the Δλ terms in degrees, the Δr
// terms in AU.
constexpr InnerTerm kMars[] = {
    {kLambda, 0.00705, kCos, Ju - Ma, -0.85448},
    {kLambda, 0.00607, kCos, 2 * Ju - Ma, -3.2873},
    {kLambda, 0.00445, kCos, 2 * Ju - 2 * Ma, -3.3492},
    {kLambda, 0.00388, kCos, Sun - 2 * Ma, 0.35771},
    {kLambda, 0.00238, kCos, Sun - Ma, 0.61256},
    {kLambda, 0.00204, kCos, 2 * Sun - 3 * Ma, 2.7688},
    {kLambda, 0.00177, kCos, 3 * Ma - Ve, -1.0053},
    {kLambda, 0.00136, kCos, 2 * Sun - 4 * Ma, 2.6894},
    {kLambda, 0.00104, kCos, Ju, 0.30749},
    {kR, 5.3227e-5, kCos, Ju - Ma, 0.717864},
    {kR, 5.0989e-5, kCos, 2 * Ju - 2 * Ma, -1.77997},
    {kR, 3.8278e-5, kCos, 2 * Ju - Ma, -1.71617},
    {kR, 1.5996e-5, kCos, Sun - Ma, -0.969618},
    {kR, 1.4764e-5, kCos, 2 * Sun - 3 * Ma, 1.19768},
    {kR, 8.966e-6, kCos, Ju - 2 * Ma, 0.761225},
    {kR, 7.914e-6, kCos, 3 * Ju - 2 * Ma, -2.43887},
    {kR, 7.004e-6, kCos, 2 * Ju - 3 * Ma, -1.79573},
    {kR, 6.62e-6, kCos, Sun - 2 * Ma, 1.97575},
    {kR, 4.93e-6, kCos, 3 * Ju - 3 * Ma, -1.33069},
    {kR, 4.693e-6, kCos, 3 * Sun - 5 * Ma, 3.32665},
    {kR, 4.571e-6, kCos, 2 * Sun - 4 * Ma, 4.27086},
    {kR, 4.409e-6, kCos, 3 * Ju - Ma, -2.02158},
    // Long-period terms of the mean longitude and mean anomaly, added to the longitude.
    {kLambda, -0.01133, kSin, 3 * Ju - 8 * Ma + 4 * Sun, 0},
    {kLambda, -0.00933, kCos, 3 * Ju - 8 * Ma + 4 * Sun, 0},
};

// Jupiter: {sum, c0, c1, c2 (the polynomial in v), first factor, second factor}.
constexpr OuterTerm kJupiter[] = {
    // Δu: the perturbation of the mean longitude, degrees (added to the argument of latitude)
    {kU, 0.331364, -0.010281, -0.004692, sin_(5 * Q - 2 * P)},
    {kU, 0.003228, -0.064436, 0.002075, cos_(5 * Q - 2 * P)},
    {kU, -0.003083, -0.000275, 0.000489, sin_(10 * Q - 4 * P)},
    {kU, 0.002472, 0, 0, sin_(2 * P + 3 * S - 6 * Q)},
    {kU, 0.013619, 0, 0, sin_(Q - P)},
    {kU, 0.018472, 0, 0, sin_(2 * Q - 2 * P)},
    {kU, 0.006717, 0, 0, sin_(3 * Q - 3 * P)},
    {kU, 0.002775, 0, 0, sin_(4 * Q - 4 * P)},
    {kU, 0.006417, 0, 0, sin_(2 * Q - 2 * P), sin_(Q)},
    {kU, 0.007275, -0.001253, 0, sin_(Q - P), sin_(Q)},
    {kU, 0.002439, 0, 0, sin_(3 * Q - 3 * P), sin_(Q)},
    {kU, -0.035681, -0.001208, 0, sin_(Q - P), cos_(Q)},
    {kU, -0.003767, 0, 0, cos_(2 * Q - 2 * P), sin_(Q)},
    {kU, -0.033839, -0.001125, 0, cos_(Q - P), sin_(Q)},
    {kU, -0.004261, 0, 0, sin_(2 * Q - 2 * P), cos_(Q)},
    {kU, -0.006333, 0.001161, 0, cos_(Q - P), cos_(Q)},
    {kU, 0.002178, 0, 0, cos_(Q)},
    {kU, -0.006675, 0, 0, cos_(2 * Q - 2 * P), cos_(Q)},
    {kU, -0.002664, 0, 0, cos_(3 * Q - 3 * P), cos_(Q)},
    {kU, -0.002572, 0, 0, sin_(Q - P), sin_(2 * Q)},
    {kU, -0.003567, 0, 0, sin_(2 * Q - 2 * P), sin_(2 * Q)},
    {kU, 0.002094, 0, 0, cos_(Q - P), cos_(2 * Q)},
    {kU, 0.003342, 0, 0, cos_(2 * Q - 2 * P), cos_(2 * Q)},
    // Δe: eccentricity, in units of the series' scale
    {kE, 3606.0, 130.0, -43.0, sin_(5 * Q - 2 * P)},
    {kE, 1289.0, -580.0, 0, cos_(5 * Q - 2 * P)},
    {kE, -6764.0, 0, 0, sin_(Q - P), sin_(Q)},
    {kE, -1110.0, 0, 0, sin_(2 * Q - 2 * P), sin_(Q)},
    {kE, -224.0, 0, 0, sin_(3 * Q - 3 * P), sin_(Q)},
    {kE, -204.0, 0, 0, sin_(Q)},
    {kE, 1284.0, 116.0, 0, cos_(Q - P), sin_(Q)},
    {kE, 188.0, 0, 0, cos_(2 * Q - 2 * P), sin_(Q)},
    {kE, 1460.0, 130.0, 0, sin_(Q - P), cos_(Q)},
    {kE, 224.0, 0, 0, sin_(2 * Q - 2 * P), cos_(Q)},
    {kE, -817.0, 0, 0, cos_(Q)},
    {kE, 6074.0, 0, 0, cos_(Q - P), cos_(Q)},
    {kE, 992.0, 0, 0, cos_(2 * Q - 2 * P), cos_(Q)},
    {kE, 508.0, 0, 0, cos_(3 * Q - 3 * P), cos_(Q)},
    {kE, 230.0, 0, 0, cos_(4 * Q - 4 * P), cos_(Q)},
    {kE, 108.0, 0, 0, cos_(5 * Q - 5 * P), cos_(Q)},
    {kE, -956.0, -73.0, 0, sin_(Q - P), sin_(2 * Q)},
    {kE, 448.0, 0, 0, sin_(2 * Q - 2 * P), sin_(2 * Q)},
    {kE, 137.0, 0, 0, sin_(3 * Q - 3 * P), sin_(2 * Q)},
    {kE, -997.0, 108.0, 0, cos_(Q - P), sin_(2 * Q)},
    {kE, 480.0, 0, 0, cos_(2 * Q - 2 * P), sin_(2 * Q)},
    {kE, 148.0, 0, 0, cos_(3 * Q - 3 * P), sin_(2 * Q)},
    {kE, -956.0, 99.0, 0, sin_(Q - P), cos_(2 * Q)},
    {kE, 490.0, 0, 0, sin_(2 * Q - 2 * P), cos_(2 * Q)},
    {kE, 158.0, 0, 0, sin_(3 * Q - 3 * P), cos_(2 * Q)},
    {kE, 179.0, 0, 0, cos_(2 * Q)},
    {kE, 1024.0, 75.0, 0, cos_(Q - P), cos_(2 * Q)},
    {kE, -437.0, 0, 0, cos_(2 * Q - 2 * P), cos_(2 * Q)},
    {kE, -132.0, 0, 0, cos_(3 * Q - 3 * P), cos_(2 * Q)},
    // perihelion, degrees (enters through the mean anomaly)
    {kPerihelion, 0.007192, -0.003147, 0, sin_(5 * Q - 2 * P)},
    {kPerihelion, -0.004344, 0, 0, sin_(Q)},
    {kPerihelion, -0.020428, -0.000675, 0.000197, cos_(5 * Q - 2 * P)},
    {kPerihelion, 0.034036, 0, 0, cos_(Q - P), sin_(Q)},
    {kPerihelion, 0.007269, 0.000672, 0, sin_(Q - P), sin_(Q)},
    {kPerihelion, 0.005614, 0, 0, cos_(2 * Q - 2 * P), sin_(Q)},
    {kPerihelion, 0.002964, 0, 0, cos_(3 * Q - 3 * P), sin_(Q)},
    {kPerihelion, 0.037761, 0, 0, sin_(Q - P), cos_(Q)},
    {kPerihelion, 0.006158, 0, 0, sin_(2 * Q - 2 * P), cos_(Q)},
    {kPerihelion, -0.006603, 0, 0, cos_(Q - P), cos_(Q)},
    {kPerihelion, -0.005356, 0, 0, sin_(Q - P), sin_(2 * Q)},
    {kPerihelion, 0.002722, 0, 0, sin_(2 * Q - 2 * P), sin_(2 * Q)},
    {kPerihelion, 0.004483, 0, 0, cos_(Q - P), sin_(2 * Q)},
    {kPerihelion, -0.002642, 0, 0, cos_(2 * Q - 2 * P), sin_(2 * Q)},
    {kPerihelion, 0.004403, 0, 0, sin_(Q - P), cos_(2 * Q)},
    {kPerihelion, -0.002536, 0, 0, sin_(2 * Q - 2 * P), cos_(2 * Q)},
    {kPerihelion, 0.005547, 0, 0, cos_(Q - P), cos_(2 * Q)},
    {kPerihelion, -0.002689, 0, 0, cos_(2 * Q - 2 * P), cos_(2 * Q)},
    // Δa: semi-major axis, in units of the series' scale
    {kA, 205.0, 0, 0, cos_(Q - P)},
    {kA, -263.0, 0, 0, cos_(5 * Q - 2 * P)},
    {kA, 693.0, 0, 0, cos_(2 * Q - 2 * P)},
    {kA, 312.0, 0, 0, cos_(3 * Q - 3 * P)},
    {kA, 147.0, 0, 0, cos_(4 * Q - 4 * P)},
    {kA, 299.0, 0, 0, sin_(Q - P), sin_(Q)},
    {kA, 181.0, 0, 0, cos_(2 * Q - 2 * P), sin_(Q)},
    {kA, 204.0, 0, 0, sin_(2 * Q - 2 * P), cos_(Q)},
    {kA, 111.0, 0, 0, sin_(3 * Q - 3 * P), cos_(Q)},
    {kA, -337.0, 0, 0, cos_(Q - P), cos_(Q)},
    {kA, -111.0, 0, 0, cos_(2 * Q - 2 * P), cos_(Q)},
};

// Saturn: {sum, c0, c1, c2 (the polynomial in v), first factor, second factor}.
constexpr OuterTerm kSaturn[] = {
    // Δu: the perturbation of the mean longitude, degrees (added to the argument of latitude)
    {kU, 0.007581, 0, 0, sin_(10 * Q - 4 * P)},
    {kU, -0.007986, 0, 0, sin_(2 * P + 3 * S - 6 * Q)},
    {kU, -0.148811, 0, 0, sin_(Q - P)},
    {kU, -0.040786, 0, 0, sin_(2 * Q - 2 * P)},
    {kU, -0.814181, 0.01815, -0.016714, sin_(5 * Q - 2 * P)},
    {kU, -0.010497, 0.160906, -0.0041, cos_(5 * Q - 2 * P)},
    {kU, -0.015208, 0, 0, sin_(3 * Q - 3 * P)},
    {kU, -0.006339, 0, 0, sin_(4 * Q - 4 * P)},
    {kU, -0.006244, 0, 0, sin_(Q)},
    {kU, -0.0165, 0, 0, sin_(2 * Q - 2 * P), sin_(Q)},
    {kU, 0.008931, 0.002728, 0, sin_(Q - P), sin_(Q)},
    {kU, -0.005775, 0, 0, sin_(3 * Q - 3 * P), sin_(Q)},
    {kU, 0.081344, 0.003206, 0, cos_(Q - P), sin_(Q)},
    {kU, 0.015019, 0, 0, cos_(2 * Q - 2 * P), sin_(Q)},
    {kU, 0.085581, 0.002494, 0, sin_(Q - P), cos_(Q)},
    {kU, 0.014394, 0, 0, cos_(2 * Q - 2 * P), cos_(Q)},
    {kU, 0.025328, -0.003117, 0, cos_(Q - P), cos_(Q)},
    {kU, 0.006319, 0, 0, cos_(3 * Q - 3 * P), cos_(Q)},
    {kU, 0.006369, 0, 0, sin_(Q - P), sin_(2 * Q)},
    {kU, 0.009156, 0, 0, sin_(2 * Q - 2 * P), sin_(2 * Q)},
    {kU, 0.007525, 0, 0, sin_(3 * S - 3 * Q), sin_(2 * Q)},
    {kU, -0.005236, 0, 0, cos_(Q - P), cos_(2 * Q)},
    {kU, -0.007736, 0, 0, cos_(2 * Q - 2 * P), cos_(2 * Q)},
    {kU, -0.007528, 0, 0, cos_(3 * S - 3 * Q), cos_(2 * Q)},
    // Δe: eccentricity, in units of the series' scale
    {kE, -7927.0, 2548.0, 91.0, sin_(5 * Q - 2 * P)},
    {kE, 13381.0, 1226.0, -253.0, cos_(5 * Q - 2 * P)},
    {kE, 248.0, -121.0, 0, sin_(10 * Q - 4 * P)},
    {kE, -305.0, -91.0, 0, cos_(10 * Q - 4 * P)},
    {kE, 412.0, 0, 0, sin_(2 * Q - 2 * P)},
    {kE, 12415.0, 0, 0, sin_(Q)},
    {kE, 390.0, -617.0, 0, sin_(Q - P), sin_(Q)},
    {kE, 165.0, -204.0, 0, sin_(2 * Q - 2 * P), sin_(Q)},
    {kE, 26599.0, 0, 0, cos_(Q - P), sin_(Q)},
    {kE, -4687.0, 0, 0, cos_(2 * Q - 2 * P), sin_(Q)},
    {kE, -1870.0, 0, 0, cos_(3 * Q - 3 * P), sin_(Q)},
    {kE, -821.0, 0, 0, cos_(4 * Q - 4 * P), sin_(Q)},
    {kE, -377.0, 0, 0, cos_(5 * Q - 5 * P), sin_(Q)},
    {kE, 497.0, 0, 0, cos_(2 * S - 2 * Q), sin_(Q)},
    {kE, 163.0, -611.0, 0, cos_(Q)},
    {kE, -12696.0, 0, 0, sin_(Q - P), cos_(Q)},
    {kE, -4200.0, 0, 0, sin_(2 * Q - 2 * P), cos_(Q)},
    {kE, -1503.0, 0, 0, sin_(3 * Q - 3 * P), cos_(Q)},
    {kE, -619.0, 0, 0, sin_(4 * Q - 4 * P), cos_(Q)},
    {kE, -268.0, 0, 0, sin_(5 * Q - 5 * P), cos_(Q)},
    {kE, -282.0, -1306.0, 0, cos_(Q - P), cos_(Q)},
    {kE, -86.0, 230.0, 0, cos_(2 * Q - 2 * P), cos_(Q)},
    {kE, 461.0, 0, 0, sin_(2 * S - 2 * Q), cos_(Q)},
    {kE, -350.0, 0, 0, sin_(2 * Q)},
    {kE, 2211.0, -286.0, 0, sin_(Q - P), sin_(2 * Q)},
    {kE, -2208.0, 0, 0, sin_(2 * Q - 2 * P), sin_(2 * Q)},
    {kE, -568.0, 0, 0, sin_(3 * Q - 3 * P), sin_(2 * Q)},
    {kE, -346.0, 0, 0, sin_(4 * Q - 4 * P), sin_(2 * Q)},
    {kE, -2780.0, -222.0, 0, cos_(Q - P), sin_(2 * Q)},
    {kE, 2022.0, 263.0, 0, cos_(2 * Q - 2 * P), sin_(2 * Q)},
    {kE, 248.0, 0, 0, cos_(3 * Q - 3 * P), sin_(2 * Q)},
    {kE, 242.0, 0, 0, sin_(3 * S - 3 * Q), sin_(2 * Q)},
    {kE, 467.0, 0, 0, cos_(3 * S - 3 * Q), sin_(2 * Q)},
    {kE, -490.0, 0, 0, cos_(2 * Q)},
    {kE, -2842.0, -279.0, 0, sin_(Q - P), cos_(2 * Q)},
    {kE, 128.0, 226.0, 0, sin_(2 * Q - 2 * P), cos_(2 * Q)},
    {kE, 224.0, 0, 0, sin_(3 * Q - 3 * P), cos_(2 * Q)},
    {kE, -1594.0, 282.0, 0, cos_(Q - P), cos_(2 * Q)},
    {kE, 2162.0, -207.0, 0, cos_(2 * Q - 2 * P), cos_(2 * Q)},
    {kE, 561.0, 0, 0, cos_(3 * Q - 3 * P), cos_(2 * Q)},
    {kE, 343.0, 0, 0, cos_(4 * Q - 4 * P), cos_(2 * Q)},
    {kE, 469.0, 0, 0, sin_(3 * S - 3 * Q), cos_(2 * Q)},
    {kE, -242.0, 0, 0, cos_(3 * S - 3 * Q), cos_(2 * Q)},
    {kE, -205.0, 0, 0, sin_(Q - P), sin_(3 * Q)},
    {kE, 262.0, 0, 0, sin_(3 * Q - 3 * P), sin_(3 * Q)},
    {kE, 208.0, 0, 0, cos_(Q - P), cos_(3 * Q)},
    {kE, -271.0, 0, 0, cos_(3 * Q - 3 * P), cos_(3 * Q)},
    {kE, -382.0, 0, 0, cos_(3 * Q - 3 * P), sin_(4 * Q)},
    {kE, -376.0, 0, 0, sin_(3 * Q - 3 * P), cos_(4 * Q)},
    // perihelion, degrees (enters through the mean anomaly)
    {kPerihelion, 0.077108, 0.007186, -0.001533, sin_(5 * Q - 2 * P)},
    {kPerihelion, -0.007075, 0, 0, sin_(Q - P)},
    {kPerihelion, 0.045803, -0.014766, -0.000536, cos_(5 * Q - 2 * P)},
    {kPerihelion, -0.072586, 0, 0, cos_(Q)},
    {kPerihelion, -0.075825, 0, 0, sin_(Q - P), sin_(Q)},
    {kPerihelion, -0.024839, 0, 0, sin_(2 * Q - 2 * P), sin_(Q)},
    {kPerihelion, -0.008631, 0, 0, sin_(3 * Q - 3 * P), sin_(Q)},
    {kPerihelion, -0.150383, 0, 0, cos_(Q - P), cos_(Q)},
    {kPerihelion, 0.026897, 0, 0, cos_(2 * Q - 2 * P), cos_(Q)},
    {kPerihelion, 0.010053, 0, 0, cos_(3 * Q - 3 * P), cos_(Q)},
    {kPerihelion, -0.013597, -0.001719, 0, sin_(Q - P), sin_(2 * Q)},
    {kPerihelion, 0.011981, 0, 0, sin_(2 * Q - 2 * P), cos_(2 * Q)},
    {kPerihelion, -0.007742, 0.001517, 0, cos_(Q - P), sin_(2 * Q)},
    {kPerihelion, 0.013586, -0.001375, 0, cos_(2 * Q - 2 * P), sin_(2 * Q)},
    {kPerihelion, -0.013667, 0.001239, 0, sin_(Q - P), cos_(2 * Q)},
    {kPerihelion, 0.014861, 0.001136, 0, cos_(Q - P), cos_(2 * Q)},
    {kPerihelion, -0.013064, -0.001628, 0, cos_(2 * Q - 2 * P), cos_(2 * Q)},
    // Δa: semi-major axis, in units of the series' scale
    {kA, 572.0, 0, 0, sin_(5 * Q - 2 * P)},
    {kA, -1590.0, 0, 0, sin_(2 * Q - 2 * P), cos_(Q)},
    {kA, 2933.0, 0, 0, cos_(5 * Q - 2 * P)},
    {kA, -647.0, 0, 0, sin_(3 * Q - 3 * P), cos_(Q)},
    {kA, 33629.0, 0, 0, cos_(Q - P)},
    {kA, -344.0, 0, 0, sin_(4 * Q - 4 * P), cos_(Q)},
    {kA, -3081.0, 0, 0, cos_(2 * Q - 2 * P)},
    {kA, 2885.0, 0, 0, cos_(Q - P), cos_(Q)},
    {kA, -1423.0, 0, 0, cos_(3 * Q - 3 * P)},
    {kA, 2172.0, 102.0, 0, cos_(2 * Q - 2 * P), cos_(Q)},
    {kA, -671.0, 0, 0, cos_(4 * Q - 4 * P)},
    {kA, 296.0, 0, 0, cos_(3 * Q - 3 * P), cos_(Q)},
    {kA, -320.0, 0, 0, cos_(5 * Q - 5 * P)},
    {kA, -267.0, 0, 0, sin_(2 * Q - 2 * P), sin_(2 * Q)},
    {kA, 1098.0, 0, 0, sin_(Q)},
    {kA, -778.0, 0, 0, cos_(Q - P), sin_(2 * Q)},
    {kA, -2812.0, 0, 0, sin_(Q - P), sin_(Q)},
    {kA, 495.0, 0, 0, cos_(2 * Q - 2 * P), sin_(2 * Q)},
    {kA, 688.0, 0, 0, sin_(2 * Q - 2 * P), sin_(Q)},
    {kA, 250.0, 0, 0, cos_(3 * Q - 3 * P), sin_(2 * Q)},
    {kA, -393.0, 0, 0, sin_(3 * Q - 3 * P), sin_(Q)},
    {kA, -856.0, 0, 0, sin_(Q - P), cos_(2 * Q)},
    {kA, -228.0, 0, 0, sin_(4 * Q - 4 * P), sin_(Q)},
    {kA, 441.0, 0, 0, sin_(2 * Q - 2 * P), cos_(2 * Q)},
    {kA, 2138.0, 0, 0, cos_(Q - P), sin_(Q)},
    {kA, 296.0, 0, 0, cos_(2 * Q - 2 * P), cos_(2 * Q)},
    {kA, -999.0, 0, 0, cos_(2 * Q - 2 * P), sin_(Q)},
    {kA, 211.0, 0, 0, cos_(3 * Q - 3 * P), cos_(2 * Q)},
    {kA, -642.0, 0, 0, cos_(3 * Q - 3 * P), sin_(Q)},
    {kA, -427.0, 0, 0, sin_(Q - P), sin_(3 * Q)},
    {kA, -325.0, 0, 0, cos_(4 * Q - 4 * P), sin_(Q)},
    {kA, 398.0, 0, 0, sin_(3 * Q - 3 * P), sin_(3 * Q)},
    {kA, -890.0, 0, 0, cos_(Q)},
    {kA, 344.0, 0, 0, cos_(Q - P), cos_(3 * Q)},
    {kA, 2206.0, 0, 0, sin_(Q - P), cos_(Q)},
    {kA, -427.0, 0, 0, cos_(3 * Q - 3 * P), cos_(3 * Q)},
    // Δβ: heliocentric latitude, degrees
    {kBeta, 0.000747, 0, 0, cos_(Q - P), sin_(Q)},
    {kBeta, 0.001069, 0, 0, cos_(Q - P), cos_(Q)},
    {kBeta, 0.002108, 0, 0, sin_(2 * Q - 2 * P), sin_(2 * Q)},
    {kBeta, 0.001261, 0, 0, cos_(2 * Q - 2 * P), sin_(2 * Q)},
    {kBeta, 0.001236, 0, 0, sin_(2 * Q - 2 * P), cos_(2 * Q)},
    {kBeta, -0.002075, 0, 0, cos_(2 * Q - 2 * P), cos_(2 * Q)},
};

// Uranus: {sum, c0, c1, c2 (the polynomial in v), first factor, second factor}.
constexpr OuterTerm kUranus[] = {
    // Δu: the perturbation of the mean longitude, degrees (added to the argument of latitude)
    {kU, 0.864319, -0.001583, 0, sin_(2 * G - S)},
    {kU, 0.082222, -0.006833, 0, cos_(2 * G - S)},
    {kU, 0.036017, 0, 0, sin_(4 * G - 2 * S)},
    {kU, -0.003019, 0, 0, cos_(4 * G - 2 * S)},
    {kU, 0.008122, 0, 0, sin_(2 * P + 3 * S - 6 * Q)},
    // perihelion, degrees (enters through the mean anomaly)
    {kPerihelion, 0.120303, 0, 0, sin_(2 * G - S)},
    {kPerihelion, 0.006197, 0, 0, sin_(4 * G - 2 * S)},
    {kPerihelion, 0.019472, -0.000947, 0, cos_(2 * G - S)},
    // Δe: eccentricity, in units of the series' scale
    {kE, -3349.0, 163.0, 0, sin_(2 * G - S)},
    {kE, 20981.0, 0, 0, cos_(2 * G - S)},
    {kE, 1311.0, 0, 0, cos_(4 * G - 2 * S)},
    // Δa: semi-major axis, in units of the series' scale
    {kA, -0.003825, 0, 0, cos_(2 * G - S)},
    // Δλ: heliocentric longitude, degrees
    {kLambda, 0.010122, -0.000988, 0, sin_(2 * S - Q)},
    {kLambda, -0.038581, 0.002031, -0.00191, cos_(2 * S - Q)},
    {kLambda, 0.034964, -0.001038, 0.000868, cos_(3 * S - Q)},
    {kLambda, 0.005594, 0, 0, sin_(3 * G - 2 * S)},
    {kLambda, -0.014808, 0, 0, sin_(S - P)},
    {kLambda, -0.005794, 0, 0, sin_(S - Q)},
    {kLambda, 0.002347, 0, 0, cos_(S - Q)},
    {kLambda, 0.009872, 0, 0, sin_(G - S)},
    {kLambda, 0.008803, 0, 0, sin_(2 * G - 2 * S)},
    {kLambda, -0.004308, 0, 0, sin_(3 * G - 3 * S)},
    // Δβ: heliocentric latitude, degrees
    {kBeta, 0.000458, 0, 0, sin_(S - Q), sin_(S)},
    {kBeta, -0.000642, 0, 0, cos_(S - Q), sin_(S)},
    {kBeta, -0.000517, 0, 0, cos_(4 * G - 4 * S), sin_(S)},
    {kBeta, -0.000347, 0, 0, sin_(S - Q), cos_(S)},
    {kBeta, -0.000853, 0, 0, cos_(S - Q), cos_(S)},
    {kBeta, -0.000517, 0, 0, sin_(4 * S - 4 * Q), cos_(S)},
    {kBeta, 0.000403, 0, 0, cos_(2 * G - 2 * S), sin_(2 * S)},
    {kBeta, 0.000403, 0, 0, sin_(2 * G - 2 * S), cos_(2 * S)},
};

// Neptune: {sum, c0, c1, c2 (the polynomial in v), first factor, second factor}.
constexpr OuterTerm kNeptune[] = {
    // Δu: the perturbation of the mean longitude, degrees (added to the argument of latitude)
    {kU, -0.589833, 0.001089, 0, sin_(2 * G - S)},
    {kU, -0.056094, 0.004658, 0, cos_(2 * G - S)},
    {kU, -0.024286, 0, 0, sin_(4 * G - 2 * S)},
    // perihelion, degrees (enters through the mean anomaly)
    {kPerihelion, 0.024039, 0, 0, sin_(2 * G - S)},
    {kPerihelion, -0.025303, 0, 0, cos_(2 * G - S)},
    {kPerihelion, 0.006206, 0, 0, sin_(4 * G - 2 * S)},
    {kPerihelion, -0.005992, 0, 0, cos_(4 * G - 2 * S)},
};

}  // namespace

const std::span<const InnerTerm> kInnerSeries[3] = {kMercury, kVenus, kMars};

// Published as 0.00077 sin(4.1406 + 2.6227 T) in the mean longitude and mean anomaly; the engine
// adds it to the longitude with the product of phase and rate, 4.1406 x 2.6227, as the rate.
const LongPeriodTerm kVenusLongPeriodTerm{0.00077, 10.85955162};

// The eccentricity sums are in units of 1e-7; the semi-major-axis sums of Jupiter and Saturn in
// units of 1e-6 AU, Uranus's term in AU.
const OuterSeries kOuterSeries[4] = {
    {kJupiter, 1e-7, 1e-6},
    {kSaturn, 1e-7, 1e-6},
    {kUranus, 1e-7, 1.0},
    {kNeptune, 1e-7, 1e-6},
};

const OuterArgument kOuterArguments[4] = {
    {4.14473, 52.9691},    // P
    {4.641118, 21.32991},  // Q
    {4.250177, 7.478172},  // S
    {1.46205, 3.81337},    // G
};

}  // namespace velmo::engine
