// The natal and compatibility summaries.
#include "app/reports/summary_report.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <utility>

#include "app/reports/body_contexts.h"
#include "app/reports/names.h"
#include "app/reports/report_contexts.h"
#include "app/reports/text_library.h"

namespace velmo::reports {
namespace {

// Writes the natal and the compatibility summary as a fixed series of templates filled with chart
// tallies, interleaved with paragraphs from an optional text library. For each category, tallies()
// puts the counts in template order, SummaryWriter expands the key, and dominance() or pairing()
// decides from the same counts which paragraphs follow. The writer carries the stream, the tables
// and the last result through the whole run. The first key that fails ends the summary, and the
// codes here are what the caller gets back.
constexpr int kSummaryOk = 0;
constexpr int kSummaryWriteError = 1;
constexpr int kSummaryMissingKey = 2;

int result_of(StepResult r) {
  return r == StepResult::kOk           ? kSummaryOk
         : r == StepResult::kWriteError ? kSummaryWriteError
                                        : kSummaryMissingKey;
}

// The tallies of one chart in the order of a key's codes.
std::vector<int> tallies(int key, const chart::CHART_SUMMARY& s) {
  // The order in each case must match the code order of that key's template, and the id lists in
  // the two summaries refer to positions in these lists, not to the chart's array indexes.
  // Changing an order here shifts both.
  switch (key) {
    case 3: {
      std::vector<int> v;
      // Index 7 is read before 6, and the added zero makes 14 values, which fixes where the second
      // person's codes begin.
      for (int a : {0, 1, 2, 3, 4, 5, 7, 6, 8, 9, 10, 11, 12}) v.push_back(s.per_aspect[a]);
      v.push_back(0);  // Septile: no aspect of the table
      return v;
    }
    case 4:
      return {s.elements[0], s.elements[2], s.elements[3], s.elements[1]};
    case 5:
      return {s.house_groups[0], s.house_groups[2], s.house_groups[1], s.house_groups[3]};
    case 6:
      return {s.polarity[1], s.polarity[0]};
    case 7:
      return {s.hemisphere[3], s.hemisphere[2], s.hemisphere[0], s.hemisphere[1]};
    case 8:
      return {s.house_kinds[2], s.house_kinds[0], s.house_kinds[1]};
    case 9:
      return {s.qualities[0], s.qualities[1], s.qualities[2]};
    case 10:
      return {s.per_sign.begin(), s.per_sign.end()};
    case 11:
      // Entry 0 is skipped, so the list starts with house 1.
      return {s.per_house.begin() + 1, s.per_house.end()};
    default:
      return {};
  }
}

int code_index(char code) {
  // Letters continue after the digits: 9 is followed by A as 10, and G is 16.
  if (code >= '0' && code <= '9') return code - '0';
  if (code >= 'A' && code <= 'Z') return code - 'A' + 10;
  return -1;
}

// Codes 1 and 2 the names, then person 1's tallies from code 3, person 2's after them, then the
// two first names (none for the house counts).
TemplateContext summary_context(int key, const SummaryArgs& a) {
  static const chart::CHART_SUMMARY kZero{};
  // A missing person is shown with zero tallies, so both lists have the same length and the code
  // ranges below hold.
  const std::vector<int> first = tallies(key, a.first ? *a.first : kZero);
  const std::vector<int> second = tallies(key, a.second ? *a.second : kZero);
  const int n = static_cast<int>(first.size());
  const bool first_names = key != 11;
  const std::string name = a.name, second_name = a.second_name;
  // The lambda captures copies, so the context does not depend on the local lists or on the
  // arguments staying alive.
  return [first, second, n, first_names, name, second_name](char code, TemplateExpander& w) {
    const int c = code_index(code);
    if (c == 1) {
      w.name(name);
    } else if (c == 2) {
      // For key 3, n is 14: codes 3..G are the first person's counts, H..U the second's, and V and
      // W the first names. For key 4, n is 4: 3..6, 7..A, then B and C.
      w.name(second_name);
    } else if (c >= 3 && c < 3 + n) {
      w.number_spaced(first[static_cast<std::size_t>(c - 3)], 2);
    } else if (c >= 3 + n && c < 3 + 2 * n) {
      w.number_spaced(second[static_cast<std::size_t>(c - 3 - n)], 2);
    } else if (first_names && c == 3 + 2 * n) {
      w.first_name(name);
    } else if (first_names && c == 4 + 2 * n) {
      w.first_name(second_name);
    }
  };
}

TemplateContext oriental_context(const SummaryArgs& a) {
  const int planet = a.first ? a.first->oriental_planet : 0;
  const std::string name = a.name, second_name = a.second_name;
  return [planet, name, second_name](char code, TemplateExpander& w) {
    switch (code) {
      case '1':
        w.name(name);
        break;
      case '2':
        w.name(second_name);
        break;
      case '3':
        w.builtin(point_name(planet));
        break;
      case '4':
        w.first_name(name);
        break;
      default:
        break;
    }
  };
}

std::vector<RankedValue> with_ids(const std::vector<int>& values, std::initializer_list<int> order,
                                  std::initializer_list<int> ids) {
  // Each entry of order picks a position in values and takes the id at the same place in ids, so
  // both lists need equal length. The listing order matters too, because it settles ties when the
  // values are ranked.
  std::vector<RankedValue> out;
  auto id = ids.begin();
  for (int i : order) out.push_back({values[static_cast<std::size_t>(i)], *id++});
  return out;
}

class SummaryWriter {
 public:
  SummaryWriter(ReportStream& out, const ReportTables& tables, const SummaryArgs& args)
      : out_(out), tables_(tables), args_(args) {}

  // Expands a key; false once the summary has to end.
  bool key(int k) {
    const TemplateContext ctx = k == 1   ? title_line_context(args_.name, args_.second_name, "")
                                : k == 2 ? oriental_context(args_)
                                         : summary_context(k, args_);
    // The result is kept for result(), since key() itself tells its caller only whether to go on.
    result_ = result_of(write_template(out_, tables_, k, ctx, args_.ansi_text));
    return result_ == kSummaryOk;
  }
  void entry(int minor, int major) {
    // A negative library handle means templates only. A write error raised while copying stays in
    // the stream and is picked up by result().
    if (args_.library >= 0) text_libraries().copy_entry(minor, major, 0, args_.library, out_);
  }
  // The paragraphs of the leading groups. An element and its house group (a quality and its
  // house kind) share one paragraph; when both lead, the paragraph is written once.
  void dominant(const std::vector<RankedValue>& values, int section, bool co_dominant = true) {
    if (args_.library < 0) return;
    // Both ids are tested separately because a leading group may stand alone; a negative id
    // selects no paragraph.
    const Dominance d = dominance(values);
    if (d.dominant >= 0) entry_once(section, d.dominant);
    if (co_dominant && d.co_dominant >= 0) entry_once(section, d.co_dominant);
  }
  void pairs(const std::vector<RankedValue>& rows, const std::vector<RankedValue>& columns) {
    if (args_.library < 0) return;
    for (auto [row, column] : pairing(rows, columns)) entry(row, column);
  }
  // A stream error takes precedence over a missing key, and it also covers library text written
  // after the last key.
  int result() const { return out_.error() ? kSummaryWriteError : result_; }

 private:
  void entry_once(int minor, int major) {
    // insert reports whether the pair is new, so a paragraph already written in this summary is
    // skipped.
    if (written_.insert({minor, major}).second) entry(minor, major);
  }

  ReportStream& out_;
  const ReportTables& tables_;
  const SummaryArgs& args_;
  std::set<std::pair<int, int>> written_;
  int result_ = kSummaryOk;
};

}  // namespace

std::vector<RankedValue> ranked(std::span<const RankedValue> values) {
  std::vector<RankedValue> v(values.begin(), values.end());
  // The sort must be stable: equal values keep the order in which the caller listed them, and that
  // decides which one leads.
  std::stable_sort(v.begin(), v.end(),
                   [](const RankedValue& a, const RankedValue& b) { return a.value > b.value; });
  return v;
}

Dominance dominance(std::span<const RankedValue> values) {
  Dominance d;
  const std::vector<RankedValue> v = ranked(values);
  if (v.size() < 2) return d;
  // Two values have no third to compare with, so only the gap between them counts: 7 and 4 give a
  // leader, 7 and 5 do not.
  if (v.size() == 2) {
    if (v[0].value - v[1].value > 2) {
      d.dominant = v[0].id;
      return d;
    }
  } else if (v[0].value - v[1].value > 2 || v[1].value - v[2].value > 2) {
    // A gap of more than 2 after first or second place is enough. 9, 6, 5 gives one leader; 8, 7,
    // 3 gives two, because the gap lies behind the second; 9, 6, 2 also gives two.
    d.dominant = v[0].id;
    if (v[1].value - v[2].value > 2) d.co_dominant = v[1].id;
    return d;
  }
  // Reached when no gap is wide enough: high counts then lead by themselves, so 12 and 11 both
  // count as leading, while 10 and 9 select nothing.
  if (v[0].value >= 11) {
    d.dominant = v[0].id;
    if (v[1].value >= 11) d.co_dominant = v[1].id;
  }
  return d;
}

std::vector<std::pair<int, int>> pairing(std::span<const RankedValue> rows,
                                         std::span<const RankedValue> columns) {
  const std::vector<RankedValue> p = ranked(rows), q = ranked(columns);
  // The rules below read the third place of both lists, so shorter lists yield no pairs.
  if (p.size() < 3 || q.size() < 3) return {};
  const int r0 = p[0].id, r1 = p[1].id, c0 = q[0].id, c1 = q[1].id;
  // A gap of 2 or more means that this side has one clear leader. Rows 6, 4, 1 have it; columns 5,
  // 4, 2 do not, so the leading row is combined with both of the top columns.
  const bool p_gap = p[0].value - p[1].value >= 2, q_gap = q[0].value - q[1].value >= 2;
  if (p_gap && q_gap) return {{r0, c0}};
  if (q_gap) return {{r0, c0}, {r1, c0}};
  if (p_gap) return {{r0, c0}, {r0, c1}};
  // Neither side has a clear leader here, but on at least one the top two stand clear of the
  // third, as in 5, 4, 2. First is then paired with first and second with second.
  if (q[1].value - q[2].value > 1 || p[1].value - p[2].value > 1) return {{r0, c0}, {r1, c1}};
  // The last case needs one side with strictly falling values, such as 5, 4, 3. If each side has a
  // tie among its top three, no pair is returned.
  if ((q[1].value - q[2].value > 0 && q[0].value - q[1].value > 0) ||
      (p[0].value - p[1].value > 0 && p[1].value - p[2].value > 0))
    return {{r0, c0}};
  return {};
}

int polarity_match(int positive1, int negative1, int positive2, int negative2) {
  const int dp = std::abs(positive1 - positive2), dn = std::abs(negative1 - negative2);
  // Counts 6/4 against 7/3 differ by 1 and 1 and give 1; 8/2 against 4/6 differ by 4 and give 2;
  // 5/5 against 7/3 differ by 2 and give 0. The result serves as the major number of a library
  // entry.
  if (dp < 2 && dn < 2) return 1;
  if (dp > 3 || dn > 3) return 2;
  return 0;
}

int write_natal_summary(ReportStream& out, const ReportTables& tables, const SummaryArgs& a) {
  static const chart::CHART_SUMMARY kZero{};
  const chart::CHART_SUMMARY& s = a.first ? *a.first : kZero;
  SummaryWriter w(out, tables, a);
  const bool houses = a.options & chart::kOptHouses;
  if (houses) {
    // This template comes before the title line of key 1, and its paragraph is chosen directly by
    // the planet number, without any ranking.
    if (!w.key(2)) return w.result();
    w.entry(5, s.oriental_planet);
  }
  if (!w.key(1) || !w.key(10) || !w.key(6)) return w.result();
  // Only the leader is wanted here: with 12 and 11 both values would pass the threshold, and the
  // false argument suppresses the second paragraph.
  w.dominant(with_ids(tallies(6, s), {0, 1}, {1, 2}), 2, false);
  if (!w.key(4)) return w.result();
  w.dominant(with_ids(tallies(4, s), {0, 1, 2, 3}, {1, 2, 3, 4}), 1);
  if (!w.key(9)) return w.result();
  w.dominant(with_ids(tallies(9, s), {0, 1, 2}, {1, 2, 3}), 3);
  if (houses) {
    // Hemispheres listed eastern, western, below, above; house kinds cadent, angular, succedent.
    if (!w.key(11) || !w.key(7)) return w.result();
    w.dominant(with_ids(tallies(7, s), {2, 3, 0, 1}, {1, 2, 4, 4}), 4);
    if (!w.key(5)) return w.result();
    // Section 1 and ids 1..4 are the same as for key 4 above, so a paragraph already written there
    // is not repeated. Key 8 shares section 3 with key 9 in the same way.
    w.dominant(with_ids(tallies(5, s), {0, 1, 2, 3}, {1, 2, 3, 4}), 1);
    if (!w.key(8)) return w.result();
    w.dominant(with_ids(tallies(8, s), {0, 1, 2}, {1, 2, 3}), 3);
  }
  if (a.options & chart::kOptAspects) {
    if (!w.key(3)) return w.result();
    if (a.library >= 0) {
      // Conjunctions, trines, sextiles, squares, oppositions; the entry's major is the aspect.
      const std::vector<RankedValue> aspects = {{s.per_aspect[0], 1},
                                                {s.per_aspect[2], 3},
                                                {s.per_aspect[1], 2},
                                                {s.per_aspect[4], 5},
                                                {s.per_aspect[3], 4}};
      const Dominance d = dominance(aspects);
      // Each id is the aspect's index plus one, so subtracting one restores the index as the major
      // number: a leading per_aspect[2] has id 3 and selects entry 0, 2.
      if (d.dominant >= 0) w.entry(0, d.dominant - 1);
      if (d.co_dominant >= 0) w.entry(0, d.co_dominant - 1);
    }
  }
  return w.result();
}

int write_compat_summary(ReportStream& out, const ReportTables& tables, const SummaryArgs& a) {
  static const chart::CHART_SUMMARY kZero{};
  const chart::CHART_SUMMARY& s1 = a.first ? *a.first : kZero;
  const chart::CHART_SUMMARY& s2 = a.second ? *a.second : kZero;
  SummaryWriter w(out, tables, a);
  // A category's tallies in the listed order, with person 1's row ids and person 2's column ids.
  auto both = [&](int key, std::initializer_list<int> order, std::initializer_list<int> rows,
                  std::initializer_list<int> columns) {
    // The pairs become minor and major numbers of library entries: the minor is person 1's row id,
    // the major person 2's column id.
    w.pairs(with_ids(tallies(key, s1), order, rows), with_ids(tallies(key, s2), order, columns));
  };
  if (!w.key(1) || !w.key(10) || !w.key(6)) return w.result();
  if (a.library >= 0)
    w.entry(7, polarity_match(s1.polarity[1], s1.polarity[0], s2.polarity[1], s2.polarity[0]));
  // Elements are listed fire, water, earth, air.
  if (!w.key(4)) return w.result();
  // Row ids must not overlap between categories, since they alone tell the categories apart in the
  // library: 0..3 here, 4..6 for key 9, 7 for polarity, 8..11 for key 7, 12..15 for key 5 and
  // 16..18 for key 8.
  both(4, {0, 3, 1, 2}, {0, 3, 1, 2}, {1, 4, 2, 3});
  if (!w.key(9)) return w.result();
  both(9, {0, 1, 2}, {4, 5, 6}, {1, 2, 3});
  if (a.options & chart::kOptHouses) {
    if (!w.key(11) || !w.key(7)) return w.result();
    both(7, {0, 1, 2, 3}, {10, 11, 8, 9}, {3, 4, 1, 2});
    if (!w.key(5)) return w.result();
    // The order 0, 2, 1, 3 undoes the rearrangement made by tallies(), so ties fall to the lower
    // house_groups index.
    both(5, {0, 2, 1, 3}, {12, 13, 14, 15}, {1, 2, 3, 4});
    if (!w.key(8)) return w.result();
    both(8, {1, 2, 0}, {16, 17, 18}, {1, 2, 3});
  }
  // Aspects get only their table here; no paragraph is chosen from them.
  if (a.options & chart::kOptAspects)
    if (!w.key(3)) return w.result();
  return w.result();
}

}  // namespace velmo::reports
