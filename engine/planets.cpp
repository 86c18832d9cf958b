// Mercury to Pluto from their mean orbital elements ("ORBITELE.DAT"), the periodic
// perturbations, Kepler's equation and the Sun's longitude and distance: geocentric geometric
// longitudes of date, the retrograde test and the last heliocentric longitude.
#include "engine/planets.h"

#include <cmath>

#include "engine/angles.h"
#include "engine/engine_math.h"
#include "engine/engine_state.h"
#include "engine/kepler.h"
#include "engine/orbital_elements_file.h"
#include "engine/perturbations.h"
#include "engine/pluto_table.h"
#include "platform/message_sink.h"

namespace velmo::engine {
namespace {

constexpr int kMercuryBody = 3;
constexpr int kMarsBody = 5;
constexpr int kPlutoBody = 10;
constexpr int kPluto = kPlutoBody - kMercuryBody;

// No planet's orbit comes near this; beyond it Kepler's equation and the true anomaly fail.
constexpr long double kMaxEccentricity = 0.9L;
constexpr int kEccentricityOffset = 64;
constexpr int kSemiMajorAxisOffset = 160;

bool report_bad_elements(const char* path, const ElementsFault& fault) {
  engine_state().data_fault = 22;  // invalid data
  ALERT_BOX_EXT("ERROR!!", platform::kIconStop,
                "%s : Bad Orbital Elements for %s (Record %d, Offset %d)!", path,
                kElementsPlanetNames[fault.record], fault.record + 1, fault.offset);
  return false;
}

long double cubic(const std::array<double, 4>& c, long double t, long double t2, long double t3) {
  return c[0] + c[1] * t + c[2] * t2 + c[3] * t3;
}

// Longitude (minutes) of the planet with record index k for the built element sets; writes the
// retrograde code and the heliocentric longitude.
std::int16_t planet_position(int k, const JULIAN& julian, int& retrograde) {
  EngineState& s = engine_state();
  const ElementSet& el = s.orbital_elements[k];
  const PerturbationRecord p =
      planet_perturbations(k, s.orbital_elements, julian.item[2], s.sun_mean_anomaly);

  const long double e = el.eccentricity + p.delta_e;
  const long double m = el.mean_anomaly_rad + p.delta_m;
  const long double ea = solve_kepler(m, e);
  const long double v = true_anomaly(e, ea);
  const long double r =
      (el.semi_major_axis + p.delta_a) * (1.0L - e * e) / (1.0L + e * eng_cosl(v)) + p.delta_r;

  const long double node = el.node_deg * kRadiansPerDegreeL;
  const long double inclination = el.inclination_deg * kRadiansPerDegreeL;
  const long double u = el.perihelion_deg * kRadiansPerDegreeL - p.delta_m + v + p.delta_u - node;
  const SinCos su = eng_sincosl(u);
  const long double sin_u = su.sin;
  const long double cos_u = su.cos;
  const SinCos si = eng_sincosl(inclination);
  const long double beta = eng_asinl(si.sin * sin_u) + p.delta_beta;
  long double l = p.delta_lambda_deg * kRadiansPerDegreeL + eng_atanl(si.cos * sin_u / cos_u) + node;
  if (cos_u < 0) l += kPiL;
  if (k == kPluto) l = pluto_corrected_longitude(julian.item[0], l, s.earth_longitude);
  l = reduce_radians(l);
  s.last_helio_longitude = below_two_pi(l);

  const long double big_r = s.sun_distance;
  const long double earth = s.earth_longitude;
  retrograde = retrograde_code(big_r, r, earth, l);

  const long double r_ecliptic = r * eng_cosl(beta);
  const long double delta = l - earth;
  const SinCos sd = eng_sincosl(delta);
  long double lambda;
  if (k + kMercuryBody >= kMarsBody)
    lambda = l + eng_atanl(big_r * sd.sin / (r_ecliptic - big_r * sd.cos));
  else
    lambda = earth + kPiL + eng_atanl(-r_ecliptic * sd.sin / (big_r - r_ecliptic * sd.cos));
  return longitude_minutes(reduce_radians(lambda));
}

}  // namespace

bool build_element_sets(const JULIAN& julian) {
  EngineState& s = engine_state();
  s.elements_built = false;
  const char* path = data_file_path("ORBITELE.DAT");
  OrbitalElementsTable table;
  bool same_as_last = false;
  if (const int error = read_orbital_elements_file(path, table, &same_as_last)) {
    s.last_error = static_cast<std::int16_t>(error);
    DO_ERROR(path);
    return false;
  }
  // The file is read for every chart; its values are checked again only when its bytes changed.
  static std::optional<ElementsFault> last_fault;
  static bool checked = false;
  if (!same_as_last || !checked) {
    last_fault = find_bad_element(table);
    checked = true;
  }
  if (last_fault) return report_bad_elements(path, *last_fault);

  const long double t = julian.item[2];
  const long double t2 = julian.item[3];
  const long double t3 = t * t2;
  std::array<ElementSet, 8> sets;
  for (int k = 0; k < kElementsRecordCount; ++k) {
    const OrbitalElementsRecord& rec = table[k];
    const std::array<double, 4>& lc = rec.mean_longitude;
    const long double l =
        reduce_degrees(lc[0] + 360.0L * frac(lc[1] * t) + (lc[2] + lc[3] * t) * t2);
    const long double perihelion = cubic(rec.perihelion, t, t2, t3);
    const long double e = cubic(rec.eccentricity, t, t2, t3);
    if (!(e > 0 && e < kMaxEccentricity))
      return report_bad_elements(path, {k, kEccentricityOffset});
    if (!(rec.semi_major_axis > 0)) return report_bad_elements(path, {k, kSemiMajorAxisOffset});
    ElementSet& el = sets[k];
    el.mean_longitude_deg = static_cast<double>(l);
    el.daily_motion_deg = static_cast<double>((lc[2] + lc[3]) / 36525.0L + lc[1] * 0.009856263L);
    el.perihelion_deg = static_cast<double>(perihelion);
    el.eccentricity = static_cast<double>(e);
    el.inclination_deg = static_cast<double>(cubic(rec.inclination, t, t2, t3));
    el.node_deg = static_cast<double>(cubic(rec.node, t, t2, t3));
    el.semi_major_axis = rec.semi_major_axis;
    el.mean_anomaly_rad = static_cast<double>((l - perihelion) * kRadiansPerDegreeL);
  }
  s.orbital_elements = sets;
  long double earth = s.sun_longitude + kPiL;
  if (earth > kTwoPiL) earth -= kTwoPiL;
  s.earth_longitude = static_cast<double>(earth);
  s.elements_built = true;
  return true;
}

int retrograde_code(long double sun_distance, long double radius, long double earth_longitude,
                    long double helio_longitude) {
  // The Sun's distance is the same for the eight planets of a chart: its root and power are
  // kept from the last call (the same values, computed once). A distance to the power 1.5 is
  // taken as the distance times its root: powl's general path costs as much as the rest of the
  // test, and the sign of x, the only thing kept, does not see the last bit.
  static long double last_distance = -1, root_distance = 0, distance_power = 0;
  const long double big_r = sun_distance;
  if (big_r != last_distance) {
    root_distance = eng_sqrtl(big_r);
    distance_power = big_r * root_distance;
    last_distance = big_r;
  }
  const long double r = radius;
  const long double root_r = eng_sqrtl(r);
  const long double x = eng_sqrtl(big_r * r) * (root_distance + root_r) / (r * root_r + distance_power) -
                        eng_cosl(earth_longitude - helio_longitude);
  if (x < 0) return 1;
  if (x == 0) return 2;
  return 0;
}

}  // namespace velmo::engine

using namespace velmo::engine;

extern "C" int16_t PLANET_MINUTES(int16_t planet, JULIAN* julian, int16_t* retrograde) {
  if (retrograde) *retrograde = 0;
  EngineState& s = engine_state();
  // Mercury's call reads the file and builds the element sets of the chart; Pluto's releases them.
  if (planet == kMercuryBody && julian) build_element_sets(*julian);
  int16_t minutes = 0;
  if (planet >= kMercuryBody && planet <= kPlutoBody && julian && s.elements_built) {
    int code = 0;
    minutes = planet_position(planet - kMercuryBody, *julian, code);
    if (retrograde) *retrograde = static_cast<int16_t>(code);
  }
  if (planet == kPlutoBody) s.elements_built = false;
  return minutes;
}

extern "C" double GET_HELIO_LONG(void) {
  return engine_state().last_helio_longitude;
}
