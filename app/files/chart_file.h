// The chart-file container, one codec for the report writer, the graphic chart files and the
// chart file list: the header that opens every report file (and, in its first 136 bytes, every
// graphic chart file), with the entry it carries and the chart data blocks of a report file.
//
// Chart file header (little-endian):
//   OFFSET  SIZE  CONTENT
//        0     9  signature (below)
//        9     1  0
//       10   126  copy of the file's FILE_LIST_ENTRY
//      136     2  block flags (report files only)
//      138     2  byte count N of the chart data blocks (report files only)
//      140     N  chart data blocks (report files only)
//    140+N  rest  body: report text
//
// Signatures ("V", "L", "M" = 56, 4C, 4D):
//   56 FF 01 4C FE 02 4D FD 03  first generation: the header is 88 bytes (a 10-byte signature
//                               field, then a 78-byte OLD_FILE_LIST_ENTRY); no chart data; the
//                               body starts at 88
//   56 FE 01 4C FD 02 4D FC 03  second generation (entry texts in OEM)
//   56 FD 01 4C FE 02 4D FB 03  report and graphic chart files written by this system
// Any other first 9 bytes: no header, the body starts at 0.
//
// Chart data blocks: each a 16-bit length and that many bytes, present by the block flags, in
// this order:
//   FLAG          BLOCKS (LENGTH)
//   always        first person's BIRTH_REC (220), first person's rectification record (24)
//   bit 7         130-byte session block
//   bit 1         20-byte session block
//   bit 2 or 8    second person's BIRTH_REC (220), second person's rectification record (24)
//   bit 3         transit event's BIRTH_REC (220), transit parameters (12)
//   bit 4         36-byte session block
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/chart/birth_rec.h"
#include "app/chart/chart_block.h"
#include "app/files/file_list_entry.h"

namespace velmo::files {

inline constexpr std::size_t kSignatureSize = 9;
inline constexpr std::size_t kChartHeaderSize = 136;
inline constexpr std::size_t kFirstGenerationHeaderSize = 88;
inline constexpr std::size_t kReportHeaderSize = 140;  // with the block flags and N

enum class HeaderKind { kNone, kFirstGeneration, kSecondGeneration, kReport };

inline constexpr std::array<std::uint8_t, 9> kFirstGenerationSignature = {
    0x56, 0xFF, 0x01, 0x4C, 0xFE, 0x02, 0x4D, 0xFD, 0x03};
inline constexpr std::array<std::uint8_t, 9> kSecondGenerationSignature = {
    0x56, 0xFE, 0x01, 0x4C, 0xFD, 0x02, 0x4D, 0xFC, 0x03};
inline constexpr std::array<std::uint8_t, 9> kReportSignature = {0x56, 0xFD, 0x01, 0x4C, 0xFE,
                                                                 0x02, 0x4D, 0xFB, 0x03};

// The block flag bits are the chart's (chart::BlockFlag in app/chart/chart_block.h).
using chart::kBlockCompat;
using chart::kBlockLocation;  // the 130-byte block
using chart::kBlockNatal;
using chart::kBlockSecondPerson;
using chart::kBlockSession20;
using chart::kBlockSession36;
using chart::kBlockTransit;

// The session's records that chart files carry (the session data area of the start-up code,
// in the order of that area: three birth records, the 130-, 20- and 12-byte blocks, three
// rectification records, the 36-byte block).
struct SessionBlocks {
  chart::BIRTH_REC first;
  chart::BIRTH_REC second;
  chart::BIRTH_REC event;
  std::array<std::uint8_t, 130> block130{};
  std::array<std::uint8_t, 20> block20{};
  std::array<std::uint8_t, 12> transit{};  // TRANS_DATA: six 16-bit words
  chart::RECT_REC first_rect;
  chart::RECT_REC second_rect;
  chart::RECT_REC third_rect;
  std::array<std::uint8_t, 36> block36{};
};

// N for a set of block flags: 248, plus 132 (bit 7), 22 (bit 1), 248 (bit 2 or 8), 236 (bit 3),
// 38 (bit 4).
std::size_t chart_data_size(std::uint16_t block_flags);
std::vector<std::uint8_t> encode_chart_data_blocks(std::uint16_t block_flags,
                                                   const SessionBlocks& blocks);
// Reads the blocks the flags name from the N bytes of `data` into `blocks`: a block of the
// receiving record's size is read whole, a shorter one fills the record's first bytes, of a
// longer one the record's size is read and the rest skipped. False (with `problem` set) when a
// block's length runs past the data; the blocks read before it stay filled.
bool decode_chart_data_blocks(std::uint16_t block_flags, std::span<const std::uint8_t> data,
                              SessionBlocks& blocks, std::string* problem);

struct ChartFileHeader {
  HeaderKind kind = HeaderKind::kNone;
  // The entry as the file holds it (second generation: OEM texts; first: converted from the old
  // entry and still OEM), and as the system uses it (ANSI).
  FILE_LIST_ENTRY stored_entry;
  FILE_LIST_ENTRY entry;
  OLD_FILE_LIST_ENTRY old_entry;  // first generation only
  std::uint16_t block_flags = 0;
  std::uint16_t data_size = 0;  // N
  std::size_t data_offset = 0;  // where the chart data blocks start (140)
  std::size_t body_offset = 0;
};

HeaderKind signature_kind(std::span<const std::uint8_t> first_bytes);

// Parses the header at the start of `bytes` (the first 140 bytes of the file, or the whole file
// when shorter). nullopt with `problem` set when a recognised signature's header is cut short.
// The body offset is not checked against the file: readers of the body do that.
std::optional<ChartFileHeader> parse_chart_file_header(std::span<const std::uint8_t> bytes,
                                                       std::string* problem);

// The first 136 bytes of a report or graphic chart file (report signature).
std::array<std::uint8_t, kChartHeaderSize> encode_chart_header(const FILE_LIST_ENTRY& entry);
// The header bytes rewritten in the file's own generation: 88 bytes for a first-generation file
// (old entry), 136 with the OEM entry for a second-generation one, 136 for a report file; empty
// for a file without a header.
std::vector<std::uint8_t> encode_header_in_generation(HeaderKind kind,
                                                      const FILE_LIST_ENTRY& entry);

// The header bytes of `h` with only the stored file name replaced, in the file's own generation
// (Rebuild puts a file's actual name into its header); empty for a file without a header.
std::vector<std::uint8_t> encode_header_with_file_name(const ChartFileHeader& h,
                                                       const std::string& file_name);

// Reads a chart file's header from disk (at most 140 bytes). nullopt when the file cannot be
// opened or read or its header is damaged; with `report` the problem is reported naming the path.
std::optional<ChartFileHeader> read_chart_file_header(const std::string& path, bool report = true);

}  // namespace velmo::files
