// Reading and writing the chart option records.
#include "app/shell/chart_options.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "platform/ini_file.h"

namespace velmo::shell {
namespace {

// Keeps one option record for each chart kind and stores it in an ini file as four numbers on one
// line, with a section for each kind. The kind is the index into both this table and the records,
// so the order here must match the kind numbers. Reading changes only the fields it finds, and
// confirm_chart_options works out a new record from a change made in the dialog.
constexpr const char* kSections[kChartKindRecords] = {
    "Birth", "Compat", "Trans", "Progr", "Numer", "Reloc", "Compos", "FixStar", "ArabPt", "CompTr"};
constexpr const char* kKey = "ChartSetup";

// One whole number as scanf reads it: blanks, an optional sign, digits. Values are kept modulo
// 2^16, as the 16-bit fields store them.
bool next_number(const char*& p, std::uint16_t& out) {
  while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  unsigned long v = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) v = (v * 10 + (*p++ - '0')) & 0xFFFFFFu;
  // -1 becomes 65535, which the signed fields take back as -1; 65537 becomes 1. The mask above
  // keeps 24 bits, enough for the low 16 to stay exact however many digits follow.
  out = static_cast<std::uint16_t>(negative ? 0u - v : v);
  return true;
}

}  // namespace

const char* chart_options_section(int kind) {
  return kind >= 0 && kind < kChartKindRecords ? kSections[kind] : "";
}

// Fields are stored as they are read, so "5 2" sets the flags and house system and leaves the
// other two as they were.
void parse_chart_setup(const char* text, ChartOptionRecord& r) {
  const char* p = text ? text : "";
  std::uint16_t v;
  if (!next_number(p, v)) return;
  r.flags = v;
  if (!next_number(p, v)) return;
  r.house_system = static_cast<std::int16_t>(v);
  if (!next_number(p, v)) return;
  r.output = static_cast<std::int16_t>(v);
  if (!next_number(p, v)) return;
  r.block_flags = static_cast<std::int16_t>(v);
}

void read_chart_options(const platform::IniFile& ini, ChartOptions& options) {
  for (int k = 0; k < kChartKindRecords; ++k) {
    auto value = ini.find(kSections[k], kKey);
    // A missing or empty value leaves the record with what it already holds.
    if (!value || value->empty()) continue;
    parse_chart_setup(value->c_str(), options[static_cast<std::size_t>(k)]);
  }
}

bool write_chart_options(platform::IniFile& ini, const ChartOptions& options) {
  bool ok = true;
  for (int k = 0; k < kChartKindRecords; ++k) {
    const ChartOptionRecord& r = options[static_cast<std::size_t>(k)];
    char text[64];
    std::snprintf(text, sizeof text, "%u %d %d %d", static_cast<unsigned>(r.flags), r.house_system,
                  r.output, r.block_flags);
    // The write stands before "&& ok" so that the remaining sections are still written after one
    // fails.
    ok = ini.write_string(kSections[k], kKey, text) && ok;
  }
  return ok;
}

ChartOptions& chart_options() {
  static ChartOptions options{};
  return options;
}

ChartOptionRecord confirm_chart_options(const ChartOptionRecord& shown,
                                        const ChartOptionChange& change) {
  ChartOptionRecord r = shown;
  std::uint16_t flags = static_cast<std::uint16_t>(shown.flags & kDialogOptionBits);
  // Clearing comes last, so a bit in both set and clear ends up off. Bits outside
  // kDialogOptionBits are dropped, even if the shown record had them.
  flags = static_cast<std::uint16_t>((flags | (change.set & kDialogOptionBits)) & ~change.clear);
  r.flags = flags;
  if (change.house_system) r.house_system = static_cast<std::int16_t>(*change.house_system);
  return r;
}

std::optional<int> chart_kind_of(std::string_view name) {
  auto same = [](std::string_view a, std::string_view b) {
    // Equal lengths are needed before the loop, which indexes both names with one counter.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) !=
          std::tolower(static_cast<unsigned char>(b[i])))
        return false;
    return true;
  };
  // "natal" is a second name for the kind whose section is "Birth"; both are accepted in any
  // letter case.
  if (same(name, "natal")) return kOptBirth;
  for (int k = 0; k < kChartKindRecords; ++k)
    if (same(name, chart_options_section(k))) return k;
  return std::nullopt;
}

}  // namespace velmo::shell
