// The natal chart kinds.
#include "app/compile/natal_job.h"

#include "app/chart/chart_calc.h"
#include "app/chart/orb_record.h"
#include "app/reports/natal_report.h"

namespace velmo::compile {
namespace {

// The entry's default comments: the five natal kinds share one chart type, so the comment is
// what tells their files apart in the chart file list.
const char* level_comments(int kind) {
  switch (kind) {
    case kDefaultChart:
      return "Natal: Default Chart";
    case kSignsOnly:
      return "Natal: Birth Signs Only";
    case kSignsHouses:
      return "Natal: Birth Signs & Houses";
    case kSignsHousesAspects:
      return "Natal: Birth Signs, Houses, & Aspects";
    case kCompleteChart:
      return "Natal: Complete Chart";
    // An unlisted kind gets an empty comment instead of a null pointer, so the caller can pass the
    // result on unchecked.
    default:
      return "";
  }
}

}  // namespace

int NATAL_JOB::setup() {
  if (context_.options) options_ = (*context_.options)[shell::kOptBirth];
  // The mask is applied before the word is stored or used. Signs only turns 0xFFFF into 0x0D01, so
  // houses and aspects are off for the calculation, the report and the graphic file alike.
  options_.flags = natal_option_word(kind_, options_.flags);
  block_.block_flags = static_cast<std::uint16_t>(options_.block_flags | chart::kBlockNatal);
  chart_type_ = kNatalType;
  // When naming yields no files, setup() ends here, before the saved options and the orb record
  // are set.
  if (!name_files(persons_[0].name, level_comments(kind_))) return 0;
  saved_options_ = options_.flags;
  // calculate_chart() is not handed an orb record, so the choice is made here, ahead of compute().
  chart::load_orb_record(chart::kNatalOrbRecord);
  return 1;
}

int NATAL_JOB::compute() {
  return computed(chart::calculate_chart(chart(), chart().bodies, persons_[0], options_.flags,
                                         options_.house_system, block_));
}

int NATAL_JOB::write_reports() {
  reports::FileReportStream* out = create_report();
  // Without a stream the step counts as failed, and no report arguments are built.
  if (!out) return 0;
  reports::NatalReportArgs args;
  args.chart = &chart();
  args.person = &persons_[0];
  args.second_name = type_text_;
  args.options = options_.flags;
  args.house_system = options_.house_system;
  args.block_flags = block_.block_flags;
  args.rect = &rect_[0];
  args.progress = context_.progress;
  reports::write_natal_report(*out, args);
  return 1;
}

// Only the first person is filled in; the request's fields for a second one keep their defaults.
int NATAL_JOB::write_graphics() {
  graphics::ChartGraphicRequest request;
  request.chart_type = chart_type_;
  request.first = &persons_[0];
  request.option_word = options_.flags;
  request.entry = graphic_entry_;
  request.house_system = options_.house_system;
  return write_graphic(request);
}

}  // namespace velmo::compile
