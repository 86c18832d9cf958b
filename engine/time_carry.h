// Normalising a time of day with floor-division carries, on wide integers so that sums of 16-bit
// fields (a time plus a zone or a longitude) cannot overflow before they are normalised.
#pragma once

#include "engine/checked_convert.h"
#include "engine/velmengn.h"

namespace velmo::engine {

inline long long floor_div(long long a, long long b) {
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Seconds into minutes into hours into days; each unit ends in its range. Returns the days.
inline long long carry_time(long long& hour, long long& minute, long long& second) {
  long long c = floor_div(second, 60);
  second -= 60 * c;
  minute += c;
  c = floor_div(minute, 60);
  minute -= 60 * c;
  hour += c;
  long long days = floor_div(hour, 24);
  hour -= 24 * days;
  return days;
}

// carry_time on wide fields, written back into a TIM; returns the days.
inline long long store_time(TIM* time, long long hour, long long minute, long long second) {
  long long days = carry_time(hour, minute, second);
  time->hour = static_cast<std::int16_t>(hour);
  time->minute = static_cast<std::int16_t>(minute);
  time->second = static_cast<std::int16_t>(second);
  return days;
}

}  // namespace velmo::engine
