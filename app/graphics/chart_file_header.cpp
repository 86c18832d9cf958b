// The chart file header as the graphic chart file uses it.
#include "app/graphics/chart_file_header.h"

#include <algorithm>

namespace velmo::graphics {

std::array<std::uint8_t, kChartFileHeaderSize> encode_chart_file_header(
    const FileListEntryBytes& entry) {
  std::array<std::uint8_t, kChartFileHeaderSize> out{};
  std::copy(kCurrentSignature.begin(), kCurrentSignature.end(), out.begin());
  out[9] = 0;
  std::copy(entry.begin(), entry.end(), out.begin() + 10);
  return out;
}

ChartFileGeneration chart_file_generation(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 9) return ChartFileGeneration::kNone;
  auto is = [&](const std::array<std::uint8_t, 9>& sig) {
    return std::equal(sig.begin(), sig.end(), bytes.begin());
  };
  if (is(kCurrentSignature)) return ChartFileGeneration::kCurrent;
  if (is(kSecondGenerationSignature)) return ChartFileGeneration::kSecond;
  if (is(kFirstGenerationSignature)) return ChartFileGeneration::kFirst;
  return ChartFileGeneration::kNone;
}

}  // namespace velmo::graphics
