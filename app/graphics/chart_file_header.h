// The 136-byte chart file header that opens a graphic chart file (the same bytes open a report
// file): a nine-byte signature, a zero byte and the file's chart file list entry.
//
// This is the graphics side's one doorway to that header; when the report writer's own codec
// lands, these functions forward to it.
//
//   OFFSET SIZE CONTENT
//        0    9 signature (below)
//        9    1 0
//       10  126 copy of the file's chart file list entry
//
// Signatures: 56 FF 01 4C FE 02 4D FD 03 first generation (the header is then only 88 bytes: a
// 10-byte signature field and a 78-byte old entry); 56 FE 01 4C FD 02 4D FC 03 second generation;
// 56 FD 01 4C FE 02 4D FB 03 files written by this system.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace velmo::graphics {

inline constexpr std::size_t kChartFileHeaderSize = 136;
inline constexpr std::size_t kFirstGenerationHeaderSize = 88;
inline constexpr std::size_t kFileListEntrySize = 126;

using FileListEntryBytes = std::array<std::uint8_t, kFileListEntrySize>;

enum class ChartFileGeneration { kNone, kFirst, kSecond, kCurrent };

inline constexpr std::array<std::uint8_t, 9> kCurrentSignature = {0x56, 0xFD, 0x01, 0x4C, 0xFE,
                                                                  0x02, 0x4D, 0xFB, 0x03};
inline constexpr std::array<std::uint8_t, 9> kSecondGenerationSignature = {
    0x56, 0xFE, 0x01, 0x4C, 0xFD, 0x02, 0x4D, 0xFC, 0x03};
inline constexpr std::array<std::uint8_t, 9> kFirstGenerationSignature = {
    0x56, 0xFF, 0x01, 0x4C, 0xFE, 0x02, 0x4D, 0xFD, 0x03};

// The header with the current signature and the given entry.
std::array<std::uint8_t, kChartFileHeaderSize> encode_chart_file_header(
    const FileListEntryBytes& entry);

// Which generation the first nine bytes name (kNone for fewer bytes or any other signature).
ChartFileGeneration chart_file_generation(std::span<const std::uint8_t> bytes);

}  // namespace velmo::graphics
