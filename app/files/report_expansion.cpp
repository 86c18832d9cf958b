// Expanding report files into the paragraph store through the report decoder.
#include "app/files/report_expansion.h"

#include <cerrno>

#include "app/files/file_errors.h"
#include "app/files/report_decoder.h"
#include "platform/paths.h"

namespace velmo::files {

// Turns the bytes of a report file into paragraphs. The file function reads the bytes, parses the
// header, settles the list entry and passes what follows the header to the body function, which
// clears the store, lets the decoder write into it through one writer and then calls finish.
// Cancellation and the body's first fault travel back as values, so text decoded around a fault is
// still returned.
ExpansionResult expand_report_body(std::span<const std::uint8_t> body,
                                   const ExpansionOptions& options, ParagraphStore& store,
                                   platform::Progress* progress) {
  store.clear();
  ParagraphStoreWriter writer(store);
  DecodeOptions decode;
  decode.line_width = options.line_width;
  decode.ansi_text = options.ansi_text;
  const DecodeResult r = decode_report_body(body, decode, writer, progress);
  store.finish();
  return {r.cancelled, r.problem};
}

std::optional<ExpandedReport> expand_report_file(const std::string& path,
                                                 const ExpansionOptions& options,
                                                 platform::Progress& progress) {
  progress.set_message("Decompressing File...");
  // Cleared so that a value left by an earlier call cannot pass for the cause of this read's
  // failure.
  errno = 0;
  auto bytes = platform::read_file(path);
  if (!bytes) {
    report_file_error(path);
    return std::nullopt;
  }
  std::string problem;
  auto header = files::parse_chart_file_header(*bytes, &problem);
  if (!header) {
    report_damaged_file(path, problem);
    return std::nullopt;
  }
  ExpandedReport out;
  out.kind = header->kind;
  if (header->kind == files::HeaderKind::kNone) {
    out.entry.name = platform::file_name_of(path).substr(0, kEntryTextLimit);
    out.entry.file_name = platform::file_name_of(path).substr(0, kEntryFileNameLimit);
  } else {
    out.entry = header->entry;
  }
  std::size_t body = header->body_offset;
  // subspan requires an offset within the bytes. With 300 bytes and an offset of 400 the offset
  // becomes 300, the body is empty and the entry is still returned.
  if (body > bytes->size()) {
    report_damaged_file(path, "chart data blocks run past the end of the file");
    body = bytes->size();
  }
  ExpansionResult r = expand_report_body(std::span<const std::uint8_t>(*bytes).subspan(body),
                                         options, out.store, &progress);
  out.cancelled = r.cancelled;
  if (!r.problem.empty()) report_damaged_file(path, r.problem);
  progress.set_message("");
  return out;
}

}  // namespace velmo::files
