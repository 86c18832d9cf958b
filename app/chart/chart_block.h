// The chart data block record a compile job hands to the chart calculation: the block flags and
// the references to the persons' rectification records and the transit parameters.
#pragma once

#include <cstdint>

#include "app/chart/birth_rec.h"
#include "app/chart/trans_data.h"

namespace velmo::chart {

// Block flags (word 0). Bits 0..8 say which chart data blocks a report file carries; bits 12 and
// 14 (bits 4 and 6 of the second byte) steer the sidereal time of the calculation.
enum BlockFlag : std::uint16_t {
  kBlockNatal = 0x0001,
  kBlockSession20 = 0x0002,  // also: the sidereal time uses the Greenwich minute kept before
  kBlockCompat = 0x0004,
  kBlockTransit = 0x0008,
  kBlockSession36 = 0x0010,
  kBlockLocation = 0x0080,
  kBlockSecondPerson = 0x0100,  // a second person without a compatibility chart
  kBlockNewMinute = 0x1000,     // with bit 1: the new Greenwich minute after all
  kBlockKeepSidereal = 0x4000,  // the stored sidereal time is used unchanged
};

struct ChartBlock {
  std::uint16_t block_flags = 0;
  RECT_REC* rect = nullptr;         // the person's rectification record (known-angle writes back)
  TRANS_DATA* transit = nullptr;    // the transit parameters
  RECT_REC* second_rect = nullptr;  // the second person's rectification record
};

}  // namespace velmo::chart
