// Steps of the planets' position computation that are also examined on their own.
#pragma once

#include "engine/velmengn.h"

namespace velmo::engine {

// Reads "ORBITELE.DAT" and builds the eight element sets for the instant, with the Earth's
// heliocentric longitude from the Sun's state. A missing, unreadable or damaged file is reported
// and leaves no element sets (false).
bool build_element_sets(const JULIAN& julian);

// The retrograde test: 1 retrograde, 2 stationary, 0 direct, from the sign of
//   sqrt(R r) (sqrt R + sqrt r) / (r^1.5 + R^1.5) - cos(L_earth - l)
// with R the Sun's distance, r and l the planet's radius vector and heliocentric longitude.
int retrograde_code(long double sun_distance, long double radius, long double earth_longitude,
                    long double helio_longitude);

}  // namespace velmo::engine
