// The chart file header as the graphic chart file uses it, through the report writer's codec.
#include "app/graphics/chart_file_header.h"

#include <algorithm>

#include "app/files/file_list_entry.h"
#include "app/reports/chart_file_header.h"

namespace velmo::graphics {

// Passes header work to the report codec and translates between its types and those of the
// graphics side. Encoding decodes the raw entry bytes into a record first, because the codec
// builds a header from a record.
std::array<std::uint8_t, kChartFileHeaderSize> encode_chart_file_header(
    const FileListEntryBytes& entry) {
  files::FILE_LIST_ENTRY e;
  files::decode_file_list_entry(entry, e);
  return reports::encode_chart_header(e);
}

ChartFileGeneration chart_file_generation(std::span<const std::uint8_t> bytes) {
  // first(9) is undefined on a shorter span, so fewer than nine bytes must leave here.
  if (bytes.size() < 9) return ChartFileGeneration::kNone;
  switch (reports::signature_kind(bytes.first(9))) {
    case reports::HeaderKind::kReport:
      return ChartFileGeneration::kCurrent;
    case reports::HeaderKind::kSecondGeneration:
      return ChartFileGeneration::kSecond;
    case reports::HeaderKind::kFirstGeneration:
      return ChartFileGeneration::kFirst;
    case reports::HeaderKind::kNone:
      break;
  }
  return ChartFileGeneration::kNone;
}

}  // namespace velmo::graphics
