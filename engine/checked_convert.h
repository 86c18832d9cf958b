// Conversions of reals and wide integers into the engine's integer fields that stay defined for
// any input: bad data (NaN, huge values) gives a clamped value instead of undefined behaviour.
#pragma once

#include <cmath>
#include <cstdint>

namespace velmo::engine {

// The real truncated toward zero, as a wide integer; NaN gives 0, values beyond ±1e15 are clamped.
inline long long trunc_to_wide(double v) {
  if (!(v == v)) return 0;
  if (v > 1.0e15) return 1000000000000000LL;
  if (v < -1.0e15) return -1000000000000000LL;
  return static_cast<long long>(v);
}

// The largest integer not above the real, with the same clamping.
inline long long floor_to_wide(double v) {
  return trunc_to_wide(std::floor(v));
}

// A wide integer clamped into a 16-bit field.
inline std::int16_t clamp16(long long v) {
  if (v > INT16_MAX) return INT16_MAX;
  if (v < INT16_MIN) return INT16_MIN;
  return static_cast<std::int16_t>(v);
}

// Minutes of arc of any size brought into 0..21599 (one circle). For the values the engine's
// formulas produce (within one circle either side) this is the single add or subtract of 21600.
inline int wrap_minutes(long long m) {
  long long r = m % 21600;
  if (r < 0) r += 21600;
  return static_cast<int>(r);
}

}  // namespace velmo::engine
