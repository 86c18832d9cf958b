// The readable source of "VELMO.ORB" (data/orbs/orbs.txt) and its compiler.
//
// Source format: '#' starts a comment; blank lines are ignored. Records are numbered from 0 with
// no gap; at least records 0 (natal), 1, 2 (compatibility), 3 and 4 (transits) are needed.
//   record N [label]          starts record N; then, in table order (the search tries the
//                             aspects in this order and the first whose orb holds wins):
//   NAME ANGLE ORB yes|no     one line for each of the thirteen aspects, by name ("Conjunct",
//                             "Sextile", ... "Decile"), each exactly once
//   non-planet-orb ORB        orb when the partner is not a planet (0:00 = each aspect's own)
//   cusp-orb ORB              orb for aspects to house cusps (0:00 = each aspect's own)
//   cusp-aspects yes|no       whether aspects to the house cusps are searched
//   end
//   record N copy M           record N is a copy of the earlier record M
// ANGLE and ORB are degrees:minutes (for example 120:00, 7:30); angles 0:00..180:00, orbs
// 0:00..30:00.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/chart/orb_record.h"

namespace velmo::tools {

struct OrbSourceResult {
  std::vector<chart::ORB_RECORD> records;
  std::vector<std::string> errors;  // "NAME:LINE: message"
};

// Compiles the source text; `name` is used in the error messages.
OrbSourceResult compile_orb_source(std::string_view text, const std::string& name);

// The bytes of "VELMO.ORB" for the records.
std::vector<std::uint8_t> orb_file_bytes(const std::vector<chart::ORB_RECORD>& records);

}  // namespace velmo::tools
