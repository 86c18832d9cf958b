// The reading stage of the conversion.
#include "app/convert/reading_stage.h"

namespace velmo::convert {
namespace {

// Report events become layout codes in chunk_, which goes to consume_ with two zero bytes at its
// end. Characters advance writer_.column, and after_byte() turns the last blank into a line end
// once the width is reached. A false from consume_ sets stopped_, after which chunks are dropped.
// finish() has to follow the last event, or the remaining codes are not handed over. Counts are
// stored low byte first: 300 becomes 2C 01.
void append_count(Chunk& chunk, int count) {
  chunk.push_back(static_cast<char>(count & 0xFF));
  chunk.push_back(static_cast<char>((count >> 8) & 0xFF));
}

}  // namespace

void append_literal(Chunk& chunk, std::string_view bytes) {
  while (!bytes.empty()) {
    // The length is a single byte, so 600 bytes become literals of 255, 255 and 90.
    const std::size_t n = std::min<std::size_t>(bytes.size(), 255);
    chunk.push_back(static_cast<char>(kCodeLiteral));
    chunk.push_back(static_cast<char>(n));
    chunk.append(bytes.substr(0, n));
    bytes.remove_prefix(n);
  }
}

void ReadingStage::end_chunk() {
  if (stopped_) {
    chunk_.clear();
    return;
  }
  if (!chunk_.empty()) {
    chunk_.push_back('\0');
    chunk_.push_back('\0');
    if (!consume_(chunk_)) stopped_ = true;
  }
  chunk_.clear();
  // A line may go on in the next chunk, so writer_.column is kept, but the blanks already handed
  // over can no longer become line ends.
  wrap_at_ = std::string::npos;
  lines_ = 0;
}

bool ReadingStage::finish() {
  end_chunk();
  return !stopped_;
}

void ReadingStage::room_for(std::size_t bytes) {
  if (chunk_.size() + bytes > kChunkCapacity) end_chunk();
}

void ReadingStage::after_byte() {
  after_soft_end_ = false;
  // With width 60 and the last blank at column 54, wrap_column_ is 55: at column 60 the blank
  // becomes the line end and 5 columns carry over. Without a blank the line runs past the width.
  if (writer_.column >= writer_.width && wrap_at_ != std::string::npos) {
    if (head_open_) {
      Chunk codes;
      codes.push_back(static_cast<char>(kCodeHeadOff));
      codes.push_back(static_cast<char>(kCodeLiteral));
      codes.push_back(2);
      append_count(codes, (writer_.width - wrap_column_) / 2);
      codes.push_back(static_cast<char>(kCodeSoftEnd));
      codes.push_back(static_cast<char>(kCodeHeadOn));
      chunk_.replace(wrap_at_, 1, codes);
    } else {
      chunk_[wrap_at_] = static_cast<char>(kCodeSoftEnd);
    }
    writer_.column -= wrap_column_;
    head_column_ = 0;
    ++lines_;
    wrap_at_ = std::string::npos;
  }
  if (chunk_.size() > kChunkLimit) end_chunk();
}

void ReadingStage::character(std::uint8_t c, bool escaped) {
  if (escaped) {
    // An escaped blank takes this branch and sets no wrap point, so the words around it stay on
    // one line.
    store(kCodeEscaped);
    store(c);
  } else if (c == ' ') {
    store(c);
    wrap_at_ = chunk_.size() - 1;
    wrap_column_ = writer_.column + 1;
  } else if (c > 0x20 && c < 0x7F && c != kCodeEscaped) {
    store(c);
  } else {
    // A control byte or a byte above 0x7E of inserted text would read as a layout code.
    store(kCodeEscaped);
    store(c);
  }
  ++writer_.column;
  after_byte();
}

void ReadingStage::text(std::string_view chars, std::uint8_t) {
  for (char c : chars) character(static_cast<std::uint8_t>(c), false);
}

void ReadingStage::escaped(char c, std::uint8_t) {
  character(static_cast<std::uint8_t>(c), true);
}

void ReadingStage::style(char c, std::uint8_t, bool, std::uint8_t) {
  switch (c) {
    case '<':
      store(kCodeUnderscoreOn);
      break;
    case '>':
      store(kCodeUnderscoreOff);
      break;
    case '{':
      store(kCodeBoldOn);
      break;
    case '}':
      store(kCodeBoldOff);
      break;
    case '[':
      store(kCodeHeadOn);
      head_open_ = true;
      head_column_ = writer_.column;
      break;
    case ']':
      head_open_ = false;
      store(kCodeHeadOff);
      store(kCodeLiteral);
      store(2);
      // Half the free width follows the closed head: 20 columns of head at width 60 store (60 -
      // 20) / 2 = 20.
      append_count(chunk_, (writer_.width - (writer_.column - head_column_)) / 2);
      break;
    default:
      return;
  }
  if (chunk_.size() > kChunkLimit) end_chunk();
}

void ReadingStage::column(int, int) {
  room_for(100);
  // Text after a column step must not wrap at a blank before it.
  wrap_at_ = std::string::npos;
  writer_.next_column(chunk_);
  after_byte();
}

void ReadingStage::line_end(bool soft) {
  store(kCodeLineEnd);
  writer_.column = 0;
  wrap_at_ = std::string::npos;
  writer_.columns.next = 0;
  ++lines_;
  // The size includes the line end just stored, so blank lines gather in one chunk until it
  // exceeds 3 bytes or 10 lines.
  const bool ends_chunk = (chunk_.size() > 3 && !after_soft_end_) || lines_ > 10;
  after_soft_end_ = soft;
  if (ends_chunk || chunk_.size() > kChunkLimit) end_chunk();
}

void ReadingStage::person_words(int person, int word, std::string_view text, std::uint8_t style) {
  room_for(220);
  files::ReportSink::person_words(person, word, text, style);
}

void ReadingStage::column_layout(const files::ColumnLayout& layout,
                                 const std::vector<int>& positions) {
  room_for(220);
  // The layout is set first because define_columns() reads it from the writer.
  writer_.set_columns(layout, positions);
  writer_.define_columns(chunk_);
  if (chunk_.size() > kChunkLimit) end_chunk();
}

void ReadingStage::symbol(int code) {
  room_for(220);
  writer_.symbol(chunk_, code);
}

}  // namespace velmo::convert
