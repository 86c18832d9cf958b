// Pieces of the sidereal-time model shared by SIDEREAL_TIME and its inversion HS_MIN_TO_TIM:
// the Greenwich sidereal time at 0h of a date, the clock rate and the longitude as time.
#pragma once

#include "engine/velmengn.h"

namespace velmo::engine {

// Sidereal hours per clock hour used throughout the engine (kept as the system has always had it,
// slightly above the 1.0027379 of a true sidereal day).
inline constexpr double kSiderealRate = 1.0027777;

// Greenwich sidereal time at 0h of the date, in hours (T0), not brought into one day.
double greenwich_sidereal_0h(const DATES& date);

// A real number of hours brought into [0, 24).
double hours_into_day(double hours);

// The longitude's time equivalent (4 minutes of time a degree), computed in 32-bit reals.
TIM longitude_as_time(const DEG_MIN& longitude);

}  // namespace velmo::engine
