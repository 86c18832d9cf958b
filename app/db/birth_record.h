// The birth database's record on disk: a person's BIRTH_REC in packed form, with the
// rectification record when the person has one, and the key (the name) it is found by.
//
// Birth record (the payload of a data-file record), little-endian:
//   OFFSET  SIZE  CONTENT
//   0       2     record length
//   2       2     deleted flag
//   4       2     1 when a rectification record follows at 70, else 0
//   6       2     sex
//   8       2     zone_index
//   10      2     special_code
//   12      2     pm_flag
//   14      50    BIRTH_REC bytes 164..213 as they stand (latitude .. hours_after_noon, the
//                 first two reserved bytes)
//   64      5     BIRTH_REC bytes 214..218 (the next five reserved bytes; byte 219 is not kept)
//   69      1     0 (only with a rectification record)
//   70      24    the rectification record (only when the flag at 4 is 1)
//   69/94   ...   name, country, state, location, each NUL-ended, then one more NUL
// The length is the names' offset + the four names with their NULs + 1, rounded up to even.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/chart/birth_rec.h"

namespace velmo::db {

// The record of a person. The rectification record is stored only when one is given and its
// first word (time_known) is 0.
std::vector<std::uint8_t> encode_birth_record(const chart::BIRTH_REC& rec,
                                              const chart::RECT_REC* rect);

// Reads a stored record back into `rec`: the four 16-bit fields, the two byte blocks and the four
// names; the rest of `rec` stays. When `rect` is given it receives the stored rectification
// record, or, when the record carries none, gets its first word set to 1. False (and `rec`
// untouched) when the bytes are not a birth record.
bool decode_birth_record(std::span<const std::uint8_t> bytes, chart::BIRTH_REC& rec,
                         chart::RECT_REC* rect);

// The name stored in a record, which is its key; nullopt when the record holds none.
std::optional<std::string> birth_record_key(std::span<const std::uint8_t> bytes);

}  // namespace velmo::db
