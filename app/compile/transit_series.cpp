// The transit series computation.
#include "app/compile/transit_series.h"

#include <algorithm>
#include <new>

#include "app/chart/aspects.h"
#include "app/chart/body_fields.h"
#include "engine/velmengn.h"
#include "platform/message_sink.h"

namespace velmo::compile {
namespace {

using chart::kOptAspects;
using chart::kOptExtendedInfo;
using chart::kOptHouses;
using chart::kOptNoBirthTime;
using chart::kOptSummary;
using chart::kOptVertex;

constexpr std::uint16_t kSecondCuspsHouses = 0x0100;  // block flags bit 8

}  // namespace

DATES next_transit_date(const DATES& date, int months, int days) {
  DATES d = date;
  d.month = static_cast<std::int16_t>(d.month + months);
  d.day = static_cast<std::int16_t>(d.day + days);
  ADJ_DATE(&d);
  // At one month a pass, 20 January plus 75 days is day 95, then 64 February, 36 March and 5 April
  // in a common year: three passes. The bound of five passes in all keeps a date that stays
  // invalid from looping forever.
  for (int pass = 0; pass < 4 && BAD_DATE(&d) != 0; ++pass) ADJ_DATE(&d);
  return d;
}

int transit_body_limit(std::uint16_t flags) {
  return (flags & kOptVertex) && !(flags & kOptNoBirthTime) ? chart::kEastPoint : chart::kSouthNode;
}

chart::ChartStatus compute_transit_series(chart::CHART_DATA& chart, chart::BIRTH_REC& natal,
                                          const chart::BIRTH_REC& event,
                                          const chart::TRANS_DATA& transit, std::uint16_t options,
                                          int house_system, chart::ChartBlock& job,
                                          std::vector<TransitChart>& series,
                                          platform::Progress* progress) {
  chart::ChartStatus status;
  series.clear();
  const std::uint16_t flags = static_cast<std::uint16_t>(options & 0xFEE5);
  // A count of 0 or less still gives one moment, and 200 gives 125.
  const int n = std::clamp<int>(transit.count, 1, 125);
  try {
    series.reserve(static_cast<std::size_t>(n));
  } catch (const std::bad_alloc&) {
    platform::report_out_of_memory(false);
    chart::chart_last_error() = chart::kErrorOutOfMemory;
    return {chart::kErrorOutOfMemory, "Out of Memory Error!"};
  }

  // On this path chart.bodies and chart.intercepted are used as the caller left them, so they must
  // already hold the natal values that the aspects and interceptions below read.
  if (job.block_flags & kSecondCuspsHouses) {
    chart.cusps = chart.second_cusps;
  } else {
    status = chart::calculate_chart(chart, chart.bodies, natal, flags, house_system, job);
    if (status.error != 0) return status;
  }
  // The natal houses of every moment; a moment's own calculation must not replace them.
  const chart::CuspTable natal_cusps = chart.cusps;
  const auto natal_intercepted = chart.intercepted;

  // The moments' positions: no houses, aspects, summary or extended information of their own,
  // and the event's own time (a natal chart without a known birth time changes nothing in when
  // the event happened).
  const std::uint16_t moment_flags = static_cast<std::uint16_t>(
      flags & ~(kOptHouses | kOptAspects | kOptSummary | kOptExtendedInfo | kOptNoBirthTime));
  const int limit = transit_body_limit(flags);
  const int start = std::clamp<int>(transit.start_planet, 0, limit);
  // The clamped start is the lower bound, so the range is never empty: with a limit of at least 8,
  // planets 8 to 3 become 8 to 8.
  const int end = std::clamp<int>(transit.end_planet, start, limit);
  chart::ChartBlock moment_job = job;
  moment_job.rect = nullptr;

  DATES date = event.birth_date;
  for (int i = 1; i <= n; ++i) {
    if (progress) {
      progress->pump();
      // Cancel is not an error here: the finished moments stay in the series and the status of the
      // last calculation is returned.
      if (progress->cancelled()) break;
    }
    // Each step starts from the previous adjusted date, not from the event's, so a day moved by
    // the adjustment carries into the later moments.
    if (i > 1) date = next_transit_date(date, transit.months, transit.days);
    chart::BIRTH_REC moment = event;
    moment.birth_date = date;
    status = chart::calculate_chart(chart, chart.second_bodies, moment, moment_flags, house_system,
                                    moment_job);
    // Restored before the error test, so that chart keeps the natal houses even when a moment
    // fails.
    chart.cusps = natal_cusps;
    chart.intercepted = natal_intercepted;
    if (status.error != 0) return status;

    // The first moment keeps the Sun to the South Node whatever the planet range says.
    const int first = i == 1 ? chart::kSun : start;
    const int last = i == 1 ? limit : end;
    chart::ChartBodies& bodies = chart.second_bodies;
    for (int b = first; b <= last; ++b) {
      if (flags & kOptHouses) chart::place_in_houses(bodies[b], natal_cusps);
      // Interception follows the natal chart's signs, with or without houses; the clamp keeps a
      // sign outside 0 to 11 from indexing past the table.
      bodies[b].intercepted =
          natal_intercepted[static_cast<std::size_t>(std::clamp<int>(bodies[b].sign, 0, 11))];
    }
    // The birth time flag comes from flags, since moment_flags has it cleared: it describes the
    // natal side of the pairing.
    if (flags & kOptAspects)
      chart::find_aspects(bodies, chart.bodies, natal_cusps,
                          static_cast<std::uint16_t>(flags & kOptNoBirthTime),
                          chart::Pairing::kBetweenCharts);
    try {
      TransitChart moment_chart;
      moment_chart.date = date;
      moment_chart.first_body = i == 1 ? chart::kSun : start;
      moment_chart.last_body = i == 1 ? chart::kSouthNode : end;
      moment_chart.bodies = bodies;
      // Aspects were sought over the whole body set, so those outside the kept range are removed,
      // from the stored copy only; chart.second_bodies keeps them.
      for (int b = 0; b < chart::kBodyCount; ++b)
        if (b < moment_chart.first_body || b > moment_chart.last_body)
          moment_chart.bodies.clear_aspects(b);
      series.push_back(std::move(moment_chart));
    } catch (const std::bad_alloc&) {
      platform::report_out_of_memory(false);
      chart::chart_last_error() = chart::kErrorOutOfMemory;
      return {chart::kErrorOutOfMemory, "Out of Memory Error!"};
    }
  }
  return status;
}

}  // namespace velmo::compile
