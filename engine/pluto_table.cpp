// Pluto's tabulated longitude correction.
#include "engine/pluto_table.h"

#include <cmath>
#include <cstddef>

#include "engine/angles.h"

namespace velmo::engine {
namespace {

// A stored 0 stands for 1 degree and -30 for no correction.
long double weight(std::size_t k) {
  return (kPlutoTable[k] + 30) / 30.0L;
}

}  // namespace

std::optional<long double> pluto_table_correction(long double jd) {
  // Written as a negated range test so that a NaN date also gives nothing.
  if (!(jd >= kPlutoTableStartJd && jd <= kPlutoTableEndJd)) return std::nullopt;
  const long double x = jd - kPlutoTableStartJd;
  const long double k = std::trunc(x / kPlutoTableStepDays);
  const long double f = std::fmod(x, kPlutoTableStepDays);
  // At most 728 within the table's span; the bound only guards the interpolation's reads.
  const std::size_t i = k < kPlutoTableSize - 2 ? static_cast<std::size_t>(k) : kPlutoTableSize - 2;
  // At the end date x is 72850, so i is 728 and f is 50, and entry 729 is read too; the array must
  // reach past entry 728.
  return ((kPlutoTableStepDays - f) * weight(i) + f * weight(i + 1)) / kPlutoTableStepDays;
}

long double pluto_corrected_longitude(long double jd, long double l, long double earth_longitude) {
  const std::optional<long double> q = pluto_table_correction(jd);
  if (!q) return l;
  const long double q_rad = *q * kRadiansPerDegreeL;
  l -= q_rad;
  const long double d = l - earth_longitude;
  // The signed difference is not wrapped, so negative values take the first branch. For q = 1
  // degree the net shift is 0.75, 6/7 or the full 1 degree.
  if (d < 1.32L)
    l += q_rad / 4;
  else if (d < 1.48L)
    l += q_rad / 7;
  return l;
}

}  // namespace velmo::engine
