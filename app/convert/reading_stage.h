// The common reading stage: a sink of the report decoder that turns the report's events into
// chunks of layout codes, wrapping lines at the writer's width (a blank at the last wrap point
// becomes a soft line end; a head that wraps is closed and opened again on every line) and
// asking the writer for its column steps and tab-stop definitions.
#pragma once

#include <functional>

#include "app/convert/format_writer.h"
#include "app/files/report_decoder.h"

namespace velmo::convert {

class ReadingStage : public files::ReportSink {
 public:
  ReadingStage(FormatWriter& writer, std::function<bool(Chunk&)> consume)
      : writer_(writer), consume_(std::move(consume)) {}

  void text(std::string_view chars, std::uint8_t style) override;
  void escaped(char c, std::uint8_t style) override;
  void style(char c, std::uint8_t flag, bool on, std::uint8_t style) override;
  void column(int index, int position) override;
  void line_end(bool soft) override;
  void person_words(int person, int word, std::string_view text, std::uint8_t style) override;
  void column_layout(const files::ColumnLayout& layout, const std::vector<int>& positions) override;
  void symbol(int code) override;
  const char* full() const override { return stopped_ ? "the conversion was stopped" : nullptr; }

  // Hands over what is left; false when the consumer stopped.
  bool finish();
  bool stopped() const { return stopped_; }

 private:
  void store(std::uint8_t code) { chunk_.push_back(static_cast<char>(code)); }
  void character(std::uint8_t c, bool escaped);
  void after_byte();
  void end_chunk();
  void room_for(std::size_t bytes);

  FormatWriter& writer_;
  std::function<bool(Chunk&)> consume_;
  Chunk chunk_;
  std::size_t wrap_at_ = std::string::npos;  // the blank of the possible wrap point
  int wrap_column_ = 0;                      // the column after that blank
  bool head_open_ = false;
  int head_column_ = 0;
  int lines_ = 0;
  bool after_soft_end_ = false;
  bool stopped_ = false;
};

}  // namespace velmo::convert
