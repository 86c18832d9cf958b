// NATAL_JOB: the natal chart kinds 1..5 of the Chart menu, from "&Default Chart..." to
// "&Complete Chart...": one chart, its graphic chart file and the natal report.
#pragma once

#include "app/compile/chart_job.h"

namespace velmo::compile {

class NATAL_JOB : public CHART_JOB {
 public:
  NATAL_JOB(const JobContext& context, int kind) : CHART_JOB(context, kind) {}

  // The natal option record ("Birth") with the kind's mask, block flags bit 0, chart type 1, the
  // file names, orb record 0.
  int setup() override;
  // The first person's chart; a calculation error removes the chart's entries.
  int compute() override;
  // The report file and the natal report with the type text as second name.
  int write_reports() override;
  int write_graphics() override;
};

}  // namespace velmo::compile
