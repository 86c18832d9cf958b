// The paragraph store: a report file expanded for reading, as the text viewer, report printing
// and the command line's viewer use it.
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

}  // namespace velmo::files
