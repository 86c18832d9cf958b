// TRANSIT_JOB: a series of transit charts against the first person's natal chart
// ("&Transits..."): the natal chart, the transit moments of the TRANS_DATA record, the graphic
// chart file of the series and the transit report.
#pragma once

#include <vector>

#include "app/compile/chart_job.h"
#include "app/compile/transit_series.h"

namespace velmo::compile {

class TRANSIT_JOB : public CHART_JOB {
 public:
  explicit TRANSIT_JOB(const JobContext& context) : CHART_JOB(context, kTransits) {}

  // The "Trans" option record, block flags bit 3, chart type 3, orb record 4, the file names.
  int setup() override;
  int compute() override;
  int write_reports() override;
  int write_graphics() override;
  int finish(int success) override;

  const std::vector<TransitChart>& series() const { return series_; }

 private:
  std::vector<TransitChart> series_;
};

}  // namespace velmo::compile
