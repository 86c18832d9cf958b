// The bits of a chart kind's option word ("ChartSetup"), defined once for the chart calculation,
// the reports, the graphic writer and the command line.
#pragma once

#include <cstdint>

namespace velmo::chart {

enum ChartOption : std::uint16_t {
  kOptSidereal = 0x0001,         // sidereal zodiac
  kOptHouses = 0x0020,           // "Find &Houses."
  kOptAspects = 0x0040,          // "Find &Aspects."
  kOptExtendedAspects = 0x0080,  // aspects to the minor points and the cusps
  kOptSummary = 0x0100,          // summary tallies
  kOptMiscInfo = 0x0200,         // miscellaneous information
  kOptPrintText = 0x0400,        // interpretation text in the report
  kOptVertex = 0x0800,           // "&Vertex and East Point."
  kOptNoBirthTime = 0x1000,      // the birth time is not known: rectified
  kOptExtendedInfo = 0x2000,     // extended miscellaneous information
};

}  // namespace velmo::chart
