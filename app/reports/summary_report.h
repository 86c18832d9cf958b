// The summary sections that close the natal and the compatibility reports: the tallies in their
// templates, and the rules that pick which summary paragraphs are written (the dominance rule of
// one chart, the pairing rule and the polarity comparison of two).
#pragma once

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/chart/chart_data.h"
#include "app/reports/report_stream.h"
#include "app/reports/string_table.h"

namespace velmo::reports {

// A tally with the id that names it in a library.
struct RankedValue {
  int value = 0;
  int id = 0;
};

// The values sorted largest first (equal values keep their listed order).
std::vector<RankedValue> ranked(std::span<const RankedValue> values);

// Dominance of one chart's tallies: the dominant id and the co-dominant id, -1 when none.
//   two values: the first dominates when it exceeds the second by more than 2;
//   three or more: when the first exceeds the second by more than 2, or the second the third,
//   the first dominates, and when the second also exceeds the third by more than 2 it is
//   co-dominant;
//   otherwise the first dominates when it is 11 or more, and then the second is co-dominant
//   when it is 11 or more too.
struct Dominance {
  int dominant = -1;
  int co_dominant = -1;
};
Dominance dominance(std::span<const RankedValue> values);

// Pairing of two persons' tallies of a category (person 1 with row ids, person 2 with column
// ids): the (row, column) entries to write.
std::vector<std::pair<int, int>> pairing(std::span<const RankedValue> rows,
                                         std::span<const RankedValue> columns);

// The polarity comparison: 1 when both the positive and the negative counts differ by less than
// 2, 2 when either differs by more than 3, else 0.
int polarity_match(int positive1, int negative1, int positive2, int negative2);

struct SummaryArgs {
  const chart::CHART_SUMMARY* first = nullptr;
  const chart::CHART_SUMMARY* second = nullptr;  // zero tallies in the natal report
  std::string name;                              // the person (person 1)
  std::string second_name;  // the chart's second name (natal) or person 2 (compatibility)
  unsigned options = 0;
  bool ansi_text = false;
  int library = -1;  // "SUMMARY" or "COMPASUM", -1 when its paragraphs are left out
};

// Result of a summary: 0 written, 1 a write error, 2 a missing key (the box was shown).
int write_natal_summary(ReportStream& out, const ReportTables& tables, const SummaryArgs& args);
int write_compat_summary(ReportStream& out, const ReportTables& tables, const SummaryArgs& args);

}  // namespace velmo::reports
