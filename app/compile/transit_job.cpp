// The transit chart kind.
#include "app/compile/transit_job.h"

#include "app/chart/orb_record.h"
#include "app/reports/transit_report.h"

namespace velmo::compile {

int TRANSIT_JOB::setup() {
  if (context_.options) options_ = (*context_.options)[shell::kOptTrans];
  // The transit bit is added to the record's own flags, so a bit 8 set there still reaches
  // compute_transit_series and selects the second cusps as houses.
  block_.block_flags = static_cast<std::uint16_t>(options_.block_flags | chart::kBlockTransit);
  chart_type_ = kTransitType;
  chart::load_orb_record(chart::kTransitOrbRecord);
  if (!name_files(persons_[0].name)) return 0;
  saved_options_ = options_.flags;
  return 1;
}

int TRANSIT_JOB::compute() {
  // Slot 0 is the natal person and slot 2 the event whose date starts the series; the report and
  // the graphic read the same two slots.
  return computed(compute_transit_series(chart(), persons_[0], persons_[2], transit_,
                                         options_.flags, options_.house_system, block_, series_,
                                         context_.progress));
}

int TRANSIT_JOB::write_reports() {
  reports::FileReportStream* out = create_report();
  if (!out) return 0;
  // Each view points at the bodies inside series_, so series_ must stay unchanged until
  // write_transit_report returns.
  std::vector<reports::TransitChartView> views;
  views.reserve(series_.size());
  for (const TransitChart& m : series_)
    views.push_back({m.date, m.first_body, m.last_body, &m.bodies});
  reports::TransitReportArgs args;
  args.chart = &chart();
  args.series = views;
  args.person = &persons_[0];
  args.event = &persons_[2];
  args.rect = &rect_[0];
  args.event_rect = &rect_[2];
  args.transit = transit_;
  args.type_text = type_text_;
  args.options = options_.flags;
  args.house_system = options_.house_system;
  args.block_flags = block_.block_flags;
  args.progress = context_.progress;
  reports::write_transit_report(*out, args);
  return 1;
}

int TRANSIT_JOB::write_graphics() {
  std::vector<graphics::TransitMoment> moments;
  moments.reserve(series_.size());
  for (const TransitChart& m : series_) {
    graphics::TransitMoment g;
    g.date = m.date;
    g.first_body = m.first_body;
    // Only the kept bodies are passed on, packed from index 0, so first_body is needed to identify
    // them: with bodies 3 to 5 kept, entry 0 is body 3 and entry 2 is body 5.
    for (int b = m.first_body; b <= m.last_body; ++b) g.bodies.push_back(m.bodies[b]);
    moments.push_back(std::move(g));
  }
  graphics::ChartGraphicRequest request;
  request.chart_type = chart_type_;
  request.first = &persons_[0];
  request.second = &persons_[2];
  request.option_word = options_.flags;
  request.second_option_word = options_.flags;
  request.entry = graphic_entry_;
  request.house_system = options_.house_system;
  request.series = moments;
  return write_graphic(request);
}

int TRANSIT_JOB::finish(int success) {
  // series() is empty from here on, so the moments have to be read before finish.
  series_.clear();
  return CHART_JOB::finish(success);
}

}  // namespace velmo::compile
