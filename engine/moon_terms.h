// The periodic terms of the Moon's longitude that the engine sums (a compiled-in table).
#pragma once

#include <array>
#include <cstdint>

namespace velmo::engine {

// coefficient x E^e_power x sin(d D + m M + mp M' + f F), in degrees.
struct LunarTerm {
  double coefficient;
  std::int8_t e_power;
  std::int16_t d, m, mp, f;  // 16 bits: the FPU loads them straight from the table
};

inline constexpr std::size_t kLunarTermCount = 45;

// In the order of summation: the fifteen largest terms first, then the published order.
extern const std::array<LunarTerm, kLunarTermCount> kLunarTerms;

}  // namespace velmo::engine
