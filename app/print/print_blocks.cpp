// Cutting a report body into print blocks.
#include "app/print/print_blocks.h"

namespace velmo::print {

// Gathers the report decoder's calls into blocks. Whichever call comes first opens a block and
// saves the running style with it; line_end decides when to close it. finish closes what is still
// open and moves the blocks out, so it comes last.
void PrintBlockReader::start_if_needed() {
  if (open_) return;
  open_ = true;
  block_style_ = state_;
  lines_ = 0;
  line_chars_ = 0;
}

void PrintBlockReader::end_block() {
  if (!open_) return;
  blocks_.push_back({block_style_, std::move(current_.atoms), lines_});
  current_.atoms.clear();
  open_ = false;
}

void PrintBlockReader::text(std::string_view chars, std::uint8_t style) {
  start_if_needed();
  current_.text(chars, style);
  line_chars_ += static_cast<int>(chars.size());
}

void PrintBlockReader::escaped(char c, std::uint8_t style) {
  start_if_needed();
  current_.escaped(c, style);
  ++line_chars_;
}

void PrintBlockReader::style(char c, std::uint8_t flag, bool on, std::uint8_t style) {
  start_if_needed();
  current_.style(c, flag, on, style);
  // Set after the block has opened, so a block that begins with a style change records the style
  // before it.
  state_ = style;
  ++line_chars_;
}

void PrintBlockReader::column(int index, int position) {
  start_if_needed();
  current_.column(index, position);
  ++line_chars_;
}

void PrintBlockReader::line_end(bool soft) {
  start_if_needed();
  current_.line_end(soft);
  ++lines_;
  // Style changes and column moves count towards this length too.
  const bool closes_paragraph = !soft && line_chars_ > 2;
  line_chars_ = 0;
  if (closes_paragraph || lines_ >= kMostBlockLines) end_block();
}

std::vector<PrintBlock> PrintBlockReader::finish() {
  end_block();
  return std::move(blocks_);
}

}  // namespace velmo::print
