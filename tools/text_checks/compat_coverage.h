// Which interpretation entries the compatibility report can call for under given chart options
// and an orb record, and how the compiled libraries cover them.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/chart/aspects.h"
#include "tools/text_checks/natal_coverage.h"

namespace velmo::text_checks {

inline constexpr const char* kCompatLibraries[3] = {"COMPAHSE", "COMPTASP", "COMPASUM"};

// Every entry the compatibility report can select for option word `options` under `settings`:
// each listed body in each of the partner's houses (COMPAHSE), every (partner's point, body,
// aspect) the search between two charts can append (COMPTASP) and the summary's pairs and
// polarity comparisons (COMPASUM). Adds to `out`; with `only`, that library's entries alone.
void add_compat_entries(std::uint16_t options, const chart::AspectSettings& settings, EntrySet& out,
                        const std::string& only = "");

// The (partner's point, this person's body, aspect) entries that the search between two charts
// appends for some pair of charts, found by running the search over placements that realise each
// aspect of the table at its exact angle and at the edges of every orb in use.
std::set<reports::EntryIndex> searchable_cross_aspects(std::uint16_t options,
                                                       const chart::AspectSettings& settings);

// Every (row, column) pair the pairing rule can give for one category of the summary, found by
// running the rule over the tallies 0..3 of each group.
std::set<reports::EntryIndex> pairable_entries(const std::vector<int>& rows,
                                               const std::vector<int>& columns);

// Holds the selectable entries of the compatibility libraries against the compiled libraries in
// `data_directory`, as check_coverage does for the natal ones.
CoverageResult check_compat_coverage(const EntrySet& selectable, const std::string& data_directory);

// The "compat-coverage" command: --data, --settings, optional --library NAME and --list.
int run_compat_coverage(const std::map<std::string, std::string>& values, bool list);

}  // namespace velmo::text_checks
