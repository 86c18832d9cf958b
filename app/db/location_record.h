// The location database's record on disk and its key (country, state and location joined by
// byte 0x01, each without trailing blanks).
//
// Location record (the payload of a data-file record), little-endian:
//   OFFSET  SIZE  CONTENT
//   0       2     record length
//   2       2     deleted flag
//   4       2     longitude degrees (signed)
//   6       2     longitude minutes (signed)
//   8       1     'E' or 'W'
//   9       1     0
//   10      2     latitude degrees (signed)
//   12      2     latitude minutes (signed)
//   14      1     'N' or 'S'
//   15      1     0
//   16      2     time zone
//   18      2     special code
//   20      2     GMT offset hours (signed)
//   22      2     GMT offset minutes
//   24      5     0
//   29      ...   country, state, location, each NUL-ended, then one more NUL
// The length is 34 + the lengths of the three names, rounded up to even.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/db/location_rec.h"

namespace velmo::db {

std::vector<std::uint8_t> encode_location_record(const LOCATION_REC& rec);
// False (and `rec` untouched) when the bytes are not a location record.
bool decode_location_record(std::span<const std::uint8_t> bytes, LOCATION_REC& rec);

// country 0x01 state 0x01 location, each part without its trailing blanks.
std::string location_key(std::string_view country, std::string_view state,
                         std::string_view location);
std::optional<std::string> location_record_key(std::span<const std::uint8_t> bytes);

// Reads `count` NUL-ended texts from `bytes` starting at `at`; false when one has no end.
bool read_record_names(std::span<const std::uint8_t> bytes, std::size_t at, std::string* out,
                       int count);

}  // namespace velmo::db
