// Which interpretation entries the natal report can call for under given chart options and the
// natal orb record, and how the compiled libraries cover them: the list writers work through.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "app/chart/aspects.h"
#include "app/reports/entry_names.h"

namespace velmo::text_checks {

// The five natal chart kinds ("Default", "Signs Only", "Signs & Houses", "Signs, Houses &
// Aspects", "Complete") make their option words from the user's natal word.
std::array<std::uint16_t, 5> natal_kind_options(std::uint16_t word);

// Library name -> entries, in the order the natal report reads the libraries.
using EntrySet = std::map<std::string, std::set<reports::EntryIndex>>;
inline constexpr const char* kNatalLibraries[5] = {"PLANETS", "HOUSES", "SIGHOUSE", "ASPECTS",
                                                   "SUMMARY"};

// Every entry the natal report can select from its libraries for a chart computed with option
// word `options` (after the kind's mask) under `settings`: bodies in signs, retrograde bodies and
// decanates (PLANETS), bodies in houses (HOUSES), signs on cusps (SIGHOUSE), every (pair, aspect)
// the aspect search can append (ASPECTS) and the summary's choices (SUMMARY). Adds to `out`.
void add_selectable_entries(std::uint16_t options, const chart::AspectSettings& settings,
                            EntrySet& out);

// What the (pair, aspect) entries are that the aspect search appends for some chart, found by
// running the search itself over placements that realise each aspect of the table at its exact
// angle and at the edges of every orb in use. Entry = (other point, listed body, aspect number).
std::set<reports::EntryIndex> searchable_aspects(std::uint16_t options,
                                                 const chart::AspectSettings& settings);

enum class EntryState { kText, kMissing, kEmpty };

struct EntryStatus {
  std::string library;
  reports::EntryIndex index;
  // Canonical; an entry read in several situations gives each ("Fire dominant = Houses 1 5 9
  // dominant"); "#minor,major[,third]" for an entry without a name.
  std::string name;
  EntryState state = EntryState::kMissing;
};

struct CoverageResult {
  std::vector<EntryStatus> entries;           // selectable entries, library by library
  std::map<std::string, bool> library_found;  // false: no .NDX/.TXT in the data folder
};

// Holds the selectable entries against the compiled libraries in `data_directory`. An entry
// without text (no entry, length 0) is missing; one whose text shows no letter is empty.
CoverageResult check_coverage(const EntrySet& selectable, const std::string& data_directory,
                              std::span<const char* const> libraries = kNatalLibraries);

}  // namespace velmo::text_checks
