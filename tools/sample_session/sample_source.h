// The readable source of the sample birth data (data/sample/sample.txt) and its compiler into a
// session file.
//
// Source format: '#' starts a comment; blank lines are ignored; "[section]" lines start a
// section and "key = value" lines fill it. Sections, each at most once:
//   [first person], [second person], [transit event]
//       name, sex (male|female; not for the event), country, state, location,
//       time-zone (a name of the time-zone list, e.g. "Eastern Standard"),
//       special-code (a name of the time-keeping list, e.g. "Standard Time"),
//       date (YYYY-MM-DD), time (HH:MM or HH:MM:SS, 24-hour),
//       latitude (e.g. 40N43), longitude (e.g. 73W59),
//       gmt-offset ([-]H:MM, the time to add to local time for Greenwich time, west positive)
//   [rectification 1], [rectification 2], [rectification 3]
//       time-known (yes|no), method (a name of the method list, e.g. "Solar Chart Method"),
//       time (HH:MM, 24-hour), angle (1..16: 1..12 the cusps, 13 Ascendant, 14 Descendant,
//       15 Medium Coeli, 16 Immum Coeli), angle-sign (ARI..PIS), angle-degrees, angle-minutes
//   [transit parameters]
//       charts (1..125), from and to (body names, from before to), months (0..12), days (0..31)
//   [place]            the place last shown: the place keys of a person
//   [session]          values: seven whole numbers
// Every key of a person section is required; rectification and transit keys default to the
// record's defaults.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/shell/session_data.h"

namespace velmo::tools {

struct SampleSourceResult {
  shell::SessionData session;
  std::vector<std::string> errors;  // "NAME:LINE: message"
};

SampleSourceResult compile_sample_source(std::string_view text, const std::string& name);

}  // namespace velmo::tools
