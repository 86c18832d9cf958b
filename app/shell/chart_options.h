// The option records of the ten chart kinds, kept under key "ChartSetup" of one settings section
// per kind as "%u %d %d %d".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmo::platform {
class IniFile;
}

namespace velmo::shell {

// Kinds in the order of their records.
enum ChartKindRecord : int {
  kOptBirth = 0,
  kOptCompat,
  kOptTrans,
  kOptProgr,
  kOptNumer,
  kOptReloc,
  kOptCompos,
  kOptFixStar,
  kOptArabPt,
  kOptCompTr,
};
inline constexpr int kChartKindRecords = 10;

struct ChartOptionRecord {
  std::uint16_t flags = 0;        // chart option bits (OPTIONS dialog)
  std::int16_t house_system = 0;  // 0 Equal House .. 6 Morinus
  std::int16_t output = 0;        // bit 0 report file, bit 1 graphic chart file
  std::int16_t block_flags = 0;   // extra chart data block flags
};

using ChartOptions = std::array<ChartOptionRecord, kChartKindRecords>;

// "Birth", "Compat", "Trans", "Progr", "Numer", "Reloc", "Compos", "FixStar", "ArabPt", "CompTr".
const char* chart_options_section(int kind);

// Reads every record; a missing key, or the values after the first unreadable one, keep what
// `options` held.
void read_chart_options(const platform::IniFile& settings, ChartOptions& options);
// Parses one "ChartSetup" value into `record` the same way.
void parse_chart_setup(const char* text, ChartOptionRecord& record);
// Writes every record; false when the file could not be written.
bool write_chart_options(platform::IniFile& settings, const ChartOptions& options);

// The option bits the OPTIONS dialog shows: sidereal (0), houses (5), aspects (6), extended
// aspects (7), summary (8), misc. information (9), print text (10), Vertex and East Point (11),
// extended misc. information (13). Confirming the dialog keeps only these.
inline constexpr std::uint16_t kDialogOptionBits = 0x2FE1;

// One change of the OPTIONS dialog's controls; what is not given keeps the shown value.
struct ChartOptionChange {
  std::uint16_t set = 0, clear = 0;  // bits switched on and off
  std::optional<int> house_system;   // 0..6
};
// The record after confirming the dialog with `change`: the flags word rebuilt from the shown
// bits (every other bit dropped), the house system stored; the other two values kept.
ChartOptionRecord confirm_chart_options(const ChartOptionRecord& shown,
                                        const ChartOptionChange& change);

// The kind of a section name ("Birth", "compat", ... without regard to case), or of "natal".
std::optional<int> chart_kind_of(std::string_view name);

// The process-wide records; all zero until read.
ChartOptions& chart_options();

}  // namespace velmo::shell
