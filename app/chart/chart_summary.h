// The summary tallies of a chart: hemispheres, polarity, elements, qualities, house kinds and
// groups, counts per sign, house and aspect, and the oriental planet.
#pragma once

#include "app/chart/chart_data.h"

namespace velmo::chart {

// The tallies of one chart's bodies; the house-based counts and the oriental planet only when
// `with_houses` (chart option bit 5).
CHART_SUMMARY summarize_chart(const ChartBodies& bodies, bool with_houses);

// The planet (2..10) that rises just before the Sun: among the Moon..Pluto the greatest longitude
// below the Sun's, else the greatest of those above it; 0 when none. Ties keep the lower index.
int oriental_planet(const ChartBodies& bodies);

}  // namespace velmo::chart
