// The base writer (coded ASCII) and the parts every writer shares.
#include "app/convert/format_writer.h"

#include <cstdlib>

#include "app/convert/reading_stage.h"
#include "platform/code_page.h"
#include "platform/paths.h"

namespace velmo::convert {

// Turns layout codes into coded ASCII and supplies the column, character set, margin and file
// lookup steps that derived writers reuse. Reading and writing are separate stages: read_chunk
// lets the decoder fill chunks and passes them to a callback, while write_chunk interprets a chunk
// into a buffer that flush hands to the output. The column state belongs to the reading side and
// the margin and line ends to the writing side, so set_width comes before read_chunk and
// begin_document before write_chunk.
std::string resolve_marker(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '<') {
      int value = 0;
      std::size_t j = i + 1;
      // Reducing at each digit keeps the value from overflowing and still gives the low 8 bits:
      // "<300>" goes 3, 30, 44.
      while (j < text.size() && text[j] >= '0' && text[j] <= '9')
        value = (value * 10 + (text[j++] - '0')) % 256;
      out.push_back(static_cast<char>(value & 0xFF));
      i = j;  // the character after the digits is dropped (normally ">")
    } else if (c == '>') {
      continue;
    } else if (c == '~') {
      if (i + 1 < text.size()) out.push_back(text[++i]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// The setup is copied but the output is only referenced; it must outlive the writer, whose
// destructor still flushes into it.
FormatWriter::FormatWriter(const WriterSetup& setup, Output& out) : setup_(setup), out_(out) {}

void FormatWriter::load_markers(const std::array<std::string, 6>& markers) {
  for (std::size_t i = 0; i < markers.size(); ++i) markers_[i] = resolve_marker(markers[i]);
}

void FormatWriter::set_width(int w) {
  // A width of 600 becomes 60 characters, while 32000, the width for no line breaks, is kept as it
  // is.
  width = (w < 1800) ? w / 10 : w;
  if (width < 1) width = 1;
  column = 0;
}

std::uint8_t FormatWriter::set_conversion(std::uint8_t c) const {
  if (setup_.source_ansi && setup_.output_oem) return platform::ansi_to_oem(c);
  if (!setup_.source_ansi && !setup_.output_oem) return platform::oem_to_ansi(c);
  return c;
}

std::uint8_t FormatWriter::to_oem(std::uint8_t c) const {
  return setup_.source_ansi ? platform::ansi_to_oem(c) : c;
}

void FormatWriter::put_char(std::uint8_t c) {
  emit_byte(set_conversion(c));
}

void FormatWriter::step_column(Chunk& chunk, bool tab) {
  const int p = columns.next_position();
  if (!columns.empty() && p != 0) {
    if (tab) {
      // A bare tab has the value 9, which write_chunk would read as kCodeBlank; the literal run
      // carries it through unchanged.
      append_literal(chunk, "\t");
    } else if (p > column) {
      // From column 12 to position 20 this gives 8 blanks. The test above keeps the difference
      // from going negative and wrapping to a huge count.
      append_literal(chunk, std::string(static_cast<std::size_t>(p - column), ' '));
    }
    column = p;
  } else {
    append_literal(chunk, " ");
    ++column;
  }
  columns.advance();
}

void FormatWriter::tab_code_step(Chunk& chunk, std::string_view tab) {
  const int p = columns.next_position();
  if (columns.empty() || p == 0) {
    append_literal(chunk, " ");
    ++column;
    columns.advance();
    return;
  }
  if (column >= p) {
    if (columns.next + 1 < columns.positions.size()) {
      ++columns.next;
    } else {
      // Past the last position nothing is written, and the next step starts again at the first
      // column.
      columns.next = 0;
      return;
    }
  }
  append_literal(chunk, tab);
  column = p;
  columns.advance();
}

void FormatWriter::next_column(Chunk& chunk) {
  step_column(chunk, false);
}

void FormatWriter::define_columns(Chunk&) {}

void FormatWriter::set_columns(const files::ColumnLayout& layout,
                               const std::vector<int>& positions) {
  columns.positions.clear();
  columns.right.clear();
  for (std::size_t i = 0; i < positions.size() && i < kMostColumns; ++i) {
    columns.positions.push_back(positions[i]);
    // The sign is read from the layout, as `positions` holds magnitudes; a column without a layout
    // entry counts as left-aligned.
    columns.right.push_back(i < layout.positions.size() && layout.positions[i] < 0);
  }
  // An index kept from a longer layout could lie beyond the new list, which next_position
  // subscripts unchecked.
  columns.next = 0;
}

void FormatWriter::symbol(Chunk& chunk, int code) {
  const char b = static_cast<char>(code);
  append_literal(chunk, std::string_view(&b, 1));
}

files::DecodeResult FormatWriter::read_chunk(std::span<const std::uint8_t> body,
                                             const std::function<bool(Chunk&)>& consume,
                                             platform::Progress* progress) {
  ReadingStage stage(*this, consume);
  files::DecodeOptions options;
  options.line_width = width;
  options.scale = 1;
  // Escaped characters arrive as the report holds them; put_char converts them.
  options.ansi_text = true;
  files::DecodeResult r = files::decode_report_body(body, options, stage, progress);
  stage.finish();
  // A stop asked for through the stage is no fault of the report, so its message is cleared and
  // other problems stay. The match is on the exact text and depends on the decoder's wording.
  if (stage.stopped() && r.problem == "the conversion was stopped") r.problem.clear();
  return r;
}

void FormatWriter::margin_start(int left_margin) {
  int blanks = left_margin / 10;
  if (blanks < 0) blanks = 0;
  if (blanks > 49) blanks = 49;
  margin_.assign(static_cast<std::size_t>(blanks), ' ');
  line_end_ = "\n";
  wrap_end_ = "\n";
  bold_ = head_ = underscore_ = false;
  // write_chunk writes the margin only after a line end, so the first line gets its blanks here.
  if (!margin_.empty()) emit(margin_);
}

void FormatWriter::begin_document(int left_margin, int, int, int) {
  margin_start(left_margin);
}

bool FormatWriter::write_chunk(const Chunk& chunk) {
  // Reading past the end gives 0, so a code cut off at the end of the chunk finds a zero operand.
  const auto at = [&](std::size_t i) -> std::uint8_t {
    return i < chunk.size() ? static_cast<std::uint8_t>(chunk[i]) : 0;
  };
  for (std::size_t i = 0; i < chunk.size(); ++i) {
    const std::uint8_t b = at(i);
    switch (b) {
      case kCodeEnd:
        flush();
        return !out_.failed();
      case kCodeSoftEnd:
        emit(wrap_end_);
        emit(margin_);
        break;
      case kCodeLineEnd:
        emit(line_end_);
        emit(margin_);
        break;
      case kCodeUnderscoreOn:
        underscore_ = true;
        emit(markers_[kStartScore]);
        break;
      case kCodeUnderscoreOff:
        underscore_ = false;
        emit(markers_[kEndScore]);
        break;
      case kCodeBoldOn:
        bold_ = true;
        emit(markers_[kStartBold]);
        break;
      case kCodeBoldOff:
        bold_ = false;
        emit(markers_[kEndBold]);
        break;
      case kCodeHeadOn:
        head_ = true;
        emit(markers_[kStartHead]);
        break;
      case kCodeHeadOff:
        head_ = false;
        emit(markers_[kEndHead]);
        // Skips 11, 2 and the count; otherwise the 11 would start a literal run and the two count
        // bytes would reach the output.
        i += 4;
        break;
      case kCodeBlank:
        text_run(" ");
        break;
      case kCodeLiteral: {
        const std::size_t n = at(i + 1);
        // substr throws when its start lies past the end, hence the min; a length that is too
        // large is cut to what remains.
        emit(std::string_view(chunk).substr(std::min(i + 2, chunk.size()), n));
        // With the code at 10 and n = 3, the bytes are 12 to 14; i becomes 14 and the loop steps
        // on to 15.
        i += 1 + n;
        break;
      }
      case kCodeEscaped:
        put_char(at(i + 1));
        ++i;
        break;
      default: {
        // Text comes in runs up to the next layout code.
        std::size_t end = i + 1;
        while (end < chunk.size()) {
          const std::uint8_t c = static_cast<std::uint8_t>(chunk[end]);
          if (c <= kCodeLiteral || c == kCodeEscaped) break;
          ++end;
        }
        text_run(std::string_view(chunk).substr(i, end - i));
        i = end - 1;
      }
    }
  }
  flush();
  return !out_.failed();
}

void FormatWriter::between_files() {
  // The form feed waits in the buffer until the next flush.
  emit("\x0C");
}

void FormatWriter::end_document() {}

std::string FormatWriter::find_file(const std::string& name) const {
  for (const auto& dir : setup_.search_folders) {
    if (dir.empty()) continue;
    const std::string p = platform::join_path(dir, name);
    if (platform::file_exists(p)) return p;
  }
  return {};
}

void FormatWriter::load_style_file(const std::string& name) {
  style_table_.clear();
  const std::string path = find_file(name);
  if (path.empty()) return;
  auto bytes = platform::read_file(path, 1u << 16);
  if (!bytes || bytes->size() < 2) return;
  const auto& b = *bytes;
  const std::size_t n = b[0] | (b[1] << 8);
  // The whole length table must fit before it is read. With n = 2 the lengths take bytes 2 to 5
  // and the strings start at 6.
  if (n > 17 || 2 + 2 * n > b.size()) return;
  std::size_t at = 2 + 2 * n;
  std::vector<std::string> table;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t len = b[2 + 2 * i] | (b[3 + 2 * i] << 8);
    if (at + len > b.size()) return;
    table.emplace_back(reinterpret_cast<const char*>(b.data() + at), len);
    at += len;
  }
  // The table is built aside and moved in only when complete, so a string running past the end
  // leaves it empty, not half filled.
  style_table_ = std::move(table);
}

}  // namespace velmo::convert
