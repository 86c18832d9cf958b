// The graphic chart file (".GRA"): everything needed to draw a chart wheel later without
// computing anything. Its records, the codec and the strict reader that also accepts the two
// older forms.
//
// File, in order: the chart file header (app/files/chart_file.h), the GRAPHIC_HEADER, the aspect
// records, the step records, then (accepted when reading, never written) two arrays of 6-byte
// records and an array of GRAPHIC_NOTE records. Little-endian; texts are zero-terminated ANSI in
// fixed fields. A file without a chart file header signature holds the GRAPHIC_HEADER at 0.
//
// GRAPHIC_HEADER, 370 bytes, at offset 136:
//   OFFSET SIZE CONTENT
//        0    2 -1
//        2    2 chart_kind: chart type + 15 (16 natal .. 29 composite transits)
//        4    2 first_time_known: 1 when the chart has a known birth time, else 0
//        6    2 second_time_known: the same for the second option word
//        8   51 first_name
//       59   51 second_name; kinds 16 and 20: the birth place
//      110   11 first_date (short date format)
//      121   11 second_date; kinds 16 and 20: longitude; kind 19: progression date
//      132    9 first_time
//      141    9 second_time; kinds 16 and 20: latitude
//      150   15 zodiac: "Tropical" or "Sidereal"
//      165   21 house_system: the house system's name
//      186   24 first_cusps: 12 cusps, arc minutes; the first is -1 when there are no houses
//      210   24 second_cusps
//      234    2 body_count: the last body index used (12, 15 or 17)
//      236   60 first_positions: 30 positions, entries 0..body_count used
//      296   60 second_positions
//      356    2 aspect_count
//      358    2 step_count
//      360    2 first_extra_count: 6-byte records after the steps
//      362    2 note_count: GRAPHIC_NOTE records after the second extra array
//      364    2 second_extra_count: 6-byte records after the first extra array
//      366    4 0
// A position is arc minutes 0..21599, negated for a retrograde body (a retrograde body at 1 is -2,
// since -1 marks an absent body or absent houses).
//
// GRAPHIC_ASPECT, 6 bytes: first position (negated for the hard aspects 3, 4, 6; -1 for 0),
//   second position, aspect number.
// GRAPHIC_STEP, 74 bytes: 12-byte date text, the word 12, 30 positions (-1: not carried).
// GRAPHIC_NOTE: a 12-byte head whose word at offset 6 is the text length n, one byte (a copy of
//   the first character), then n + 1 bytes of text with its terminating zero.
//
// Second-generation form (signature 56 FE 01 4C FD 02 4D FC 03), a 274-byte record at 136:
//   0 kind, 2 and 4 time flags, 6 first name (51), 57 second name (51), 108 first date (11),
//   119 second date (11), 130 first time (9), 139 second time (9), 148 first cusps (24),
//   172 second cusps (24), 196 body count, 198 18 first positions, 234 18 second positions,
//   270 aspect count, 272 step count; texts in OEM. Aspects are 4 bytes (signed first position,
//   second position: hard when the first is negative), steps 48 bytes (date, 18 positions).
// First-generation form (signature 56 FF 01 4C FE 02 4D FD 03), a 240-byte record at 88:
//   0 chart kind - 3, 2 and 4 time flags, 6 first name (36), 42 second name (36), 78 first date
//   (11), 89 second date (11), 100 first time (9), 109 second time (9), 118 first cusps (24),
//   142 second cusps (24), 166 body count, 168 18 first positions, 204 18 second positions;
//   texts in OEM; nothing follows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/files/chart_file.h"

namespace velmo::graphics {

inline constexpr std::size_t kGraphicHeaderSize = 370;
inline constexpr std::size_t kGraphicAspectSize = 6;
inline constexpr std::size_t kGraphicStepSize = 74;
inline constexpr std::size_t kGraphicExtraSize = 6;
inline constexpr std::size_t kGraphicNoteHeadSize = 12;
inline constexpr std::size_t kSecondGenerationRecordSize = 274;
inline constexpr std::size_t kFirstGenerationRecordSize = 240;
inline constexpr std::size_t kSecondGenerationAspectSize = 4;
inline constexpr std::size_t kSecondGenerationStepSize = 48;
inline constexpr int kGraphicPositions = 30;
inline constexpr std::int16_t kAbsent = -1;

// Chart kinds of graphic files (chart type + 15).
enum ChartKind : int {
  kKindNatal = 16,
  kKindCompatibility = 17,
  kKindTransits = 18,
  kKindProgressions = 19,
  kKindNumericNatal = 20,
  kKindRelocatedNatal = 23,
  kKindComposite = 24,
  kKindCompositeTransits = 29,
};

using Positions = std::array<std::int16_t, kGraphicPositions>;
using Cusps = std::array<std::int16_t, 12>;

struct GRAPHIC_HEADER {
  std::int16_t marker = -1;
  std::int16_t chart_kind = 0;
  std::int16_t first_time_known = 0;
  std::int16_t second_time_known = 0;
  std::string first_name;    // 51
  std::string second_name;   // 51
  std::string first_date;    // 11
  std::string second_date;   // 11
  std::string first_time;    // 9
  std::string second_time;   // 9
  std::string zodiac;        // 15
  std::string house_system;  // 21
  Cusps first_cusps{};
  Cusps second_cusps{};
  std::int16_t body_count = 0;
  Positions first_positions{};
  Positions second_positions{};
  std::int16_t aspect_count = 0;
  std::int16_t step_count = 0;
  std::int16_t first_extra_count = 0;
  std::int16_t note_count = 0;
  std::int16_t second_extra_count = 0;
  std::uint32_t reserved = 0;
};

struct GRAPHIC_ASPECT {
  std::int16_t first = 0;
  std::int16_t second = 0;
  std::int16_t aspect = 0;
};

struct GRAPHIC_STEP {
  std::string date;  // 12
  std::int16_t count = 12;
  Positions positions{};
};

struct GRAPHIC_EXTRA {
  std::array<std::int16_t, 3> words{};
};

struct GRAPHIC_NOTE {
  std::array<std::uint8_t, kGraphicNoteHeadSize> head{};
  std::string text;
};

// One graphic chart file as read.
struct GraphicDocument {
  std::array<std::uint8_t, files::kChartHeaderSize> file_header{};
  files::HeaderKind generation = files::HeaderKind::kNone;
  bool current_form = true;  // the GRAPHIC_HEADER was read as it is
  GRAPHIC_HEADER header;
  std::vector<GRAPHIC_ASPECT> aspects;
  std::vector<GRAPHIC_STEP> steps;
  int current_step = 0;
  std::vector<GRAPHIC_EXTRA> first_extras;
  std::vector<GRAPHIC_EXTRA> second_extras;
  std::vector<GRAPHIC_NOTE> notes;
};

enum class GraphicReadError {
  kNone,
  kTruncatedHeader,   // the file ends inside its header or GRAPHIC_HEADER (or old record)
  kBadCounts,         // a negative aspect or step count
  kTruncatedRecords,  // fewer aspect or step records than the header counts
};

std::array<std::uint8_t, kGraphicHeaderSize> encode_graphic_header(const GRAPHIC_HEADER& h);
GRAPHIC_HEADER decode_graphic_header(std::span<const std::uint8_t> bytes);  // >= 370 bytes

// The whole file as this system writes it: header with the current signature, GRAPHIC_HEADER,
// aspects, steps. The counts at 356 and 358 are taken from the header as given.
std::vector<std::uint8_t> encode_graphic_file(const files::FILE_LIST_ENTRY& entry,
                                              const GRAPHIC_HEADER& header,
                                              std::span<const GRAPHIC_ASPECT> aspects,
                                              std::span<const GRAPHIC_STEP> steps);

// Decodes a file's bytes; nullopt with the reason when they do not hold a whole document.
std::optional<GraphicDocument> decode_graphic_file(std::span<const std::uint8_t> bytes,
                                                   GraphicReadError* error = nullptr);

// Reads a graphic chart file. A file that cannot be opened is reported through the system error
// report, a damaged one in an error box naming the path; both give nullopt.
std::optional<GraphicDocument> read_graphic_file(const std::string& path);

// Number of wheel rings of a chart kind (1 or 2; 0 for kinds without a wheel layout).
int ring_count_of_kind(int chart_kind);

}  // namespace velmo::graphics
