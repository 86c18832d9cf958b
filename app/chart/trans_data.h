// The transit parameters (TRANS_DATA) of a transit series, kept in the session and in transit
// chart files.
//
// TRANS_DATA, 12 bytes, six int16 words:
//   WORD CONTENT
//      0 count: number of transit charts, 1..125
//      1 start_planet: body index
//      2 end_planet: body index, greater than start_planet
//      3 months: separation in months, 0..12
//      4 days: separation in days, 0..31
//      5 spare
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace velmo::chart {

inline constexpr std::size_t kTransDataSize = 12;

struct TRANS_DATA {
  std::int16_t count = 0;
  std::int16_t start_planet = 0;
  std::int16_t end_planet = 0;
  std::int16_t months = 0;
  std::int16_t days = 0;
  std::int16_t spare = 0;
};

std::array<std::uint8_t, kTransDataSize> encode_trans_data(const TRANS_DATA& rec);
// False (and `rec` untouched) when fewer than kTransDataSize bytes are given.
bool decode_trans_data(std::span<const std::uint8_t> bytes, TRANS_DATA& rec);

}  // namespace velmo::chart
