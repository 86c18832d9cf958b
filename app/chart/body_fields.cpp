// Derived fields of a chart body and the intercepted signs.
#include "app/chart/body_fields.h"

#include <cstdlib>

namespace velmo::chart {
namespace {

constexpr int kCircle = 21600;
constexpr int kSign = 1800;

}  // namespace

int to_circle(int minutes) {
  int m = minutes % kCircle;
  return m < 0 ? m + kCircle : m;
}

int ayanamsa(int year) {
  // 32-bit integer arithmetic, truncating toward zero, as the stored charts were made.
  std::int32_t y = year;
  return static_cast<int>((y - 221) * 50 / 60);
}

std::int16_t to_sidereal(int longitude, int year) {
  return static_cast<std::int16_t>(to_circle(longitude - ayanamsa(year)));
}

void set_position_fields(AS_INF& body) {
  // A value outside the circle would index past the sign tables; bring it in first.
  const int lon = to_circle(body.longitude);
  body.longitude = static_cast<std::int16_t>(lon);
  const int sign = lon / kSign;
  const int degree = (lon % kSign) / 60;
  const int minute = lon % 60;
  body.sign = static_cast<std::int16_t>(sign);
  body.degree = static_cast<std::int16_t>(degree);
  body.minute = static_cast<std::int16_t>(minute);
  // Less than 2 deg 31' into the sign: the previous sign; 29 deg or more: the next.
  if (degree < 2 || (degree == 2 && minute <= 30))
    body.border_sign = static_cast<std::int16_t>((sign + 11) % 12);
  else if (degree >= 29)
    body.border_sign = static_cast<std::int16_t>((sign + 1) % 12);
  else
    body.border_sign = -1;
}

bool is_critical_degree(int sign, int degree) {
  switch (sign % 3) {
    case 0:  // cardinal
      return degree == 0 || degree == 13 || degree == 26;
    case 1:  // fixed
      return degree == 9 || degree == 21;
    default:  // mutable
      return degree == 4 || degree == 17;
  }
}

std::int16_t misc_flags_of(const AS_INF& body) {
  int flags = body.degree / 10 + 1;
  if (is_critical_degree(body.sign, body.degree)) flags += 4;
  if (body.degree == 29) flags += 8;
  return static_cast<std::int16_t>(flags);
}

int house_of(int longitude, const CuspTable& cusps) {
  // House i runs from 60' before cusp i to 60' before cusp i+1; house 12 is tried first.
  auto holds = [longitude](int cusp, int next) {
    const int start = cusp - 60;
    const int end = next - 60;
    if (cusp < next) return longitude > start && longitude <= end;
    return longitude >= start || longitude <= end;  // the house spans 0 deg Aries
  };
  if (holds(cusps[0], cusps[1])) return 12;
  for (std::size_t i = 1; i <= 11; ++i)
    if (holds(cusps[i], cusps[i + 1])) return static_cast<int>(i);
  return 0;
}

int near_cusp_of(int longitude, int house, const CuspTable& cusps) {
  if (house < 1 || house > 12) return 0;
  int d = std::abs(longitude - cusps[static_cast<std::size_t>(house)]) % kCircle;
  if (d > kCircle / 2) d = kCircle - d;
  return d <= 80 ? 1 : 0;
}

void place_in_houses(AS_INF& body, const CuspTable& cusps) {
  const int house = house_of(body.longitude, cusps);
  body.house = static_cast<std::int16_t>(house);
  body.near_cusp = static_cast<std::int16_t>(near_cusp_of(body.longitude, house, cusps));
}

std::array<std::int16_t, 12> intercepted_signs(const CuspTable& cusps, int house_system) {
  std::array<std::int16_t, 12> flags{};
  if (house_system == kEqualHouse) return flags;
  flags.fill(1);
  for (int i = 1; i <= 12; ++i)
    flags[static_cast<std::size_t>(to_circle(cusps[static_cast<std::size_t>(i)]) / kSign)] = 0;
  return flags;
}

void set_body_fields(AS_INF& body, std::uint16_t flags, int year, const CuspTable& cusps,
                     const std::array<std::int16_t, 12>& intercepted) {
  if (flags & kOptSidereal) body.longitude = to_sidereal(body.longitude, year);
  set_position_fields(body);
  if (flags & kOptMiscInfo) body.misc_flags = misc_flags_of(body);
  if (flags & kOptHouses) place_in_houses(body, cusps);
  body.intercepted = intercepted[static_cast<std::size_t>(body.sign)];
}

}  // namespace velmo::chart
