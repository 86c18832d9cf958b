// The natal report: the written interpretation of one person's computed chart — title, person
// header, one paragraph group per body, the house cusp table with the signs on the cusps, and
// the summary — as the chart option word asks.
#pragma once

#include <cstdint>
#include <string>

#include "app/chart/birth_rec.h"
#include "app/chart/chart_data.h"
#include "app/reports/report_stream.h"
#include "platform/progress.h"

namespace velmo::reports {

struct NatalReportArgs {
  const chart::CHART_DATA* chart = nullptr;
  const chart::BIRTH_REC* person = nullptr;
  std::string second_name;  // the chart's type text ("Natal")
  unsigned options = 0;     // chart option word
  int house_system = 0;     // second word of the natal option record
  std::uint16_t block_flags = 0;
  const chart::RECT_REC* rect = nullptr;  // the person's rectification record
  // The cancel flag, polled between bodies, between houses and before the summary; may be null.
  platform::Progress* progress = nullptr;
};

// Result of a report: 0 written (or stopped by Cancel), nonzero after a write error or a missing
// key ("REPORT ERROR!" has been shown) or when its tables could not be opened.
inline constexpr int kReportWritten = 0;
inline constexpr int kReportWriteError = 1;
inline constexpr int kReportMissingKey = 2;
inline constexpr int kReportNoTables = 3;

int write_natal_report(ReportStream& out, const NatalReportArgs& args);

// True when the progress says Cancel (after serving the user interface once).
bool report_cancelled(platform::Progress* progress);

// The house system the person header names: Equal House for a chart without a known birth time
// computed by the solar or flat chart method, else the given one.
int header_house_system(unsigned options, int house_system, const chart::RECT_REC* rect);

// "<Sign:>" and a soft line end: the heading of one of the two paragraphs of a position near a
// sign boundary.
void write_sign_heading(ReportStream& out, int sign);

}  // namespace velmo::reports
