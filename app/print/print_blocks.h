// The print job's reading of a report body: a sink of the report decoder that cuts the body into
// blocks of lines which are kept together on one page. A block ends after a hard line end that
// closes a line of more than two characters, or once it holds ten lines (a body whose paragraphs
// are separated by soft line ends only still breaks into pages).
#pragma once

#include <cstdint>
#include <vector>

#include "app/files/report_decoder.h"
#include "app/files/text_layout.h"

namespace velmo::print {

inline constexpr int kMostBlockLines = 10;

struct PrintBlock {
  std::uint8_t style = 0;  // the style state where the block starts
  std::vector<files::LayoutAtom> atoms;
  int lines = 0;  // line ends inside the block
};

class PrintBlockReader : public files::ReportSink {
 public:
  void text(std::string_view chars, std::uint8_t style) override;
  void escaped(char c, std::uint8_t style) override;
  void style(char c, std::uint8_t flag, bool on, std::uint8_t style) override;
  void column(int index, int position) override;
  void line_end(bool soft) override;

  // Ends the last block; the blocks in body order.
  std::vector<PrintBlock> finish();

 private:
  void start_if_needed();
  void end_block();

  files::LayoutAtoms current_;
  std::uint8_t state_ = 0;
  std::uint8_t block_style_ = 0;
  bool open_ = false;
  int lines_ = 0;
  int line_chars_ = 0;
  std::vector<PrintBlock> blocks_;
};

}  // namespace velmo::print
