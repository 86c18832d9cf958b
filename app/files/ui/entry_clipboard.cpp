// Encoding and checking list entries on the clipboard.
#include "app/files/ui/entry_clipboard.h"

#include <QByteArray>
#include <QMimeData>

#include "platform/paths.h"

namespace velmo::files::ui {

// Carries one list entry to and from the clipboard as a fixed-size block of bytes, filed under a
// format name picked by the entry's chart type. Reading goes the other way and checks size,
// decoding, kind and file name before an entry is handed out.
const char* entry_format(const FILE_LIST_ENTRY& entry) {
  return is_graphic_type(entry.chart_type) ? kGraphicEntryFormat : kTextEntryFormat;
}

// The caller owns the result until it passes it on, as to QClipboard::setMimeData(), which takes
// ownership. QByteArray copies the bytes, so the local buffer may go.
QMimeData* entry_mime_data(const FILE_LIST_ENTRY& entry) {
  auto* data = new QMimeData;
  const EntryBytes bytes = encode_file_list_entry(entry);
  data->setData(QString::fromLatin1(entry_format(entry)),
                QByteArray(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return data;
}

namespace {

ClipboardRead read_format(const QMimeData* data, const char* format, bool graphic) {
  ClipboardRead out;
  const QString name = QString::fromLatin1(format);
  // The state is still kNone here, which lets the caller try another format.
  if (!data->hasFormat(name)) return out;
  const QByteArray bytes = data->data(name);
  // Set in advance, so each early return below reports a refusal.
  out.state = ClipboardEntry::kRefused;
  // Exactly one entry: a longer or shorter block is not ours, whatever its format says.
  if (static_cast<std::size_t>(bytes.size()) != kFileListEntrySize) return out;
  FILE_LIST_ENTRY e;
  if (!decode_file_list_entry(
          std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                        static_cast<std::size_t>(bytes.size())),
          e))
    return out;
  const bool kind_fits = graphic ? (is_graphic_type(e.chart_type) && e.chart_type < kChartTypeSlots)
                                 : is_report_type(e.chart_type);
  if (!kind_fits || !platform::is_plain_file_name(e.file_name) || e.file_name.empty()) return out;
  out.state = ClipboardEntry::kEntry;
  out.entry = e;
  return out;
}

}  // namespace

// For a list of both kinds the graphic format wins: a refused graphic block is reported and the
// text format is not tried.
ClipboardRead read_clipboard_entry(const QMimeData* data, int kind) {
  if (!data) return {};
  if (kind != kKindReports) {
    ClipboardRead g = read_format(data, kGraphicEntryFormat, true);
    if (g.state != ClipboardEntry::kNone || kind == kKindGraphics) return g;
  }
  return read_format(data, kTextEntryFormat, false);
}

}  // namespace velmo::files::ui
