// The option records of the ten chart kinds, kept under key "ChartSetup" of one settings section
// per kind as "%u %d %d %d".
#pragma once

#include <array>
#include <cstdint>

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

// The process-wide records; all zero until read.
ChartOptions& chart_options();

}  // namespace velmo::shell
