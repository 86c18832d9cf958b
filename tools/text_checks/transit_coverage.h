// Which interpretation entries the transit report can call for under given chart options and the
// transit orb record, so that the coverage check can hold them against the compiled TRANSHSE and
// TRANSASP libraries.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "app/chart/aspects.h"
#include "app/reports/entry_names.h"
#include "tools/text_checks/natal_coverage.h"

namespace velmo::text_checks {

inline constexpr const char* kTransitLibraries[2] = {"TRANSHSE", "TRANSASP"};

// Every entry the transit report can select for a series compiled with the transit option word
// `options`: each transiting body's general text and, with houses, its paragraph for each natal
// house (TRANSHSE); with aspects, every (natal point, transiting body, aspect) the series'
// aspect search can append (TRANSASP). The bodies are those of any planet range the user can
// set: the Ascendant up to the last body the series computes. Adds to `out`.
void add_transit_entries(std::uint16_t options, const chart::AspectSettings& settings,
                         EntrySet& out);

// The (natal point, transiting body, aspect) entries the aspect search between a transit moment
// and the natal chart appends for some placement, found by running the search over placements
// at each aspect's exact angle and at the edges of every orb in use.
std::set<reports::EntryIndex> transit_searchable_aspects(std::uint16_t options,
                                                         const chart::AspectSettings& settings);

// Holds the selectable entries of the transit libraries against the compiled libraries in
// `data_directory`, as check_coverage does for the natal ones.
CoverageResult check_transit_coverage(const EntrySet& selectable,
                                      const std::string& data_directory);

}  // namespace velmo::text_checks
