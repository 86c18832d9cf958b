// Angles brought into one circle and minutes of arc from an 80-bit longitude: the same bits as
// the library's remainder and the cast give, on the values where a shortcut could differ.
#include "engine/angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

using velmo::engine::exact_remainder;
using velmo::engine::kTwoPiL;
using velmo::engine::whole_minutes;

bool same_bits(long double a, long double b) {
  return std::memcmp(&a, &b, 10) == 0;
}

TEST(ExactRemainder, IsTheLibrarysRemainderBitForBit) {
  std::mt19937_64 rng(360);
  std::uniform_real_distribution<long double> turns(-3, 3);
  for (const long double y : {kTwoPiL, 360.0L}) {
    // Whole turns and their neighbours (zero remainders keep the sign of x), random angles
    // within and beyond two turns, and values that are not numbers.
    std::vector<long double> xs = {0.0L, -0.0L, std::numeric_limits<long double>::infinity(),
                                   std::numeric_limits<long double>::quiet_NaN()};
    for (int k = -3; k <= 3; ++k) {
      const long double turn = k * y;
      xs.insert(xs.end(), {turn, std::nextafter(turn, -1e9L), std::nextafter(turn, 1e9L)});
    }
    for (int i = 0; i < 100000; ++i) xs.push_back(turns(rng) * y);
    for (const long double x : xs) {
      const long double expected = std::fmod(x, y), got = exact_remainder(x, y);
      if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(got));
        continue;
      }
      ASSERT_TRUE(same_bits(got, expected)) << static_cast<double>(x) << " mod " << static_cast<double>(y);
    }
  }
}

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
