// The compile sequence shared by every chart kind.
#include "app/compile/chart_job.h"

#include <cerrno>
#include <cstring>

#include "app/chart/body_fields.h"
#include "app/chart/orb_record.h"
#include "app/compile/compat_job.h"
#include "app/compile/natal_job.h"
#include "app/compile/transit_job.h"
#include "app/files/chart_file.h"
#include "app/files/file_errors.h"
#include "app/reports/report_writer.h"
#include "platform/message_sink.h"
#include "platform/paths.h"

namespace velmo::compile {
namespace {

// The system error report of a report file that could not be written whole, naming the file
// also for error numbers the error-text table has no text for: a file size limit reads as the
// drive being full, any other number is named after the path.
void report_write_error(const std::string& path, int error_number) {
  if (error_number == EFBIG) error_number = ENOSPC;
  // Zero means no error number was captured; EIO stands in so that the failure is still reported
  // as an error.
  if (error_number == 0) error_number = EIO;
  if (platform::error_text_entry(error_number)) {
    platform::report_system_error(path, error_number);
    return;
  }
  // The table has no text for this number, so the strerror() text travels in brackets behind the
  // path and EINVAL is passed as the number.
  int invalid = EINVAL;
  platform::report_system_error(path + " (" + std::strerror(error_number) + ")", invalid);
}

}  // namespace

// Asked both when the files are named and before the graphics stage, so the two steps agree on
// which types get a graphic file.
bool chart_type_has_graphics(int chart_type) {
  switch (chart_type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 8:
    case 9:
    case 13:
    case 14:
      return true;
    default:
      return false;
  }
}

// The AND mask limits which of the user's bits survive and the OR mask forces bits on whatever the
// user chose. For kind 3, 0xFFFF becomes 0x0D01 and then 0x0D21, while 0 becomes 0x0020. For kind
// 5, 0xFFFF ends as 0x2FFF.
std::uint16_t natal_option_word(int kind, std::uint16_t o) {
  switch (kind) {
    case kSignsOnly:
      return static_cast<std::uint16_t>(o & 0x0D01);
    case kSignsHouses:
      return static_cast<std::uint16_t>((o & 0x0D01) | 0x0020);
    case kSignsHousesAspects:
      return static_cast<std::uint16_t>((o & 0x0F81) | 0x0060);
    case kCompleteChart:
      return static_cast<std::uint16_t>((o & 0x2D9F) | 0x0260);
    default:
      return o;
  }
}

// Without a session the job works on default records. block_ points into this object's own rect_
// and transit_, so later changes to them show through it, and a copied job would point into the
// original; that is why copying is deleted.
CHART_JOB::CHART_JOB(const JobContext& context, int kind) : context_(context), kind_(kind) {
  if (context_.session) session_ = *context_.session;
  persons_ = session_.persons;
  rect_ = session_.rect;
  transit_ = session_.transit;
  block_.rect = &rect_[0];
  block_.second_rect = &rect_[1];
  block_.transit = &transit_;
}

CHART_JOB::~CHART_JOB() = default;

bool CHART_JOB::cancelled() const {
  return context_.progress && context_.progress->cancelled();
}

// The flags tell what this job wrote and the disk check drops what has since been removed, such as
// a report discarded in finish(). The graphic comes first because run() writes it first.
std::vector<std::string> CHART_JOB::files_made() const {
  std::vector<std::string> out;
  if (graphic_written_ && !graphic_path_.empty() && platform::file_exists(graphic_path_))
    out.push_back(graphic_path_);
  if (report_created_ && !report_path_.empty() && platform::file_exists(report_path_))
    out.push_back(report_path_);
  return out;
}

// Returns 0 when there is no list or naming dialog, when the naming step returns nonzero, or when
// it yields no entry; run() then stops before computing. Slot 0 is the report and slot 1 the
// graphic. The entries are copied, so the job does not depend on the list's storage afterwards.
int CHART_JOB::name_files(const std::string& default_name, const std::string& default_comments) {
  if (rect_[0].time_known == 0) options_.flags |= chart::kOptNoBirthTime;
  files::CHART_FILE_LIST* list = context_.file_list;
  if (!list || !context_.dialogs) return 0;
  const bool with_graphic =
      (options_.output & kOutputGraphic) != 0 && chart_type_has_graphics(chart_type_);
  std::vector<int> slots;
  const std::string comments = default_comments.empty()
                                   ? std::string(files::chart_type_name(chart_type_))
                                   : default_comments;
  if (list->name_new_chart_files(*context_.dialogs, chart_type_, with_graphic, default_name,
                                 comments, &slots) != 0)
    return 0;
  if (slots.empty() || !list->entry(slots[0])) return 0;
  entry_ = *list->entry(slots[0]);
  report_path_ = list->chart_path(entry_);
  // Without a second slot graphic_path_ stays empty, and run() skips the graphics stage.
  if (with_graphic && slots.size() > 1 && list->entry(slots[1])) {
    graphic_entry_ = *list->entry(slots[1]);
    graphic_path_ = list->chart_path(graphic_entry_);
  }
  type_text_ = files::chart_type_name(entry_.chart_type);
  list->save();
  return 1;
}

// Offers the first person's name as the file name; with no comments passed, the chart type name is
// used.
int CHART_JOB::setup() {
  return name_files(persons_[0].name);
}

// The base stages do nothing and report success, so a derived job overrides just the ones it needs
// and run() carries on through the rest.
int CHART_JOB::compute() {
  return 1;
}
int CHART_JOB::write_reports() {
  return 1;
}
int CHART_JOB::write_extra() {
  return 1;
}
int CHART_JOB::write_graphics() {
  return 1;
}

int CHART_JOB::computed(const chart::ChartStatus& status) {
  if (status.error == 0) return 1;
  remove_entries();
  return 0;
}

// An empty path means the file was never given a name, so there is no entry to look for.
void CHART_JOB::remove_entry(const std::string& path) {
  if (context_.file_list && !path.empty()) context_.file_list->remove_by_file_name(path);
}

void CHART_JOB::remove_entries() {
  remove_entry(report_path_);
  remove_entry(graphic_path_);
}

// write_graphic_file() returns 0 for success, which is turned into the job's nonzero for success.
// The flag is kept for files_made().
int CHART_JOB::write_graphic(const graphics::ChartGraphicRequest& request) {
  graphic_written_ = graphics::write_graphic_file(graphic_path_, chart(), request) == 0;
  if (!graphic_written_) remove_entry(graphic_path_);
  return graphic_written_ ? 1 : 0;
}

// Needs report_path_ and entry_ from name_files(). stream_ keeps ownership and the returned
// pointer is borrowed: it is valid until finish() closes and resets the stream, so callers must
// not delete or keep it.
reports::FileReportStream* CHART_JOB::create_report() {
  files::SessionBlocks blocks;
  blocks.first = persons_[0];
  blocks.second = persons_[1];
  blocks.event = persons_[2];
  blocks.block130 = session_.location;
  blocks.block20 = session_.block20;
  blocks.transit = chart::encode_trans_data(transit_);
  blocks.first_rect = rect_[0];
  blocks.second_rect = rect_[1];
  blocks.third_rect = rect_[2];
  blocks.block36 = session_.block36;
  stream_ = reports::create_report_file(report_path_, entry_, block_.block_flags, blocks);
  if (!stream_) {
    // The graphic file of the same chart goes with the report.
    remove_entries();
    return nullptr;
  }
  report_created_ = true;
  return stream_.get();
}

// Runs naming, computing, graphics and reports in that order, and each way out passes through
// finish() once. After a stage the progress box is pumped before cancelled() is read, so a Cancel
// picked up there ends the job even if the stage itself succeeded.
int CHART_JOB::run() {
  platform::Progress* progress = context_.progress;
  if (progress) progress->set_message(kCompilingText);
  auto stopped = [&](int ok) {
    if (progress) progress->pump();
    return !ok || cancelled();
  };
  if (stopped(setup())) {
    finish(0);
    return 0;
  }
  if (stopped(compute())) {
    finish(0);
    return 0;
  }
  // Output word 3 asks for both files, graphic first; word 1 goes straight to the report.
  if ((options_.output & kOutputGraphic) && chart_type_has_graphics(chart_type_) &&
      !graphic_path_.empty()) {
    if (progress) progress->set_message(kGraphicsText);
    if (stopped(write_graphics())) {
      finish(0);
      return 0;
    }
  }
  if (options_.output & kOutputReport) {
    if (progress) progress->set_message(kReportsText);
    if (stopped(write_reports())) {
      finish(0);
      return 0;
    }
  }
  // The result can still be 0 here, because closing the report may fail.
  return finish(1);
}

// Reloads the natal orb record whichever kind ran, so the next user of the orbs does not inherit
// this job's. It also uses chart() on early exits, so context_.chart must be set even for a job
// that is cancelled at naming.
int CHART_JOB::finish(int success) {
  chart::load_orb_record(chart::kNatalOrbRecord);
  int result = success;
  if (stream_) {
    const bool had_error = stream_->error() != 0;
    // errno is read before close(), which may change it. The later value is used only if close()
    // failed and nothing was captured earlier; if both are 0, report_write_error() falls back to
    // EIO.
    int error_number = errno;
    const bool closed = stream_->close();
    if (!closed && error_number == 0) error_number = errno;
    // A report that could not be written whole is not kept: reported with its path, and the
    // chart's entries removed (with the files).
    if (had_error || !closed) {
      report_write_error(report_path_, error_number);
      remove_entries();
      result = 0;
    }
    stream_.reset();
  }
  // A job that stopped early keeps the files it made with their entries; an entry whose file
  // was never written would only point at nothing.
  if (!success) {
    // After a Cancel that follows the graphics stage, for example, the graphic file exists and
    // keeps its entry, while the report was never created and loses its own.
    if (!platform::file_exists(report_path_)) remove_entry(report_path_);
    if (!platform::file_exists(graphic_path_)) remove_entry(graphic_path_);
  }
  // The chart outlives the job, so only the aspects of both body sets are cleared and the rest
  // stays for the caller.
  for (int i = 0; i < chart::kBodyCount; ++i) {
    chart().bodies.clear_aspects(i);
    chart().second_bodies.clear_aspects(i);
  }
  // Comes last because the removals above still need the list.
  if (context_.file_list) context_.file_list->release();
  return result;
}

// The natal job is told its kind because five kinds share the class; the other two classes each
// serve one. The caller owns the job and must check for nullptr.
std::unique_ptr<CHART_JOB> make_chart_job(const JobContext& context, int kind) {
  switch (kind) {
    case kDefaultChart:
    case kSignsOnly:
    case kSignsHouses:
    case kSignsHousesAspects:
    case kCompleteChart:
      return std::make_unique<NATAL_JOB>(context, kind);
    case kCompatibility:
      return std::make_unique<COMPAT_JOB>(context);
    case kTransits:
      return std::make_unique<TRANSIT_JOB>(context);
    default:
      return nullptr;
  }
}

// 0 is no JobKind, so an unlisted command such as 406 gives 0 here and nullptr from
// make_chart_job().
int kind_of_command(int command) {
  switch (command) {
    case 401:
      return kDefaultChart;
    case 402:
      return kSignsOnly;
    case 403:
      return kSignsHouses;
    case 404:
      return kSignsHousesAspects;
    case 405:
      return kCompleteChart;
    case 409:
      return kCompatibility;
    case 410:
      return kTransits;
    default:
      return 0;
  }
}

}  // namespace velmo::compile
