// COMPAT_JOB: the compatibility chart of the first and the second person ("&Compatibility..."):
// both charts, each person's bodies in the other's houses with the aspects between the charts,
// the graphic chart file of both and the compatibility report.
#pragma once

#include "app/compile/chart_job.h"

namespace velmo::compile {

class COMPAT_JOB : public CHART_JOB {
 public:
  explicit COMPAT_JOB(const JobContext& context) : CHART_JOB(context, kCompatibility) {}

  // The "Compat" option record, block flags bit 2, chart type 2, orb record 2, the file names
  // with the two names joined by " & ".
  int setup() override;
  int compute() override;
  int write_reports() override;
  int write_graphics() override;
};

}  // namespace velmo::compile
