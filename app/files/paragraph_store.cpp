// The paragraph store.
#include "app/files/paragraph_store.h"

#include <algorithm>

#include "app/files/report_text.h"

namespace velmo::files {

// A paragraph runs to the start of the next one, the last to the end of the text. An index past
// the table gives an empty view. The view points into the store's text, so appending or clearing
// can invalidate it.
std::string_view ParagraphStore::paragraph(std::size_t i) const {
  if (i >= starts_.size()) return {};
  const std::size_t begin = starts_[i] & kMostBytes;
  const std::size_t end = i + 1 < starts_.size() ? (starts_[i + 1] & kMostBytes) : text_.size();
  if (begin > text_.size() || end < begin) return {};
  return std::string_view(text_).substr(begin, std::min(end, text_.size()) - begin);
}

// The table entry 0x02000010 means offset 16 with style 2 (bold).
std::uint8_t ParagraphStore::style_at(std::size_t i) const {
  return i < starts_.size() ? static_cast<std::uint8_t>(starts_[i] >> 24) : 0;
}

void ParagraphStore::clear() {
  text_.clear();
  // One entry at offset 0 remains, so even an empty store has one paragraph.
  starts_.assign(1, 0);
}

void ParagraphStore::start_paragraph(std::uint8_t style) {
  starts_.push_back(static_cast<std::uint32_t>(text_.size() & kMostBytes) |
                    (static_cast<std::uint32_t>(style) << 24));
}

void ParagraphStore::finish() {
  // The first entry is never dropped, which keeps the table from becoming empty.
  if (starts_.size() > 1 && (starts_.back() & kMostBytes) == text_.size()) starts_.pop_back();
}

void ParagraphStoreWriter::text(std::string_view chars, std::uint8_t) {
  for (char c : chars) {
    // The decoder has already removed the escapes, so they are put back here; otherwise
    // read_paragraph would take a literal "|" for a column mark.
    if (keeps_escape(static_cast<std::uint8_t>(c))) put(kEscape);
    put(c);
  }
}

void ParagraphStoreWriter::escaped(char c, std::uint8_t style) {
  text(std::string_view(&c, 1), style);
}

void ParagraphStoreWriter::style(char c, std::uint8_t, bool, std::uint8_t style) {
  put(c);
  style_ = style;
}

void ParagraphStoreWriter::column(int, int position) {
  if (position < 0) {
    put(' ');
    return;
  }
  put(kColumnMark);
  put(static_cast<char>(std::min(position, 255)));  // the store keeps one byte
}

void ParagraphStoreWriter::line_end(bool) {
  store_.append('\n');
  // The line feed bypasses put() and is not counted. "ab" and its line end start a new paragraph
  // at offset 3; an empty or one-byte line stays in the current paragraph.
  if (line_bytes_ > 1) store_.start_paragraph(style_);
  line_bytes_ = 0;
}

const char* ParagraphStoreWriter::full() const {
  // The decoder asks before each step, so the margin must hold what one step adds: a person word
  // of 500 bytes, every one escaped, takes 1000.
  return store_.text().size() >= ParagraphStore::kMostBytes - 1024
             ? "more text than the viewer can hold"
             : nullptr;
}

void read_paragraph(std::string_view p, std::uint8_t style, ReportSink& sink) {
  for (std::size_t i = 0; i < p.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(p[i]);
    bool on = false;
    if (b == '\n') {
      sink.line_end(false);
    } else if (std::uint8_t flag = style_flag_of(b, &on)) {
      style = on ? (style | flag) : (style & ~flag);
      sink.style(static_cast<char>(b), flag, on, style);
    } else if (b == kColumnMark) {
      // A mark at the very end has no position byte: the first column.
      const int position = i + 1 < p.size() ? static_cast<unsigned char>(p[i + 1]) : 0;
      // The position byte is skipped as data: position 10 is stored as 0x0A and would otherwise be
      // read as a line end.
      ++i;
      sink.column(0, position);
    } else if (b == kEscape && i + 1 < p.size()) {
      // An escape with no byte after it fails this branch's test and is passed on as plain text.
      sink.escaped(p[++i], style);
    } else {
      sink.text(p.substr(i, 1), style);
    }
  }
}

}  // namespace velmo::files
