// The fields of a chart body that follow from its longitude and the houses: sign, degree,
// border sign, house, near-cusp and intercepted flags, the miscellaneous flags; the sidereal
// conversion and the intercepted signs of a cusp table.
#pragma once

#include <array>
#include <cstdint>

#include "app/chart/chart_data.h"
#include "app/chart/chart_option_bits.h"

namespace velmo::chart {

inline constexpr int kEqualHouse = 0;

// Minutes of arc brought into 0..21599 (any int, not only one circle off).
int to_circle(int minutes);

// The ayanamsa in minutes for a year: (year - 221) * 50 / 60, truncated.
int ayanamsa(int year);
// The sidereal value of a tropical longitude for the year, in 0..21599.
std::int16_t to_sidereal(int longitude, int year);

// Sets sign, degree, minute and border_sign from longitude (brought into the circle first).
void set_position_fields(AS_INF& body);
// True when the degree of the sign is a critical degree of that sign.
bool is_critical_degree(int sign, int degree);
// Decanate, critical-degree bit (4) and 29th-degree bit (8).
std::int16_t misc_flags_of(const AS_INF& body);

// The house (1..12) whose range holds the longitude, each house starting 60' before its cusp;
// 0 when none does.
int house_of(int longitude, const CuspTable& cusps);
// 1 when the longitude lies within 80' of the cusp of `house`, either way round the circle.
int near_cusp_of(int longitude, int house, const CuspTable& cusps);
// house and near_cusp of a body in the given cusp table.
void place_in_houses(AS_INF& body, const CuspTable& cusps);

// The intercepted flags of the twelve signs for a cusp table; all clear for the Equal House.
std::array<std::int16_t, 12> intercepted_signs(const CuspTable& cusps, int house_system);

// All derived fields of a body, in order: sidereal conversion (bit 0), position fields,
// miscellaneous flags (bit 9), houses (bit 5), the intercepted flag of its sign.
void set_body_fields(AS_INF& body, std::uint16_t flags, int year, const CuspTable& cusps,
                     const std::array<std::int16_t, 12>& intercepted);

}  // namespace velmo::chart
