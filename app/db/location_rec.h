// LOCATION_REC: a place as the data entry dialogs edit it and the session file keeps it (130
// bytes), its copying from and to the place fields of a BIRTH_REC, and the conversion of older
// OEM text.
//
// LOCATION_REC, 130 bytes, little-endian:
//   OFFSET  SIZE  CONTENT
//   0       31    country, NUL-terminated
//   31      31    state
//   62      42    location
//   104     6     longitude: degrees, minutes (16-bit), direction 'E'/'W', one spare byte
//   110     6     latitude: degrees, minutes, direction 'N'/'S', one spare byte
//   116     2     zone_index (time-zone list)
//   118     2     special_code (time-keeping code list)
//   120     2     zone_hours (signed, positive west)
//   122     2     zone_minutes (taking the sign of zone_hours)
//   124     6     reserved, zero
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "app/chart/birth_rec.h"
#include "engine/velmengn.h"

namespace velmo::db {

inline constexpr std::size_t kLocationRecSize = 130;
inline constexpr std::size_t kCountryChars = 30;
inline constexpr std::size_t kStateChars = 30;
inline constexpr std::size_t kLocationChars = 41;
inline constexpr std::size_t kNameChars = 50;

// Every member starts as zero, as a cleared record is.
struct LOCATION_REC {
  std::string country;
  std::string state;
  std::string location;
  DEG_MIN longitude{0, 0, 0};
  std::uint8_t longitude_spare = 0;
  DEG_MIN latitude{0, 0, 0};
  std::uint8_t latitude_spare = 0;
  std::int16_t zone_index = 0;
  std::int16_t special_code = 0;
  std::int16_t zone_hours = 0;
  std::int16_t zone_minutes = 0;
  std::array<std::uint8_t, 6> reserved{};
};

std::array<std::uint8_t, kLocationRecSize> encode_location_rec(const LOCATION_REC& rec);
// Reads the first 130 bytes; false when fewer are given.
bool decode_location_rec(std::span<const std::uint8_t> bytes, LOCATION_REC& rec);

// The place fields of a birth record and back.
LOCATION_REC location_of(const chart::BIRTH_REC& birth);
void set_location(chart::BIRTH_REC& birth, const LOCATION_REC& place);

// A BIRTH_REC of 220 zero bytes, as Clear leaves it.
chart::BIRTH_REC cleared_birth_rec();
// A rectification record for a person without rectification data: all zero, first word 1.
chart::RECT_REC no_rectification();

// Older records hold OEM text. A birth record whose name is empty or longer than 50 characters
// is cleared whole; otherwise name, country, state and location are converted.
void birth_rec_oem_to_ansi(chart::BIRTH_REC& rec);
// A place whose country is empty or longer than 50 characters is cleared whole.
void location_rec_oem_to_ansi(LOCATION_REC& rec);

}  // namespace velmo::db
