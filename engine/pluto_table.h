// Pluto's tabulated longitude correction: a compiled-in table of one signed byte per 100 days
// from JD 2396758.5 (1850 January 1, 0h), and how it is applied to the heliocentric longitude.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace velmo::engine {

inline constexpr long double kPlutoTableStartJd = 2396758.5L;
inline constexpr long double kPlutoTableEndJd = 2469608.5L;
inline constexpr long double kPlutoTableStepDays = 100.0L;

// 729 entries and the two bytes that complete the block; entry k is a correction of
// (value + 30) / 30 degrees at JD 2396758.5 + 100 k.
inline constexpr std::size_t kPlutoTableSize = 731;
extern const std::array<std::int8_t, kPlutoTableSize> kPlutoTable;

// The correction q (degrees) for a Julian Day, interpolated between the two entries around it;
// nothing outside 2396758.5 .. 2469608.5.
std::optional<long double> pluto_table_correction(long double jd);

// The heliocentric longitude l (radians, not yet reduced) with the correction applied: l - q,
// then q / 4 back when l - q - earth_longitude < 1.32, else q / 7 back when it is below 1.48.
long double pluto_corrected_longitude(long double jd, long double l, long double earth_longitude);

}  // namespace velmo::engine
