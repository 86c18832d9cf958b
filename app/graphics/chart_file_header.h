// The 136-byte chart file header that opens a graphic chart file (signature, zero byte, the
// file's chart file list entry), as the graphics side uses it. The layout and the signatures
// belong to the report writer's codec (app/reports/chart_file_header.h); these two functions are
// the graphics side's one doorway to it.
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

// The header with the current signature and the given entry.
std::array<std::uint8_t, kChartFileHeaderSize> encode_chart_file_header(
    const FileListEntryBytes& entry);

// Which generation the first nine bytes name (kNone for fewer bytes or any other signature).
ChartFileGeneration chart_file_generation(std::span<const std::uint8_t> bytes);

}  // namespace velmo::graphics
