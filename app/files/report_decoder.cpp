// The report body decoder.
#include "app/files/report_decoder.h"

#include <array>
#include <cctype>
#include <cstring>

#include "app/files/report_text.h"
#include "platform/code_page.h"

namespace velmo::files {
namespace {

// Holds the state of one pass over one body: the read position, the style, the column layout and
// the words of both persons. run() calls step() until the bytes end, and each step consumes at
// least one byte, so the loop terminates. The options and the sink are references and must outlive
// the decoder.
class Decoder {
 public:
  Decoder(std::span<const std::uint8_t> body, const DecodeOptions& options, ReportSink& sink)
      : body_(body), options_(options), sink_(sink) {}

  DecodeResult run(platform::Progress* progress) {
    DecodeResult result;
    std::size_t next_pump = 4096;
    while (i_ < body_.size()) {
      if (progress && i_ >= next_pump) {
        next_pump = i_ + 4096;
        progress->pump();
        if (progress->cancelled()) {
          result.cancelled = true;
          break;
        }
      }
      // Asked before every step, so a sink is never stopped halfway through one event.
      if (const char* why = sink_.full()) {
        fault(why);
        break;
      }
      step();
    }
    // Faults met before a cancel or a full sink are reported as well.
    result.problem = problem_;
    return result;
  }

 private:
  void fault(const char* what) {
    // Later faults are often consequences of the first, so only that one is kept.
    if (problem_.empty()) problem_ = what;
  }

  // A paragraph event is due before the first event of the body and after each hard line end.
  void begin() {
    // The event is sent late, just before something that needs it, so a body ending in a hard line
    // end does not announce an empty paragraph after it.
    if (!paragraph_due_) return;
    paragraph_due_ = false;
    sink_.paragraph(style_);
  }

  void character(std::uint8_t c, bool from_escape = false) {
    begin();
    const char ch = static_cast<char>(c);
    // The view refers to a local variable; a sink must copy the character if it wants to keep it.
    sink_.text(std::string_view(&ch, 1), style_);
  }

  void step() {
    const std::uint8_t b = body_[i_++];
    // Line ends are tested first because 0x0A also lies in the dictionary range below 0x20, and
    // 0x80 borders the character-plus-space bytes.
    if (b == kLineEnd || b == kSoftLineEnd) {
      begin();
      sink_.line_end(b == kSoftLineEnd);
      column_ = 0;
      if (b == kLineEnd) paragraph_due_ = true;
    } else if (b > 0x80) {
      // 0xE1 gives "a" and a blank. When the low seven bits are a control code, as in 0x85, only
      // the blank is sent.
      const std::uint8_t c = b & 0x7F;
      if (c >= 0x20 && c != 0x7F) character(c);
      character(' ');
    } else if (b < 0x20) {
      if (const char* word = dictionary_word(b)) {
        begin();
        sink_.text(word, style_);
      }
    } else if (bool on = false; std::uint8_t flag = style_flag_of(b, &on)) {
      begin();
      // The state is updated before the event, so the sink receives the style that holds after the
      // switch.
      style_ = on ? (style_ | flag) : (style_ & ~flag);
      sink_.style(static_cast<char>(b), flag, on, style_);
    } else if (b == kCommand) {
      command();
    } else if (b == kColumnMark) {
      begin();
      // With three layout columns, the marks of a line give indexes 0, 1 and 2; each further mark
      // gives index 3 and position -1, since the counter then stands still.
      const int index = static_cast<int>(column_);
      if (column_ < columns_.size())
        sink_.column(index, columns_[column_++]);
      else
        sink_.column(index, -1);
    } else if (b == kEscape) {
      if (i_ >= body_.size()) {
        fault("the body ends inside an escape");
        return;
      }
      const std::uint8_t x = body_[i_++];
      begin();
      // The byte goes out without being interpreted, so an escaped "^" or "|" starts no command or
      // column.
      sink_.escaped(static_cast<char>(options_.ansi_text ? x : platform::oem_to_ansi(x)), style_);
    } else {
      character(b);
    }
  }

  void command() {
    if (i_ >= body_.size()) {
      fault("the body ends inside a command");
      return;
    }
    const char x = static_cast<char>(std::toupper(body_[i_++]));
    if (x == '1' || x == '2') {
      person_words(x == '1' ? 0 : 1);
      return;
    }
    if (x == '@') {
      auto parsed = parse_column_layout(body_.subspan(i_));
      // Even a malformed layout is stepped over, and decoding goes on behind it without columns.
      i_ += parsed.consumed;
      if (!parsed.complete) {
        fault("an unterminated or malformed column layout");
        columns_.clear();
        return;
      }
      if (options_.warn_narrow) warn_narrow_layout(parsed.layout, options_.scale);
      columns_ = spread_columns(parsed.layout, options_.line_width, options_.scale);
      column_ = 0;
      sink_.column_layout(parsed.layout, columns_);
      return;
    }
    int word = 0;
    if (int person = person_word_of_command(x, &word)) {
      begin();
      // Words not defined yet are empty strings. The person counts from 1, the array from 0.
      sink_.person_words(
          person, word,
          words_[static_cast<std::size_t>(person - 1)][static_cast<std::size_t>(word)], style_);
      return;
    }
    // No begin() here: a symbol alone leaves a due paragraph event waiting.
    if (int code = symbol_code_of_command(x)) sink_.symbol(code);
    // Unknown commands do nothing.
  }

  void person_words(int person) {
    auto& words = words_[static_cast<std::size_t>(person)];
    // All words of this person go first, so a shorter or broken definition cannot leave old ones
    // behind.
    for (auto& w : words) w.clear();
    if (i_ >= body_.size()) {
      fault("the body ends inside person words");
      return;
    }
    // The first byte is the delimiter: "/Ann/she/" sets word 0 to "Ann" and word 1 to "she". Each
    // word, the last included, must be closed by it, and the 500-byte limit counts the closing
    // delimiters.
    const std::uint8_t d = body_[i_++];
    std::size_t taken = 0;
    std::size_t w = 0;
    while (w < kPersonWordCount) {
      if (i_ >= body_.size()) {
        fault("the body ends inside person words");
        return;
      }
      if (taken >= kPersonWordsLimit) {
        fault("person words longer than 500 bytes");
        return;
      }
      const std::uint8_t c = body_[i_++];
      ++taken;
      if (c == d)
        ++w;
      else
        words[w].push_back(static_cast<char>(c));
    }
  }

  std::span<const std::uint8_t> body_;
  const DecodeOptions& options_;
  ReportSink& sink_;
  std::size_t i_ = 0;
  std::uint8_t style_ = 0;
  bool paragraph_due_ = true;
  std::vector<int> columns_;
  std::size_t column_ = 0;
  std::array<std::array<std::string, 16>, 2> words_;
  std::string problem_;
};

}  // namespace

void ReportSink::person_words(int, int, std::string_view words, std::uint8_t style) {
  // Goes through the virtual text(), so a sink that escapes markup there also escapes it in
  // inserted words.
  if (!words.empty()) text(words, style);
}

int symbol_code_of_command(char command) {
  static constexpr char kSymbols[] = "! #$%&'()*+,-./";
  static constexpr int kCodes[] = {8, 9, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
  // strchr would find the terminator for a zero character and index past kCodes, hence the test.
  // The two tables run in parallel: "%" at index 4 gives 14. A double quote is not listed and
  // gives 0.
  const char* p = command ? std::strchr(kSymbols, command) : nullptr;
  return p ? kCodes[p - kSymbols] : 0;
}

DecodeResult decode_report_body(std::span<const std::uint8_t> body, const DecodeOptions& options,
                                ReportSink& sink, platform::Progress* progress) {
  Decoder decoder(body, options, sink);
  return decoder.run(progress);
}

}  // namespace velmo::files
