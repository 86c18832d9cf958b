// The transit report: a series of transit charts against a natal chart — for each transit moment
// each transiting body's sign, its house in the natal chart and its aspects to the natal bodies,
// with "..." where a house or an aspect is the same as at the previous moment.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "app/chart/birth_rec.h"
#include "app/chart/chart_data.h"
#include "app/chart/trans_data.h"
#include "app/reports/natal_report.h"
#include "app/reports/report_stream.h"
#include "platform/progress.h"

namespace velmo::reports {

// One transit moment of the series: its date and the transit bodies it holds (first..last), each
// placed in the natal houses with its aspects to the natal bodies.
struct TransitChartView {
  DATES date{1, 1, 2000};
  int first_body = 1;
  int last_body = 12;
  const chart::ChartBodies* bodies = nullptr;
  bool holds(int body) const { return bodies && body >= first_body && body <= last_body; }
};

struct TransitReportArgs {
  const chart::CHART_DATA* chart = nullptr;  // the natal bodies and cusps
  std::span<const TransitChartView> series;
  const chart::BIRTH_REC* person = nullptr;
  const chart::BIRTH_REC* event = nullptr;
  const chart::RECT_REC* rect = nullptr;        // the person's rectification record
  const chart::RECT_REC* event_rect = nullptr;  // the event's
  chart::TRANS_DATA transit;
  std::string type_text;  // "Transits"
  unsigned options = 0;
  int house_system = 0;  // -1: no house system lines
  std::uint16_t block_flags = 0;
  platform::Progress* progress = nullptr;  // polled before each body and each transit chart
};

// 0 written (or stopped by Cancel), nonzero as for the natal report.
int write_transit_report(ReportStream& out, const TransitReportArgs& args);

}  // namespace velmo::reports
