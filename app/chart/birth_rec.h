// A person's or an event's birth data (BIRTH_REC) and the rectification record, with the codecs
// that every file carrying them uses.
//
// BIRTH_REC, 220 bytes (little-endian, texts zero-terminated in fixed fields):
//   OFFSET SIZE CONTENT
//        0   52 name (at most 50 characters)
//       52    2 sex: 0 male, 1 female
//       54   31 country
//       85   31 state
//      116   42 location
//      158    2 zone_index (time-zone list)
//      160    2 special_code (time-keeping code)
//      162    2 pm_flag
//      164    6 latitude: DEG_MIN (degrees, minutes, direction 'N'/'S') and one spare byte
//      170    6 longitude: DEG_MIN ('E'/'W') and one spare byte
//      176    6 birth_date: DATES (month, day, year), local civil date
//      182    6 birth_time: TIM, local clock time, 24-hour
//      188    2 zone_hours: hours to add to local time to get Greenwich time (positive west)
//      190    2 zone_minutes: minutes of that offset, taking the sign of zone_hours
//      192    6 noon_date: DATES, computed (Greenwich date whose noon precedes the birth)
//      198    6 gmt_time: TIM, computed (hour counted from midnight of noon_date, 12..35)
//      204    6 sidereal_time: TIM, computed (local sidereal time)
//      210    2 hours_after_noon: computed, 0..23
//      212    8 reserved
//
// Rectification record, 24 bytes, twelve 16-bit words:
//   WORD CONTENT
//      0 time_known (nonzero: the entered time is used)
//      1 method (0 solar chart, 1 flat chart, 2 sunrise, 3 trial & error, 4 known angle)
//    2-4 time: TIM
//      5 pm_flag
//      6 angle_index
//      7 angle_sign
//      8 angle_longitude: computed, sign * 1800 + degrees * 60 + minutes
//      9 angle_degrees
//     10 angle_minutes
//     11 reserved
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "engine/velmengn.h"

namespace velmo::chart {

inline constexpr std::size_t kBirthRecSize = 220;
inline constexpr std::size_t kRectRecSize = 24;

struct BIRTH_REC {
  std::string name;      // up to 50 characters, ANSI
  std::int16_t sex = 0;  // 0 male, 1 female
  std::string country;   // up to 30
  std::string state;     // up to 30
  std::string location;  // up to 41
  std::int16_t zone_index = 0;
  std::int16_t special_code = 0;
  std::int16_t pm_flag = 0;
  DEG_MIN latitude{0, 0, 'N'};
  std::uint8_t latitude_spare = 0;
  DEG_MIN longitude{0, 0, 'W'};
  std::uint8_t longitude_spare = 0;
  DATES birth_date{1, 1, 1990};
  TIM birth_time{12, 0, 0};
  std::int16_t zone_hours = 0;
  std::int16_t zone_minutes = 0;
  DATES noon_date{0, 0, 0};
  TIM gmt_time{0, 0, 0};
  TIM sidereal_time{0, 0, 0};
  std::int16_t hours_after_noon = 0;
  std::array<std::uint8_t, 8> reserved{};
};

struct RECT_REC {
  std::int16_t time_known = 1;
  std::int16_t method = 0;
  TIM time{0, 0, 0};
  std::int16_t pm_flag = 0;
  std::int16_t angle_index = 0;
  std::int16_t angle_sign = 0;
  std::int16_t angle_longitude = 0;
  std::int16_t angle_degrees = 0;
  std::int16_t angle_minutes = 0;
  std::int16_t reserved = 0;
};

// The local sidereal time of the birth as a person reads it. For a southern latitude the stored
// `sidereal_time` carries the engine's 12-hour turn (its angles come out 180 degrees on and are
// turned back); this takes the turn out again.
TIM local_sidereal_time(const BIRTH_REC& rec);

// Exactly kBirthRecSize bytes. Texts longer than their field are cut to fit with the terminator.
std::array<std::uint8_t, kBirthRecSize> encode_birth_rec(const BIRTH_REC& rec);
// Reads the first kBirthRecSize bytes; false (and `rec` untouched) when fewer are given.
bool decode_birth_rec(std::span<const std::uint8_t> bytes, BIRTH_REC& rec);

std::array<std::uint8_t, kRectRecSize> encode_rect_rec(const RECT_REC& rec);
bool decode_rect_rec(std::span<const std::uint8_t> bytes, RECT_REC& rec);

}  // namespace velmo::chart
