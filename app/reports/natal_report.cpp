// The natal report.
#include "app/reports/natal_report.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "app/chart/body_fields.h"
#include "app/chart/rectification.h"
#include "app/files/report_text.h"
#include "app/reports/body_contexts.h"
#include "app/reports/names.h"
#include "app/reports/report_contexts.h"
#include "app/reports/report_settings.h"
#include "app/reports/string_table.h"
#include "app/reports/summary_report.h"
#include "app/reports/text_library.h"

namespace velmo::reports {
namespace {

// Writes one person's chart as a sequence of templates from a string table, each followed by
// library paragraphs when text is wanted. NatalWriter::run() opens the libraries and the NATAL
// tables, writes title and person header, then calls body_group() per body, houses() and finally
// summary(), which works with tables of its own. A failed template leaves its code in result_ and
// makes the step return false, which ends the run through end(). Cancel also stops the run but
// counts as written.
constexpr std::uint16_t kBlockLocationFlag = 1u << 7;  // the title variant, key 5

// Any step result other than success or a write error is reported as a missing key.
int result_of(StepResult r) {
  return r == StepResult::kOk           ? kReportWritten
         : r == StepResult::kWriteError ? kReportWriteError
                                        : kReportMissingKey;
}

// The libraries one report opened; closed together.
class OpenLibraries {
 public:
  // A failed open is passed back as a negative slot but not recorded, so close_all() closes only
  // slots that were really opened.
  int open(const char* name, int dimensions) {
    const int slot = text_libraries().open(name, dimensions);
    if (slot >= 0) slots_.push_back(slot);
    return slot;
  }
  // Clearing the list makes a second call harmless, which matters because run() closes early and
  // the destructor closes again.
  void close_all() {
    for (int slot : slots_) text_libraries().close(slot);
    slots_.clear();
  }
  ~OpenLibraries() { close_all(); }

 private:
  std::vector<int> slots_;
};

// The aspect to the angle that lies on a cusp, for an aspect to that cusp: the Ascendant on the
// first, the Imum Coeli on the fourth, the Medium Coeli on the tenth (the same aspect), and the
// Ascendant opposite the seventh (the complementary aspect: a trine to the seventh cusp is a
// sextile to the Ascendant). In house systems whose cusps are not the angles nothing repeats.
bool repeats_an_angle_aspect(const chart::CHART_DATA& c, int b, const ASPECT_ENTRY& e) {
  // Indexed by aspect number, this gives the aspect seen from the opposite point, where the two
  // angles add up to 180 degrees: Sextile (1) and Trine (2) swap, Conjunct (0) and Opposition (3)
  // swap, and Squared (4) stays itself.
  static constexpr int kComplement[13] = {3, 2, 1, 0, 4, 8, 7, 6, 5, 12, 11, 10, 9};
  constexpr int kFirstCuspPoint = 18;  // point indices 18..29 are the cusps 1..12
  const int cusp = e.other - kFirstCuspPoint + 1;
  if (cusp != 1 && cusp != 4 && cusp != 7 && cusp != 10) return false;
  // Aspect 13 has no entry in the complement table, so an aspect of that kind is never dropped as
  // a repeat.
  if (e.aspect < 0 || e.aspect > 12) return false;
  const int angle = cusp == 4    ? chart::kImmumCoeli
                    : cusp == 10 ? chart::kMediumCoeli
                                 : chart::kAscendant;
  const int aspect = cusp == 7 ? kComplement[e.aspect] : e.aspect;
  // For the seventh cusp the Ascendant is turned by 10800 minutes, half the circle, so that one
  // comparison serves all four cusps.
  const int on_cusp = chart::to_circle(c.bodies[angle].longitude + (cusp == 7 ? 10800 : 0));
  const int gap = std::abs(on_cusp - chart::to_circle(c.cusps[static_cast<std::size_t>(cusp)]));
  // The distance is taken the short way round: positions 21599 and 0 differ by 21599, but 21600 -
  // 21599 is 1, which still counts as the same place. When the body is the angle itself there is
  // no aspect between the two to repeat.
  if (std::min(gap, 21600 - gap) > 1 || angle == b) return false;
  // The search looks under the lower of the two point numbers, with the higher one as the partner.
  const int listed = std::min(angle, b), other = std::max(angle, b);
  for (const ASPECT_ENTRY& a : c.bodies.aspects(listed))
    if (a.other == other && a.aspect == aspect) return true;
  return false;
}

class NatalWriter {
 public:
  // The stream, arguments and chart are held by reference and must outlive the writer. Chart and
  // person are dereferenced here, so write_natal_report() has to reject nulls first.
  NatalWriter(ReportStream& out, const NatalReportArgs& a)
      : out_(out), a_(a), c_(*a.chart), name_(a.person->name), ansi_(ansi_text_setting()) {}

  int run();

 private:
  // Keeps the outcome in result_, so that a caller seeing false can leave at once and run() still
  // knows which code to return.
  bool key(int k, const TemplateContext& ctx) {
    result_ = result_of(write_template(out_, tables_, k, ctx, ansi_));
    return result_ == kReportWritten;
  }
  bool option(unsigned bit) const { return (a_.options & bit) != 0; }
  // A library paragraph, when the library is open.
  void entry(int library, int minor, int major, int third = 0) {
    if (library >= 0) text_libraries().copy_entry(minor, major, third, library, out_);
  }
  bool body_group(int b);
  bool houses();
  int summary();
  // Every exit of run() before its normal closing goes through here, so libraries and tables are
  // released whatever the reason.
  int end(int result) {
    libraries_.close_all();
    close_report_tables(tables_);
    return result;
  }

  ReportStream& out_;
  const NatalReportArgs& a_;
  const chart::CHART_DATA& c_;
  const std::string name_;
  const bool ansi_;
  ReportTables tables_;
  OpenLibraries libraries_;
  int planets_ = -1, aspects_ = -1, houses_ = -1;
  int result_ = kReportWritten;
};

bool NatalWriter::body_group(int b) {
  const AS_INF& r = c_.bodies[b];
  const bool text = option(chart::kOptPrintText);
  BodyInSignArgs sign_args;
  sign_args.body = b;
  sign_args.record = r;
  sign_args.options = a_.options;
  sign_args.person = name_;
  sign_args.second_name = a_.second_name;
  const TemplateContext in_sign = body_in_sign_context(sign_args);
  if (!key(24, in_sign)) return false;
  if (text) {
    // A border_sign of -1 means that the body isn't near a sign boundary. Otherwise both signs get
    // their paragraph, each under a heading so that the reader can tell them apart.
    if (r.border_sign == -1) {
      entry(planets_, r.sign, b);
    } else {
      write_sign_heading(out_, r.sign);
      entry(planets_, r.sign, b);
      write_sign_heading(out_, r.border_sign);
      entry(planets_, r.border_sign, b);
    }
    // Minor number 12 comes just after the signs 0..11. The test is for nonzero, so a "Still" body
    // (2) gets this paragraph as well as a retrograde one.
    if (r.retrograde != 0) entry(planets_, 12, b);
  }
  if (option(chart::kOptMiscInfo)) {
    if (!key(23, in_sign)) return false;
    // The low two bits of the flags choose one of the entries 29..32; flags of 6 give 6 & 3 = 2
    // and so entry 31.
    if (text) entry(planets_, r.sign, 29 + (r.misc_flags & 3));
  }
  if (option(chart::kOptExtendedInfo) &&
      !key(25, extended_info_context(b, c_.ext[static_cast<std::size_t>(b)], name_)))
    return false;
  if (option(chart::kOptHouses) && b != chart::kAscendant && b != chart::kMediumCoeli &&
      b != chart::kImmumCoeli) {
    if (!key(26, body_in_house_context(b, r, name_, a_.second_name))) return false;
    if (text) entry(houses_, r.house, b);
  }
  // Repeats are filtered out before the heading is written, so a body whose aspects are all
  // repeats gets no empty aspect section.
  std::vector<ASPECT_ENTRY> list;
  for (const ASPECT_ENTRY& e : c_.bodies.aspects(b))
    if (!repeats_an_angle_aspect(c_, b, e)) list.push_back(e);
  if (option(chart::kOptAspects) && !list.empty()) {
    if (!key(11, title_line_context(name_, "", ""))) return false;
    for (const ASPECT_ENTRY& e : list) {
      if (!key(10, aspect_line_context(b, {e.aspect, e.other, e.orb}, name_, ""))) return false;
      if (text) entry(aspects_, e.other, b, e.aspect);
    }
  }
  out_.put('\n');
  // Copying a library entry reports nothing back, so the stream's error state is checked here for
  // the whole group.
  return out_.error() == 0;
}

bool NatalWriter::houses() {
  const int sighouse = option(chart::kOptPrintText) ? libraries_.open("SIGHOUSE", 2) : -1;
  const TemplateContext title = title_line_context(name_, a_.second_name, "");
  if (!key(15, title)) return false;
  // Each line shows cusps i and i + 1, so six passes cover all twelve.
  for (int i = 1; i <= 11; i += 2)
    if (!key(14, house_cusp_context(i, c_.cusps))) return false;
  if (!key(17, title)) return false;
  for (int h = 1; h <= 12; ++h) {
    // Returns true because Cancel is no failure; run() polls again afterwards and stops before the
    // summary.
    if (report_cancelled(a_.progress)) return true;
    const int cusp = c_.cusps[static_cast<std::size_t>(h)];
    if (!key(16, sign_on_cusp_context(h, cusp, name_))) return false;
    if (sighouse < 0) continue;
    const int sign = chart::to_circle(cusp) / 1800;
    const int neighbour = border_sign_of(cusp);
    if (neighbour == -1) {
      entry(sighouse, sign, h);
    } else {
      write_sign_heading(out_, sign);
      entry(sighouse, sign, h);
      write_sign_heading(out_, neighbour);
      entry(sighouse, neighbour, h);
    }
  }
  return out_.error() == 0;
}

int NatalWriter::summary() {
  ReportTables tables = open_report_tables("SUMMARY");
  if (!tables.ok()) return kReportNoTables;
  int result = kReportWritten;
  if (option(chart::kOptSummary)) {
    OpenLibraries libraries;
    SummaryArgs s;
    s.first = &c_.summary;
    s.name = name_;
    s.second_name = a_.second_name;
    s.options = a_.options;
    s.ansi_text = ansi_;
    s.library = option(chart::kOptPrintText) ? libraries.open("SUMMARY", 2) : -1;
    result = write_natal_summary(out_, tables, s);
  }
  close_report_tables(tables);
  return result;
}

int NatalWriter::run() {
  if (option(chart::kOptPrintText)) {
    planets_ = libraries_.open("PLANETS", 2);
    if (option(chart::kOptAspects)) aspects_ = libraries_.open("ASPECTS", 3);
    if (option(chart::kOptHouses)) houses_ = libraries_.open("HOUSES", 2);
  }
  tables_ = open_report_tables("NATAL");
  if (!tables_.ok()) return end(kReportNoTables);

  const int title = (a_.block_flags & kBlockLocationFlag) ? 5 : 1;
  if (!key(title, title_line_context(name_, a_.second_name, ""))) return end(result_);
  PersonHeaderArgs header;
  header.person = a_.person;
  header.rect = a_.rect;
  header.second_name = a_.second_name;
  header.options = a_.options;
  header.house_system = header_house_system(a_.options, a_.house_system, a_.rect);
  header.block_flags = a_.block_flags;
  if (const StepResult r = write_person_header(out_, tables_, header); r != StepResult::kOk)
    return end(result_of(r));
  // These keys are looked up before the first body, so a table lacking one stops the report here
  // and not halfway through a group.
  for (int k : {24, 26, 11, 10, 23})
    if (!report_string(tables_.report, tables_.global, k)) return end(kReportMissingKey);

  const int last = option(chart::kOptVertex) ? chart::kEastPoint : chart::kPartOfFortune;
  for (int b = 0; b <= last; ++b) {
    if (report_cancelled(a_.progress)) return end(kReportWritten);
    // A write error may have come from a library paragraph while result_ still says written, so
    // the stream is asked first.
    if (!body_group(b)) return end(out_.error() ? kReportWriteError : result_);
  }
  libraries_.close_all();

  if (option(chart::kOptHouses) && !houses())
    return end(out_.error() ? kReportWriteError : result_);
  libraries_.close_all();
  close_report_tables(tables_);
  if (report_cancelled(a_.progress)) return kReportWritten;
  const int s = summary();
  return out_.error() ? kReportWriteError : s;
}

}  // namespace

bool report_cancelled(platform::Progress* progress) {
  if (!progress) return false;
  // The user interface must be served before the flag is read, or a Cancel still waiting there
  // would be missed.
  progress->pump();
  return progress->cancelled();
}

// The value 0 is the list index of Equal House. Without a rectification record the given system
// stands, even when the birth time is unknown.
int header_house_system(unsigned options, int house_system, const chart::RECT_REC* rect) {
  if ((options & chart::kOptNoBirthTime) && rect &&
      (rect->method == chart::kSolarChart || rect->method == chart::kFlatChart))
    return 0;
  return house_system;
}

void write_sign_heading(ReportStream& out, int sign) {
  out.put('<');
  out.write(sign_name(sign));
  out.write(":>");
  out.put(static_cast<char>(files::kSoftLineEnd));
}

int write_natal_report(ReportStream& out, const NatalReportArgs& args) {
  if (!args.chart || !args.person) return kReportWriteError;
  NatalWriter writer(out, args);
  return writer.run();
}

}  // namespace velmo::reports
