// The compatibility report: each person's bodies in the other person's houses and their aspects
// to the other person's bodies, one section per person, then the compatibility summary that
// compares the two persons' tallies.
#pragma once

#include <cstdint>
#include <string>

#include "app/chart/birth_rec.h"
#include "app/chart/chart_data.h"
#include "app/reports/natal_report.h"
#include "app/reports/report_stream.h"
#include "platform/progress.h"

namespace velmo::reports {

struct CompatReportArgs {
  // bodies (person 1) and second_bodies (person 2), each body placed in the other person's
  // houses with its aspects to the other person's bodies; cusps and second_cusps.
  const chart::CHART_DATA* chart = nullptr;
  const chart::BIRTH_REC* first = nullptr;
  const chart::BIRTH_REC* second = nullptr;
  const chart::RECT_REC* first_rect = nullptr;
  const chart::RECT_REC* second_rect = nullptr;
  std::string type_text;  // "Compat"
  unsigned options = 0;
  int house_system = 0;
  std::uint16_t block_flags = 0;
  platform::Progress* progress = nullptr;  // polled before each body
};

// 0 written (or stopped by Cancel), nonzero as for the natal report.
int write_compat_report(ReportStream& out, const CompatReportArgs& args);

}  // namespace velmo::reports
