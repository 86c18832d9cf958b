// The transit series of a transit chart: the natal chart, then for each transit moment the
// transiting bodies placed in the natal houses with their aspects to the natal bodies.
#pragma once

#include <cstdint>
#include <vector>

#include "app/chart/birth_rec.h"
#include "app/chart/chart_block.h"
#include "app/chart/chart_calc.h"
#include "app/chart/chart_data.h"
#include "app/chart/trans_data.h"
#include "platform/progress.h"

namespace velmo::compile {

// One transit moment: its date and the bodies it keeps (first_body..last_body of `bodies`).
struct TransitChart {
  DATES date{1, 1, 2000};
  int first_body = 1;
  int last_body = 12;
  chart::ChartBodies bodies;
};

// The date of the moment after `date`: the separation added and the result normalised (the
// normalisation repeated while the date is still invalid, since one pass moves a day count at
// most one month on).
DATES next_transit_date(const DATES& date, int months, int days);

// The last body a transit moment places and keeps: the South Node, or the East Point with
// Vertex and East Point on (bit 11) for a chart whose birth time is known.
int transit_body_limit(std::uint16_t flags);

// Computes the series into `series` (n = transit.count moments): the natal chart into
// chart.bodies with the flags less bits 1, 3, 4 and 8 (its cusps serve as the houses of every
// moment; with block flags bit 8 the houses are chart.second_cusps and no natal chart is
// computed), then each moment's positions for its date at the event's time and place. Between
// moments `progress` is polled; Cancel stops the series there. The status carries a calculation
// error (33) or a shortage of memory (12).
chart::ChartStatus compute_transit_series(chart::CHART_DATA& chart, chart::BIRTH_REC& natal,
                                          const chart::BIRTH_REC& event,
                                          const chart::TRANS_DATA& transit, std::uint16_t options,
                                          int house_system, chart::ChartBlock& job,
                                          std::vector<TransitChart>& series,
                                          platform::Progress* progress = nullptr);

}  // namespace velmo::compile
