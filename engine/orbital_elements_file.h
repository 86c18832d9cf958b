// The orbital-elements file "ORBITELE.DAT": its layout, its codec and its reader. The build
// writes it from data/orbitele with the same codec the engine reads it with.
//
// Eight records of 168 bytes, one per planet in the order Mercury, Venus, Mars, Jupiter, Saturn,
// Uranus, Neptune, Pluto: 1344 bytes. Every value is a little-endian IEEE 64-bit real; T is
// counted in Julian centuries of 36525 days from 1900 January 0.5 (JD 2415020.0).
//
// OFFSET  SIZE  CONTENT (one record)
//      0     8  L0, mean longitude at T = 0, degrees
//      8     8  L1, mean motion, revolutions per Julian century
//     16     8  L2, coefficient of T^2 in the mean longitude, degrees
//     24     8  L3, coefficient of T^3 in the mean longitude, degrees
//     32    32  longitude of perihelion, coefficients of T^0, T^1, T^2, T^3, degrees
//     64    32  eccentricity, coefficients of T^0 .. T^3
//     96    32  inclination, coefficients of T^0 .. T^3, degrees
//    128    32  longitude of the ascending node, coefficients of T^0 .. T^3, degrees
//    160     8  semi-major axis, AU
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace velmo::engine {

struct OrbitalElementsRecord {
  std::array<double, 4> mean_longitude{};  // L0 .. L3
  std::array<double, 4> perihelion{};
  std::array<double, 4> eccentricity{};
  std::array<double, 4> inclination{};
  std::array<double, 4> node{};
  double semi_major_axis = 0;
};

inline constexpr int kElementsRecordCount = 8;
inline constexpr std::size_t kElementsRecordSize = 168;
inline constexpr std::size_t kElementsFileSize = kElementsRecordCount * kElementsRecordSize;

using OrbitalElementsTable = std::array<OrbitalElementsRecord, kElementsRecordCount>;

// The planet of each record, in file order.
extern const char* const kElementsPlanetNames[kElementsRecordCount];

// The error number of a file that holds fewer than 1344 bytes (the run-time library's "invalid
// argument", which the error report shows with the file's path).
inline constexpr int kShortElementsFileError = 22;

std::vector<std::uint8_t> encode_orbital_elements(const OrbitalElementsTable& table);

// Decodes the first 1344 bytes; false (and nothing decoded) when fewer are given.
bool decode_orbital_elements(std::span<const std::uint8_t> bytes, OrbitalElementsTable& table);

// Reads the file: 0, or an error number: the system's when the file cannot be opened or read,
// kShortElementsFileError when it ends before the eighth record does. Bytes after the eighth
// record are not read. `same_as_last`, when given, tells whether the bytes were those of the
// previous successful read (so a caller may keep what it derived from them).
int read_orbital_elements_file(const char* path, OrbitalElementsTable& table,
                               bool* same_as_last = nullptr);

// Where a value that no planet's orbit can have sits: its record (0..7) and its byte offset in
// the record.
struct ElementsFault {
  int record;
  int offset;
};

// Largest magnitude accepted for any value of the file; every real element is far below it.
inline constexpr double kMaxElementMagnitude = 1.0e5;

// The first value that is not finite or exceeds kMaxElementMagnitude, in file order.
std::optional<ElementsFault> find_bad_element(const OrbitalElementsTable& table);

}  // namespace velmo::engine
