// Accuracy of the Sun, Moon, mean node and planets against Swiss Ephemeris, 1900 to 2100. The
// reference is Swiss Ephemeris's geometric longitude of date without nutation (SEFLG_TRUEPOS |
// SEFLG_NONUT, the node SE_MEAN_NODE), from its ephemeris files when installed (swe-basic-data),
// else from its Moshier model. Each check prints its table of largest and rms differences.
#include <gtest/gtest.h>
#include <swephexp.h>
#include <sys/stat.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/tests/test_julian.h"
#include "engine/velmengn.h"
#include "platform/test_support/test_environment.h"

namespace {

using velmo::testing::julian_of;

constexpr const char* kEphemerisPath = "/usr/share/libswe/ephe";

// Every 7.3049 days (10000 instants) from 1900 January 1, 0h to 2100 January 1: the step walks
// through every time of day and every lunar phase.
constexpr int kInstants = 10000;
constexpr double kFirstJd = 2415020.5;
constexpr double kLastJd = 2488069.5;

double instant(int i) {
  return kFirstJd + i * ((kLastJd - kFirstJd) / kInstants);
}

struct Body {
  const char* name;
  int se_body;
  double max_bound;  // arc minutes
  double rms_bound;  // arc minutes
};

struct Error {
  double max = 0, max_jd = 0, sum_sq = 0;
  int count = 0;
  void add(double diff, double jd) {
    if (std::fabs(diff) > max) {
      max = std::fabs(diff);
      max_jd = jd;
    }
    sum_sq += diff * diff;
    ++count;
  }
  double rms() const { return count ? std::sqrt(sum_sq / count) : 0; }
};

// ours - reference, both in minutes, wrapped into [-10800, 10800).
double minutes_apart(double ours, double reference_deg) {
  double d = std::fmod(ours - reference_deg * 60.0 + 10800.0, 21600.0);
  if (d < 0) d += 21600.0;
  return d - 10800.0;
}

class EngineAccuracy : public ::testing::Test {
 protected:
  void SetUp() override {
    struct stat st;
    files_ = ::stat((std::string(kEphemerisPath) + "/sepl_18.se1").c_str(), &st) == 0;
    swe_set_ephe_path(const_cast<char*>(kEphemerisPath));
    flags_ = (files_ ? SEFLG_SWIEPH : SEFLG_MOSEPH) | SEFLG_TRUEPOS | SEFLG_NONUT;
  }
  void TearDown() override { swe_close(); }

  // Swiss Ephemeris's longitude in degrees.
  double reference(double jd, int body, int extra_flags = 0) {
    double x[6] = {};
    char serr[AS_MAXCH] = "";
    const int r = swe_calc_ut(jd, body, flags_ | extra_flags, x, serr);
    EXPECT_GE(r, 0) << serr;
    if (files_ && !(r & SEFLG_SWIEPH)) files_ = false;  // fell back to the Moshier model
    return x[0];
  }

  void report(const char* title, const Body* bodies, const Error* errors, int n) {
    char version[AS_MAXCH] = "";
    swe_version(version);
    std::printf(
        "%s\nReference: Swiss Ephemeris %s (%s), SEFLG_TRUEPOS | SEFLG_NONUT, %d instants "
        "1900-2100\n%-8s %9s %9s %12s\n",
        title, version, files_ ? "ephemeris files" : "Moshier model", kInstants, "body", "max (')",
        "rms (')", "max at JD");
    for (int b = 0; b < n; ++b)
      std::printf("%-8s %9.3f %9.3f %12.1f\n", bodies[b].name, errors[b].max, errors[b].rms(),
                  errors[b].max_jd);
    for (int b = 0; b < n; ++b) {
      EXPECT_LE(errors[b].max, bodies[b].max_bound)
          << bodies[b].name << ": largest difference from Swiss Ephemeris " << errors[b].max
          << "' at JD " << errors[b].max_jd << ", bound " << bodies[b].max_bound << "'";
      EXPECT_LE(errors[b].rms(), bodies[b].rms_bound)
          << bodies[b].name << ": rms difference from Swiss Ephemeris " << errors[b].rms()
          << "', bound " << bodies[b].rms_bound << "'";
    }
    EXPECT_TRUE(velmo::testing::recorded_messages().messages.empty());
  }

  bool files_ = false;
  int flags_ = 0;
};

// The whole-minute results. Bounds a little above what the model reaches on this grid: its
// series and elements, the truncation to whole minutes (alone an rms of 0.58') and Swiss
// Ephemeris's step from universal to ephemeris time, which the Moon feels most.
TEST_F(EngineAccuracy, WholeMinuteLongitudesAgreeWithSwissEphemeris) {
  static constexpr Body kBodies[] = {
      {"Sun", SE_SUN, 1.45, 0.66},         {"Moon", SE_MOON, 8.6, 3.35},
      {"Node", SE_MEAN_NODE, 1.3, 0.67},   {"Mercury", SE_MERCURY, 1.55, 0.66},
      {"Venus", SE_VENUS, 1.75, 0.65},     {"Mars", SE_MARS, 2.0, 0.66},
      {"Jupiter", SE_JUPITER, 1.65, 0.63}, {"Saturn", SE_SATURN, 3.6, 1.06},
      {"Uranus", SE_URANUS, 1.95, 0.73},   {"Neptune", SE_NEPTUNE, 4.7, 2.24},
      {"Pluto", SE_PLUTO, 1.95, 0.71},
  };
  constexpr int kCount = sizeof kBodies / sizeof kBodies[0];
  Error errors[kCount];
  for (int i = 0; i < kInstants; ++i) {
    const double jd = instant(i);
    JULIAN j = julian_of(jd);
    int ours[kCount];
    ours[0] = SUN_MINUTES(&j);
    int16_t node = 0;
    ours[1] = MOON_MINUTES(&j, &node);
    ours[2] = node;
    for (int p = 3; p <= 10; ++p) {
      int16_t retrograde = 0;
      ours[p] = PLANET_MINUTES(static_cast<int16_t>(p), &j, &retrograde);
    }
    for (int b = 0; b < kCount; ++b)
      errors[b].add(minutes_apart(ours[b], reference(jd, kBodies[b].se_body)), jd);
  }
  report("Geocentric longitudes in whole minutes", kBodies, errors, kCount);
}

// The same grid without the truncation: the Sun's longitude as the engine keeps it and each
// planet's heliocentric longitude (GET_HELIO_LONG) beside Swiss Ephemeris's heliocentric
// longitude. Both sides are deterministic, so the bounds sit just above the values reached (5 %
// on the largest, 3 % on the rms difference): a mistyped term whose effect reaches about a tenth
// of the rms fails here.
TEST_F(EngineAccuracy, UnroundedLongitudesAgreeWithSwissEphemeris) {
  static constexpr Body kBodies[] = {
      {"Sun", SE_SUN, 0.365, 0.129},         {"Mercury", SE_MERCURY, 0.725, 0.248},
      {"Venus", SE_VENUS, 0.32, 0.133},      {"Mars", SE_MARS, 0.565, 0.150},
      {"Jupiter", SE_JUPITER, 0.625, 0.212}, {"Saturn", SE_SATURN, 2.38, 0.866},
      {"Uranus", SE_URANUS, 0.66, 0.234},    {"Neptune", SE_NEPTUNE, 4.32, 2.37},
      {"Pluto", SE_PLUTO, 0.88, 0.374},
  };
  constexpr int kCount = sizeof kBodies / sizeof kBodies[0];
  constexpr double kMinutesPerRadian = 10800.0 / M_PI;
  Error errors[kCount];
  for (int i = 0; i < kInstants; ++i) {
    const double jd = instant(i);
    JULIAN j = julian_of(jd);
    double ours[kCount];
    SUN_MINUTES(&j);
    ours[0] = velmo::engine::engine_state().sun_longitude * kMinutesPerRadian;
    for (int p = 3; p <= 10; ++p) {
      int16_t retrograde = 0;
      PLANET_MINUTES(static_cast<int16_t>(p), &j, &retrograde);
      ours[p - 2] = GET_HELIO_LONG() * kMinutesPerRadian;
    }
    for (int b = 0; b < kCount; ++b) {
      const int extra = b == 0 ? 0 : SEFLG_HELCTR;
      errors[b].add(minutes_apart(ours[b], reference(jd, kBodies[b].se_body, extra)), jd);
    }
  }
  report("Sun's longitude and heliocentric planet longitudes, unrounded", kBodies, errors, kCount);
}

// Least-squares fit of y = sum c_k f_k(x) over the samples; returns the coefficients.
template <int K>
std::array<double, K> fit(const std::vector<std::array<double, K>>& basis,
                          const std::vector<double>& y) {
  double a[K][K + 1] = {};
  for (std::size_t n = 0; n < y.size(); ++n)
    for (int i = 0; i < K; ++i) {
      for (int k = 0; k < K; ++k) a[i][k] += basis[n][i] * basis[n][k];
      a[i][K] += basis[n][i] * y[n];
    }
  for (int i = 0; i < K; ++i)
    for (int r = i + 1; r < K; ++r) {
      const double f = a[r][i] / a[i][i];
      for (int k = i; k <= K; ++k) a[r][k] -= f * a[i][k];
    }
  std::array<double, K> c{};
  for (int i = K - 1; i >= 0; --i) {
    double v = a[i][K];
    for (int k = i + 1; k < K; ++k) v -= a[i][k] * c[k];
    c[i] = v / a[i][i];
  }
  return c;
}

double sin_deg(double x) {
  return std::sin(x * M_PI / 180);
}
double cos_deg(double x) {
  return std::cos(x * M_PI / 180);
}

// The engine's Sun and Moon keep three departures from the published series: the Sun's
// correction 0.00154 sin B (published as a cosine), the Moon's M + M' term added rather than
// subtracted, and the Moon's published 0.041024 E sin(M' - M) not summed. Against Swiss
// Ephemeris they show as periodic differences of a known size, which a fit over the grid finds.
TEST_F(EngineAccuracy, DeliberateDeparturesFromThePublishedSeriesShow) {
  std::vector<std::array<double, 5>> sun_basis, moon_basis;
  std::vector<double> sun_diff, moon_diff;
  for (int i = 0; i < kInstants; ++i) {
    const double jd = instant(i);
    const double t = (jd - 2415020.0) / 36525;
    JULIAN j = julian_of(jd);
    SUN_MINUTES(&j);
    const double sun = velmo::engine::engine_state().sun_longitude * 10800.0 / M_PI;
    sun_diff.push_back(minutes_apart(sun, reference(jd, SE_SUN)));
    const double b = 216.57 + 360 * (125.1041894 * t - std::floor(125.1041894 * t));
    sun_basis.push_back({1.0, t, t * t, sin_deg(b), cos_deg(b)});
    int16_t node = 0;
    // The middle of the whole minute.
    const double moon = MOON_MINUTES(&j, &node) + 0.5;
    moon_diff.push_back(minutes_apart(moon, reference(jd, SE_MOON)));
    const double m = 358.475833 + 35999.0498 * t;    // the Sun's mean anomaly
    const double mp = 296.104608 + 477198.8491 * t;  // the Moon's mean anomaly
    moon_basis.push_back({1.0, sin_deg(m + mp), cos_deg(m + mp), sin_deg(mp - m), cos_deg(mp - m)});
  }
  const auto sun = fit<5>(sun_basis, sun_diff);
  const auto moon = fit<5>(moon_basis, moon_diff);
  std::printf("Sun: %+.4f' sin B %+.4f' cos B; Moon: %+.3f' sin(M + M') %+.3f' sin(M' - M)\n",
              sun[3], sun[4], moon[1], moon[3]);
  // sin B in place of cos B: +0.0924' sin B - 0.0924' cos B (0.00154 deg), within 0.01'.
  EXPECT_NEAR(sun[3], 0.0924, 0.01);
  EXPECT_NEAR(sun[4], -0.0924, 0.01);
  // +0.030465 in place of about -0.0304: about +3.65' sin(M + M'), within 0.25'.
  EXPECT_NEAR(moon[1], 3.65, 0.25);
  // The missing term: -0.041024 deg = -2.46' sin(M' - M), within 0.25'.
  EXPECT_NEAR(moon[3], -2.46, 0.25);
}

}  // namespace
