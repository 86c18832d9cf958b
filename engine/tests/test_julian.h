// JULIAN records for the engine's tests, built directly from a Julian Day so that the tests of
// the Sun, Moon and planets do not depend on the calendar.
#pragma once

#include "engine/velmengn.h"

namespace velmo::testing {

inline JULIAN julian_of(long double jd) {
  JULIAN j{};
  const long double d = jd - 2415020.0L;
  const long double d89 = jd - 2447800.5L;
  j.item[0] = jd;
  j.item[1] = d;
  j.item[2] = d / 36525.0L;
  j.item[3] = j.item[2] * j.item[2];
  j.item[4] = jd / 36525.0L;
  j.item[5] = j.item[4] * j.item[4];
  j.item[6] = d89;
  j.item[7] = d89 / 36525.0L;
  j.item[8] = j.item[7] * j.item[7];
  return j;
}

}  // namespace velmo::testing
