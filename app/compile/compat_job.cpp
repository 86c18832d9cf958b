// The compatibility chart kind.
#include "app/compile/compat_job.h"

#include "app/chart/chart_calc.h"
#include "app/chart/orb_record.h"
#include "app/files/file_list_entry.h"
#include "app/reports/compat_report.h"

namespace velmo::compile {

// Compiles one chart of two persons. setup() settles the options, block flags, orb record and file
// names, compute() calculates both charts into the job's chart data, and the two writers pass that
// data or the persons on with the same option fields. The later steps read what setup() left in
// the members, so it has to come first.
int COMPAT_JOB::setup() {
  if (context_.options) options_ = (*context_.options)[shell::kOptCompat];
  block_.block_flags = static_cast<std::uint16_t>(options_.block_flags | chart::kBlockCompat);
  chart_type_ = kCompatType;
  chart::load_orb_record(chart::kCompatOrbRecord);
  std::string name = persons_[0].name + " & " + persons_[1].name;
  // A long joined name is cut, not refused. With a limit of 50, two names of 30 letters keep the
  // first whole, the separator and 17 letters of the second.
  if (name.size() > files::kEntryTextLimit) name.resize(files::kEntryTextLimit);
  if (!name_files(name)) return 0;
  saved_options_ = options_.flags;
  return 1;
}

int COMPAT_JOB::compute() {
  return computed(chart::calculate_two_charts(chart(), persons_[0], persons_[1], options_.flags,
                                              options_.house_system, block_));
}

int COMPAT_JOB::write_reports() {
  reports::FileReportStream* out = create_report();
  if (!out) return 0;
  reports::CompatReportArgs args;
  args.chart = &chart();
  args.first = &persons_[0];
  args.second = &persons_[1];
  args.first_rect = &rect_[0];
  args.second_rect = &rect_[1];
  args.type_text = type_text_;
  args.options = options_.flags;
  args.house_system = options_.house_system;
  args.block_flags = block_.block_flags;
  args.progress = context_.progress;
  reports::write_compat_report(*out, args);
  return 1;
}

int COMPAT_JOB::write_graphics() {
  graphics::ChartGraphicRequest request;
  request.chart_type = chart_type_;
  request.first = &persons_[0];
  request.second = &persons_[1];
  request.option_word = options_.flags;
  // Both persons are drawn with the same option word.
  request.second_option_word = options_.flags;
  request.entry = graphic_entry_;
  request.house_system = options_.house_system;
  return write_graphic(request);
}

}  // namespace velmo::compile
