// Minutes of arc from an 80-bit longitude: the whole part as a cast gives it, on the values
// where taking the number to 64 bits first rounds up to the next whole minute.
#include "engine/angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using velmo::engine::whole_minutes;

TEST(WholeMinutes, IsTheCastsWholePartEvenWhereA64BitRealRoundsUp) {
  std::mt19937_64 rng(21600);
  for (int minute = 0; minute < 21600; ++minute) {
    const long double m = minute;
    // The minute itself, the 80-bit numbers just below it (which round up to it in 64 bits)
    // and just above it, and a random point inside it.
    const long double below1 = std::nextafter(m, -1.0L);
    const long double below2 = std::nextafter(below1, -1.0L);
    const long double below_64 = m - std::ldexp(1.0L, -40);
    const long double above = std::nextafter(m, 1e9L);
    const long double inside = m + static_cast<long double>(rng() >> 11) * 0x1p-53L;
    for (const long double v : {m, below1, below2, below_64, above, inside}) {
      if (v < 0 || v >= 21600) continue;
      ASSERT_EQ(whole_minutes(v), static_cast<std::int16_t>(v)) << static_cast<double>(v);
    }
  }
}

}  // namespace
