// The transit report.
#include "app/reports/transit_report.h"

#include "app/reports/body_contexts.h"
#include "app/reports/report_contexts.h"
#include "app/reports/report_settings.h"
#include "app/reports/string_table.h"
#include "app/reports/text_library.h"

namespace velmo::reports {
namespace {

// Writes the transit report: headings for person and event, then for the charts in turn a date
// line and the sign, house and aspects of the bodies, and last the house cusps.
// write_transit_report checks its arguments and hands over to TransitWriter, whose run fixes the
// order. Lines come from numbered strings of the report tables through key, paragraphs from two
// text libraries. A chart is compared with the one before it, so that what persists shrinks to
// "...". Every way out of run passes through end, which closes the libraries and tables.
constexpr int kHouseWithoutTextBase = 159;  // keys 160..171: houses 1..12 without a paragraph

// Any step result other than success or a write error is reported as a missing key.
int result_of(StepResult r) {
  return r == StepResult::kOk           ? kReportWritten
         : r == StepResult::kWriteError ? kReportWriteError
                                        : kReportMissingKey;
}

TransitParameters parameters_of(const chart::TRANS_DATA& t) {
  // The values are matched by position, so their order must follow the fields of
  // TransitParameters.
  return {t.count, t.start_planet, t.end_planet, t.months, t.days, t.spare};
}

// Serves one run and keeps a reference to the arguments, which must outlive it. A library slot of
// -1 means that no paragraphs are available from it.
class TransitWriter {
 public:
  // Dereferences person and event, so both must have been checked for null before construction.
  TransitWriter(ReportStream& out, const TransitReportArgs& a)
      : out_(out),
        a_(a),
        person_(a.person->name),
        event_(a.event->name),
        ansi_(ansi_text_setting()),
        intl_(read_intl_formats()) {}

  int run();

 private:
  bool option(unsigned bit) const { return (a_.options & bit) != 0; }
  bool key(int k, const TemplateContext& ctx) {
    // The outcome is kept in result_, so callers need only pass on false and failed can still
    // return the reason.
    result_ = result_of(write_template(out_, tables_, k, ctx, ansi_));
    return result_ == kReportWritten;
  }
  bool event_header();
  bool body(const TransitChartView& chart, const TransitChartView* previous, int i);
  // May be called with the libraries already closed, because close ignores -1.
  int end(int result) {
    text_libraries().close(houses_);
    text_libraries().close(aspects_);
    houses_ = aspects_ = -1;
    close_report_tables(tables_);
    return result;
  }
  // The stream is asked first: body can fail on a stream error while result_ still holds success
  // from the last key.
  int failed() { return end(out_.error() ? kReportWriteError : result_); }

  ReportStream& out_;
  const TransitReportArgs& a_;
  const std::string person_, event_;
  const bool ansi_;
  const IntlFormats intl_;
  ReportTables tables_;
  int houses_ = -1, aspects_ = -1;
  int result_ = kReportWritten;
};

bool TransitWriter::event_header() {
  if (!key(29, title_line_context(event_, person_, a_.type_text))) return false;
  if (!key(2, birth_data_context(*a_.event, intl_))) return false;
  if (option(chart::kOptNoBirthTime) && a_.event_rect && a_.event_rect->time_known == 0 &&
      !key(4, rectification_context(event_, *a_.event_rect, intl_)))
    return false;
  if (a_.house_system >= 0 && !key(6, house_system_context(event_, a_.options, a_.house_system)))
    return false;
  return key(28, transit_parameters_context(parameters_of(a_.transit), person_));
}

bool TransitWriter::body(const TransitChartView& chart, const TransitChartView* previous, int i) {
  const AS_INF& r = (*chart.bodies)[i];
  // Null when the previous chart lacks this body, and then everything is written in full. Testing
  // the range first keeps the lookup within what that chart holds.
  const AS_INF* before = previous && previous->holds(i) ? &(*previous->bodies)[i] : nullptr;
  // Houses use minor indexes 0 to 11, and index 12 holds the body's general paragraph. That copy
  // does not test this flag: without text the slot is -1 and nothing is written.
  const bool text = option(chart::kOptPrintText);
  BodyInSignArgs sign_args;
  sign_args.body = i;
  sign_args.record = r;
  sign_args.options = a_.options;
  sign_args.person = person_;
  sign_args.second_name = a_.type_text;
  sign_args.date = &chart.date;
  sign_args.intl = intl_;
  if (!key(24, body_in_sign_context(sign_args))) return false;
  // A body's general paragraph is the same in every chart of the series: after its first chart
  // it is shortened like the paragraphs of what persists.
  if (before)
    out_.write("...\n");
  else
    text_libraries().copy_entry(12, i, 0, houses_, out_);
  out_.put('\n');

  if (option(chart::kOptHouses)) {
    if (!key(26, body_in_house_context(i, r, person_, a_.type_text))) return false;
    if (before && before->house == r.house) {
      out_.write("...\n");
    } else if (text && text_libraries().copy_entry(r.house - 1, i, 0, houses_, out_) != 0) {
      // No paragraph for this house: the table's sentence for it, when it has one.
      if (string_tables().find(tables_.report, kHouseWithoutTextBase + r.house)) {
        // House 3 is looked up in the library under index 2 and here under key 159 + 3 = 162. The
        // string is sought before it is written, so a table without it does not end the report.
        write_string(out_, tables_.report, kHouseWithoutTextBase + r.house);
        out_.put('\n');
      }
    }
  }

  const auto list = chart.bodies->aspects(i);
  if (option(chart::kOptAspects) && !list.empty()) {
    if (!key(11, title_line_context(person_, event_, ""))) return false;
    for (const ASPECT_ENTRY& e : list) {
      if (!key(10, aspect_line_context(i, {e.aspect, e.other, e.orb}, person_, event_)))
        return false;
      // An aspect persists when its kind and the other body match. The orb is not compared, so the
      // line above shows the new orb while the paragraph is shortened.
      bool persists = false;
      if (before)
        for (const ASPECT_ENTRY& p : previous->bodies->aspects(i))
          persists = persists || (p.aspect == e.aspect && p.other == e.other);
      if (persists)
        out_.write("...\n");
      else if (text)
        text_libraries().copy_entry(e.other, i, e.aspect, aspects_, out_);
    }
  }
  out_.put('\n');
  return out_.error() == 0;
}

int TransitWriter::run() {
  // A library that fails to open leaves -1 here, and the report goes on without its paragraphs.
  if (option(chart::kOptPrintText)) {
    houses_ = text_libraries().open("TRANSHSE", 2);
    aspects_ = text_libraries().open("TRANSASP", 3);
  }
  tables_ = open_report_tables("TRANSITR");
  if (!tables_.ok()) return end(kReportNoTables);

  if (!key(1, title_line_context(person_, event_, a_.type_text))) return failed();
  PersonHeaderArgs header;
  header.person = a_.person;
  header.rect = a_.rect;
  header.second_name = a_.type_text;
  header.options = a_.options;
  header.house_system = a_.house_system;
  header.block_flags = a_.block_flags;
  if (const StepResult r = write_person_header(out_, tables_, header); r != StepResult::kOk)
    return end(result_of(r));
  if (!event_header()) return failed();
  // The strings used in the chart loop are looked up before it starts, so a missing one stops the
  // report here and not partway through the series.
  for (int k : {24, 26, 11, 10, 32})
    if (!report_string(tables_.report, tables_.global, k)) return end(kReportMissingKey);
  if (!key(33, title_line_context(person_, a_.type_text, ""))) return failed();

  const int n = static_cast<int>(a_.series.size());
  for (int k = 1; k <= n; ++k) {
    // Cancelling counts as written: the text so far stands, and the house cusps are left out.
    if (report_cancelled(a_.progress)) return end(kReportWritten);
    const TransitChartView& chart = a_.series[static_cast<std::size_t>(k - 1)];
    const TransitChartView* previous =
        k > 1 ? &a_.series[static_cast<std::size_t>(k - 2)] : nullptr;
    if (!key(32, date_line_context(k, chart.date, person_, a_.type_text, intl_))) return failed();
    // The first chart runs from the Sun to the South Node, later ones only over the chosen
    // planets. With a range of 5 to 9, the second chart shows at most five bodies.
    const int first = k == 1 ? static_cast<int>(chart::kSun) : a_.transit.start_planet;
    const int last = k == 1 ? static_cast<int>(chart::kSouthNode) : a_.transit.end_planet;
    for (int i = first; i <= last; ++i) {
      if (!chart.holds(i)) continue;
      if (report_cancelled(a_.progress)) return end(kReportWritten);
      if (!body(chart, previous, i)) return failed();
    }
  }
  text_libraries().close(houses_);
  text_libraries().close(aspects_);
  // Reset so that end does not close these slots a second time.
  houses_ = aspects_ = -1;
  if (option(chart::kOptHouses)) {
    if (!key(15, title_line_context(person_, a_.type_text, ""))) return failed();
    for (int i = 1; i <= 11; i += 2)
      if (!key(14, house_cusp_context(i, a_.chart->cusps))) return failed();
  }
  return end(out_.error() ? kReportWriteError : kReportWritten);
}

}  // namespace

int write_transit_report(ReportStream& out, const TransitReportArgs& args) {
  // The chart is required as well, since its cusps are read at the very end when houses are asked
  // for.
  if (!args.chart || !args.person || !args.event) return kReportWriteError;
  TransitWriter writer(out, args);
  return writer.run();
}

}  // namespace velmo::reports
