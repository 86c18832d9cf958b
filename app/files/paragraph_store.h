// The paragraph store: a report file expanded for reading, as the text viewer and the command
// line's viewer use it. ParagraphStoreWriter fills it from the report decoder's events and
// read_paragraph gives a paragraph back as the same events, so that the layout is a sink of the
// decoder's events whether it reads the store or a body directly.
//
// The expanded text has the dictionary bytes and character-plus-space bytes replaced by their
// characters, commands applied (person words inserted as text), "|" followed by the column's
// position byte (or a blank without a layout), "~" kept only before < > { } | ^ [ ] ~, the
// style characters kept, and 0x80 written as a line feed. Each table entry holds a paragraph's
// start offset in its low 24 bits and the style state there (1 headline, 2 bold, 4 italic) in
// its high byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/files/report_decoder.h"

namespace velmo::files {

class ParagraphStore {
 public:
  static constexpr std::size_t kMostBytes = (1u << 24) - 1;  // offsets hold 24 bits

  const std::string& text() const { return text_; }
  std::size_t paragraph_count() const { return starts_.size(); }
  std::string_view paragraph(std::size_t i) const;
  std::uint8_t style_at(std::size_t i) const;
  std::uint32_t table_entry(std::size_t i) const { return starts_[i]; }

  void clear();
  // Appends expanded bytes.
  void append(char c) { text_.push_back(c); }
  void append(std::string_view s) { text_.append(s); }
  // Starts a paragraph at the current end of the text with the given style state.
  void start_paragraph(std::uint8_t style);
  // Drops a last paragraph that holds nothing.
  void finish();

 private:
  std::string text_;
  std::vector<std::uint32_t> starts_{0};
};

// A sink of the decoder that writes the store: characters as they are, "~" before every character
// that is markup to the store (keeps_escape), style characters kept, "|" and the column's position
// byte (a blank without a column), every line end a line feed. A line that held more than one byte
// starts a new paragraph after it, with the style state there.
class ParagraphStoreWriter : public ReportSink {
 public:
  explicit ParagraphStoreWriter(ParagraphStore& store) : store_(store) {}
  void text(std::string_view chars, std::uint8_t style) override;
  void escaped(char c, std::uint8_t style) override;
  void style(char c, std::uint8_t flag, bool on, std::uint8_t style) override;
  void column(int index, int position) override;
  void line_end(bool soft) override;
  const char* full() const override;

 private:
  void put(char c) {
    store_.append(c);
    ++line_bytes_;
  }
  ParagraphStore& store_;
  std::uint8_t style_ = 0;
  std::size_t line_bytes_ = 0;
};

// Gives one paragraph of the store (as paragraph() returns it, starting in `style`) to `sink` as
// decoder events: text, escaped characters, style switches, column moves (the position byte as
// the position) and line ends.
void read_paragraph(std::string_view paragraph, std::uint8_t style, ReportSink& sink);

}  // namespace velmo::files
