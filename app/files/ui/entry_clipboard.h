// File list entries on the clipboard: the 126 bytes of one FILE_LIST_ENTRY under the registered
// formats "VLM*NON_GRA" (text report entries) and "VLM*GRA_F" (graphic file entries), so that
// another running VELMO can paste them.
#pragma once

#include <optional>

#include "app/files/file_list_entry.h"

class QMimeData;

namespace velmo::files::ui {

inline constexpr const char* kTextEntryFormat = "VLM*NON_GRA";
inline constexpr const char* kGraphicEntryFormat = "VLM*GRA_F";

// The format of an entry's type.
const char* entry_format(const FILE_LIST_ENTRY& entry);
// The entry on new clipboard data, in its type's format.
QMimeData* entry_mime_data(const FILE_LIST_ENTRY& entry);

enum class ClipboardEntry { kNone, kEntry, kRefused };

struct ClipboardRead {
  ClipboardEntry state = ClipboardEntry::kNone;
  FILE_LIST_ENTRY entry;
};

// The entry a list of `kind` accepts (graphic list: the graphic format; text list: the text
// format; both: either). kNone when no accepted format is there; kRefused for bytes in our
// format that are not one whole entry of that format's kind with a plain file name.
ClipboardRead read_clipboard_entry(const QMimeData* data, int kind);

}  // namespace velmo::files::ui
