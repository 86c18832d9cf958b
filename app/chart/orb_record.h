// "VELMO.ORB": the orb records that replace the aspect table, the enabled flags and the three extra
// settings for each chart kind.
//
// The file is a plain array of 97-byte records; record n starts at byte 97 * n. Records in use:
// 0 natal charts, 2 compatibility charts, 4 transit charts. ORB_RECORD (little-endian, no
// padding):
//   OFFSET SIZE CONTENT
//        0   78 13 ASPECT_DEF in table order, each: aspect number, angle, orb (int16, minutes)
//       78   13 enabled flags by aspect number (nonzero = enabled)
//       91    2 non-planet orb (int16, minutes; 0 = each aspect's own)
//       93    2 cusp orb (int16, minutes; 0 = each aspect's own)
//       95    2 cusp aspects (int16, nonzero = aspects to the house cusps are searched)
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "app/chart/aspects.h"

namespace velmo::chart {

inline constexpr std::size_t kOrbRecordSize = 97;
inline constexpr const char* kOrbFileName = "VELMO.ORB";
inline constexpr int kNatalOrbRecord = 0;
inline constexpr int kCompatOrbRecord = 2;
inline constexpr int kTransitOrbRecord = 4;

// The record as the file holds it; loading one gives AspectSettings with the active count.
struct ORB_RECORD {
  std::array<ASPECT_DEF, kAspectCount> table{};
  std::array<std::uint8_t, kAspectCount> enabled{};
  std::int16_t non_planet_orb = 0;
  std::int16_t cusp_orb = 0;
  std::int16_t cusp_aspects = 0;
};

std::array<std::uint8_t, kOrbRecordSize> encode_orb_record(const ORB_RECORD& rec);
// False (and `rec` untouched) when fewer than kOrbRecordSize bytes are given.
bool decode_orb_record(std::span<const std::uint8_t> bytes, ORB_RECORD& rec);

ORB_RECORD orb_record_of(const AspectSettings& settings);
AspectSettings settings_of(const ORB_RECORD& rec);

// Loads record `record` of the orb file at `path` into the settings in force and returns 1. When
// the file cannot be opened, or holds no complete record of that number, the failure is reported
// naming the path, the settings in force stay as they were and the result is 0.
int load_orb_record_from(const std::string& path, int record,
                         AspectSettings& settings = aspect_settings());
// The same for "VELMO.ORB" in the Data directory.
int load_orb_record(int record);

}  // namespace velmo::chart
