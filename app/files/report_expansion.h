// Expanding a report file into the paragraph store (the viewer's "Decompressing File..."): the
// report text encoding resolved into characters, styles, person words and column positions.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "app/files/chart_file.h"
#include "app/files/file_list_entry.h"
#include "app/files/paragraph_store.h"
#include "platform/progress.h"

namespace velmo::files {

struct ExpansionOptions {
  int line_width = 62;     // the reader's line width, in columns: the viewer's is 62
  bool ansi_text = false;  // "AnsiText": escaped characters are already ANSI
};

struct ExpansionResult {
  bool cancelled = false;
  // The first fault of the body (an unterminated command, person words longer than 500 bytes,
  // a malformed column layout); the rest of the body is still expanded.
  std::string problem;
};

// Expands a report body into `store` (cleared first).
ExpansionResult expand_report_body(std::span<const std::uint8_t> body,
                                   const ExpansionOptions& options, ParagraphStore& store,
                                   platform::Progress* progress = nullptr);

struct ExpandedReport {
  ParagraphStore store;
  FILE_LIST_ENTRY entry;  // from the header, or made up for a file without one
  files::HeaderKind kind = files::HeaderKind::kNone;
  bool cancelled = false;
};

// Reads the report file, finds its body from the header and expands it. A file that cannot be
// read or whose header is damaged gives nullopt; a damaged body is expanded as far as it goes.
// Either is reported naming the file.
std::optional<ExpandedReport> expand_report_file(const std::string& path,
                                                 const ExpansionOptions& options,
                                                 platform::Progress& progress);

}  // namespace velmo::files
