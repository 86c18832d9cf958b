// The compatibility report.
#include "app/reports/compat_report.h"

#include <vector>

#include "app/chart/body_fields.h"
#include "app/reports/body_contexts.h"
#include "app/reports/report_contexts.h"
#include "app/reports/report_settings.h"
#include "app/reports/string_table.h"
#include "app/reports/summary_report.h"
#include "app/reports/text_library.h"
#include "platform/paths.h"

namespace velmo::reports {
namespace {

// Any step result other than success or a write error reaches the caller as kReportMissingKey.
int result_of(StepResult r) {
  return r == StepResult::kOk           ? kReportWritten
         : r == StepResult::kWriteError ? kReportWriteError
                                        : kReportMissingKey;
}

// One writer makes one report. run() opens the libraries and tables, then sends the sections, cusp
// tables and summary to one stream in a fixed order. The steps return true to go on; on false,
// run() leaves through failed(), which closes what is still open.
class CompatWriter {
 public:
  // The chart pointer is dereferenced here, so write_compat_report() checks it for null first.
  CompatWriter(ReportStream& out, const CompatReportArgs& a)
      : out_(out), a_(a), c_(*a.chart), ansi_(ansi_text_setting()) {}

  int run();

 private:
  bool option(unsigned bit) const { return (a_.options & bit) != 0; }
  // The outcome stays in result_, so callers can pass on a plain false and failed() still knows
  // the cause.
  bool key(int k, const TemplateContext& ctx) {
    result_ = result_of(write_template(out_, tables_, k, ctx, ansi_));
    return result_ == kReportWritten;
  }
  // One person's section: the heading and the body groups of that person's bodies, placed in
  // the houses of `other_cusps` (the partner's chart).
  bool section(const chart::ChartBodies& bodies, const chart::CuspTable& other_cusps,
               const std::string& self, const std::string& other);
  bool cusp_table(const chart::CuspTable& cusps, const std::string& self, const std::string& other);
  // The handles go back to -1 so that end() can run this again after run() has closed the
  // libraries early, without closing the same handle twice.
  void close_libraries() {
    text_libraries().close(houses_);
    text_libraries().close(aspects_);
    houses_ = aspects_ = -1;
  }
  int end(int result) {
    close_libraries();
    close_report_tables(tables_);
    return result;
  }
  // The stream is asked first: a failure seen only through out_.error(), such as one after a
  // copied paragraph, leaves result_ at kReportWritten and would pass for success.
  int failed() { return end(out_.error() ? kReportWriteError : result_); }

  ReportStream& out_;
  // Held by reference, so the arguments must outlive the writer.
  const CompatReportArgs& a_;
  const chart::CHART_DATA& c_;
  const bool ansi_;
  ReportTables tables_;
  int houses_ = -1, aspects_ = -1;
  // True only when COMPAHSE opened; it governs the house, aspect and summary paragraphs alike.
  bool text_ = false;
  // A stopped section() still returns true, so run() must test this after each section.
  bool cancelled_ = false;
  int result_ = kReportWritten;
};

bool CompatWriter::section(const chart::ChartBodies& bodies, const chart::CuspTable& other_cusps,
                           const std::string& self, const std::string& other) {
  if (!key(12, title_line_context(self, other, a_.type_text))) return false;
  // A body's own record says whether its sign is intercepted in its own chart; the line speaks of
  // the partner's houses, so the partner's intercepted signs are the ones meant.
  const auto intercepted = chart::intercepted_signs(other_cusps, a_.house_system);
  const int last = option(chart::kOptVertex) ? chart::kEastPoint : chart::kPartOfFortune;
  for (int i = 0; i <= last; ++i) {
    if (report_cancelled(a_.progress)) {
      cancelled_ = true;
      return true;
    }
    const AS_INF& r = bodies[i];
    if (option(chart::kOptHouses)) {
      // A copy takes the partner's interception flag, because the chart itself is const and keeps
      // the body's own.
      AS_INF in_other = r;
      // A sign outside 0..11 has no element in the table, so it counts as not intercepted.
      in_other.intercepted = r.sign >= 0 && r.sign < 12
                                 ? intercepted[static_cast<std::size_t>(r.sign)]
                                 : static_cast<std::int16_t>(0);
      if (!key(26, body_in_house_context(i, in_other, self, other))) return false;
      // This library counts houses from 0, so a body in house 5 is looked up under 4.
      if (text_) text_libraries().copy_entry(r.house - 1, i, 0, houses_, out_);
    }
    const auto list = bodies.aspects(i);
    if (option(chart::kOptAspects) && !list.empty()) {
      if (!key(11, title_line_context(self, other, ""))) return false;
      for (const ASPECT_ENTRY& e : list) {
        if (!key(10, aspect_line_context(i, {e.aspect, e.other, e.orb}, self, other))) return false;
        // The entry is addressed as other body, listed body, aspect, the order in which
        // build_cross_aspects() registers COMPTASP. The handle is -1 when that library was not
        // opened, and the aspect lines then stand without paragraphs.
        if (text_ && aspects_ >= 0)
          text_libraries().copy_entry(e.other, i, e.aspect, aspects_, out_);
      }
    }
    out_.put('\n');
    // This also catches write failures in the copied paragraphs, whose calls are not checked
    // above.
    if (out_.error()) return false;
  }
  return true;
}

bool CompatWriter::cusp_table(const chart::CuspTable& cusps, const std::string& self,
                              const std::string& other) {
  if (!key(15, title_line_context(self, other, a_.type_text))) return false;
  // Writes six lines, for i = 1, 3, 5, 7, 9 and 11.
  for (int i = 1; i <= 11; i += 2)
    if (!key(14, house_cusp_context(i, cusps))) return false;
  return true;
}

int CompatWriter::run() {
  const std::string& one = a_.first->name;
  const std::string& two = a_.second->name;
  if (option(chart::kOptPrintText)) {
    houses_ = text_libraries().open("COMPAHSE", 2);
    text_ = houses_ >= 0;
    // The aspect paragraphs are optional: the library is opened only when it is installed.
    const std::string aspects_text =
        platform::join_path(text_libraries().directory(), "COMPTASP.TXT");
    if (text_ && option(chart::kOptAspects) && platform::file_exists(aspects_text))
      aspects_ = text_libraries().open("COMPTASP", 3);
  }
  tables_ = open_report_tables("COMPAT");
  if (!tables_.ok()) return end(kReportNoTables);

  if (!key(1, title_line_context(one, two, a_.type_text))) return failed();
  PersonHeaderArgs first, second;
  first.person = a_.first;
  first.rect = a_.first_rect;
  first.options = a_.options;
  first.house_system = header_house_system(a_.options, a_.house_system, a_.first_rect);
  first.block_flags = a_.block_flags;
  // The copy gives the second person the same options, block flags and house system, the last
  // worked out with first_rect; only the person and the rect are replaced.
  second = first;
  second.person = a_.second;
  second.rect = a_.second_rect;
  if (const StepResult r = write_two_person_header(out_, tables_, first, second);
      r != StepResult::kOk)
    return end(result_of(r));
  // These keys are looked up before the first section so that a table lacking one ends the report
  // here and not halfway through a section. They are required whatever the options say.
  for (int k : {26, 11, 10})
    if (!report_string(tables_.report, tables_.global, k)) return end(kReportMissingKey);

  if (!section(c_.bodies, c_.second_cusps, one, two)) return failed();
  if (cancelled_) return end(kReportWritten);
  if (option(chart::kOptHouses) && !cusp_table(c_.cusps, one, two)) return failed();

  // The person words change roles for the second person's section, so that "^3".. always means
  // the person the section is about.
  if (const StepResult r = write_person_words(out_, tables_, 1, *a_.second); r != StepResult::kOk)
    return end(result_of(r));
  if (const StepResult r = write_person_words(out_, tables_, 2, *a_.first); r != StepResult::kOk)
    return end(result_of(r));
  if (!section(c_.second_bodies, c_.cusps, two, one)) return failed();
  if (cancelled_) return end(kReportWritten);
  close_libraries();
  if (option(chart::kOptHouses) && !cusp_table(c_.second_cusps, two, one)) return failed();
  close_report_tables(tables_);

  ReportTables summary_tables = open_report_tables("COSUMMR");
  // A plain return is enough from here on, since tables_ and both libraries are already closed.
  if (!summary_tables.ok()) return kReportNoTables;
  int result = kReportWritten;
  if (option(chart::kOptSummary)) {
    SummaryArgs s;
    s.first = &c_.summary;
    s.second = &c_.second_summary;
    s.name = one;
    s.second_name = two;
    s.options = a_.options;
    s.ansi_text = ansi_;
    s.library = text_ ? text_libraries().open("COMPASUM", 2) : -1;
    result = write_compat_summary(out_, summary_tables, s);
    text_libraries().close(s.library);
  }
  close_report_tables(summary_tables);
  // A stream error outranks whatever result the summary returned.
  return out_.error() ? kReportWriteError : result;
}

}  // namespace

int write_compat_report(ReportStream& out, const CompatReportArgs& args) {
  if (!args.chart || !args.first || !args.second) return kReportWriteError;
  CompatWriter writer(out, args);
  return writer.run();
}

}  // namespace velmo::reports
