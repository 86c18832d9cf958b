// The chart calculation: drives the engine for one person's (or event's) birth data and fills a
// chart's bodies, cusps, aspects, extended information and summary; and the two-person
// calculation of compatibility charts.
#pragma once

#include <cstdint>
#include <string>

#include "app/chart/birth_rec.h"
#include "app/chart/chart_block.h"
#include "app/chart/chart_data.h"

namespace velmo::chart {

// Error numbers a calculation leaves (the run-time library's numbers).
inline constexpr int kErrorOutOfMemory = 12;
inline constexpr int kErrorMath = 33;

struct ChartStatus {
  int error = 0;        // 0, kErrorOutOfMemory, kErrorMath or the error number of a data file
                        // the engine could not read (the chart is abandoned)
  std::string message;  // the text of the box that reported the error
};

// The main program's last error number, left by the last calculation.
int& chart_last_error();

// Calculates one chart into `bodies` (chart.bodies or chart.second_bodies), writing the cusp
// table, the intercepted signs, the extended information and the summary of `chart` as `flags`
// ask, and the computed fields of `birth`. House systems outside 0..6 are taken as Equal House.
// A math error inside the engine, or a floating-point fault, abandons the chart: the arrays hold
// what was written until then and the status carries error 33 with the box's text.
ChartStatus calculate_chart(CHART_DATA& chart, ChartBodies& bodies, BIRTH_REC& birth,
                            std::uint16_t flags, int house_system, ChartBlock& job);

// Both persons' charts with the same flags (bits 1, 3 and 4 cleared), each person's bodies placed
// in the other person's houses, and with bit 6 the aspects between the two charts both ways.
ChartStatus calculate_two_charts(CHART_DATA& chart, BIRTH_REC& first, BIRTH_REC& second,
                                 std::uint16_t flags, int house_system, const ChartBlock& job);

// (Ascendant + Moon - Sun), brought into 0..21599.
int part_of_fortune(int ascendant, int moon, int sun);

// The known angle of a rectification record as the engine numbers it (1..12 the cusps, 13
// Ascendant, 14 Descendant, 15 Medium Coeli, 16 Immum Coeli); 0 when the record names none.
int known_angle_number(const RECT_REC& rect);

// The floating-point fault handler: for sub-codes 0x81..0x8C shows "Error: %s--Call Technical
// Support and Report this Error!!" titled "Math Error!!" and returns the text; other sub-codes
// are ignored (empty result).
std::string floating_point_fault(int subcode);

}  // namespace velmo::chart
