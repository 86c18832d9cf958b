// The report reader's expansion loop.
#include "app/files/report_expansion.h"

#include <array>
#include <cctype>
#include <cerrno>

#include "app/files/file_errors.h"
#include "app/reports/column_layout.h"
#include "app/reports/report_text.h"
#include "platform/code_page.h"
#include "platform/paths.h"

namespace velmo::files {
namespace {

using reports::keeps_escape;

class Expander {
 public:
  Expander(std::span<const std::uint8_t> body, const ExpansionOptions& options,
           ParagraphStore& store)
      : body_(body), options_(options), store_(store) {}

  ExpansionResult run(platform::Progress* progress) {
    ExpansionResult result;
    store_.clear();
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
      if (store_.text().size() >= ParagraphStore::kMostBytes - 1024) {
        fault("more text than the viewer can hold");
        break;
      }
      step();
    }
    store_.finish();
    result.problem = problem_;
    return result;
  }

 private:
  void emit(char c) {
    store_.append(c);
    ++line_chars_;
  }
  void emit_char(std::uint8_t c) {
    if (keeps_escape(c)) emit('~');
    emit(static_cast<char>(c));
  }
  void fault(const char* what) {
    if (problem_.empty()) problem_ = what;
  }

  void line_end() {
    store_.append('\n');
    if (line_chars_ > 1) store_.start_paragraph(style_);
    line_chars_ = 0;
    next_column_ = 0;
  }

  void step() {
    const std::uint8_t b = body_[i_++];
    if (b == reports::kLineEnd || b == reports::kSoftLineEnd) {
      line_end();
    } else if (b > 0x80) {
      const std::uint8_t c = b & 0x7F;
      if (c >= 0x20 && c != 0x7F) emit_char(c);
      emit(' ');
    } else if (b < 0x20) {
      if (const char* word = reports::dictionary_word(b))
        for (const char* p = word; *p; ++p) emit(*p);
    } else if (bool on = false; std::uint8_t flag = reports::style_flag_of(b, &on)) {
      emit(static_cast<char>(b));
      style_ = on ? (style_ | flag) : (style_ & ~flag);
    } else if (b == reports::kCommand) {
      command();
    } else if (b == reports::kColumnMark) {
      if (next_column_ < columns_.size()) {
        emit('|');
        emit(static_cast<char>(std::min(columns_[next_column_++], 255)));
      } else {
        emit(' ');
      }
    } else if (b == reports::kEscape) {
      if (i_ >= body_.size()) {
        fault("the body ends inside an escape");
        return;
      }
      const std::uint8_t x = body_[i_++];
      if (keeps_escape(x)) emit('~');
      emit(static_cast<char>(options_.ansi_text ? x : platform::oem_to_ansi(x)));
    } else {
      emit(static_cast<char>(b));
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
      auto parsed = reports::parse_column_layout(body_.subspan(i_));
      i_ += parsed.consumed;
      if (!parsed.complete) {
        fault("an unterminated or malformed column layout");
        columns_.clear();
        return;
      }
      reports::warn_narrow_layout(parsed.layout);
      columns_ = reports::spread_columns(parsed.layout, options_.line_width);
      next_column_ = 0;
      return;
    }
    int word = 0;
    if (int person = reports::person_word_of_command(x, &word)) {
      for (unsigned char c :
           words_[static_cast<std::size_t>(person - 1)][static_cast<std::size_t>(word)])
        emit_char(c);
    }
    // Symbol codes and unknown commands insert nothing.
  }

  void person_words(int person) {
    auto& words = words_[static_cast<std::size_t>(person)];
    for (auto& w : words) w.clear();
    if (i_ >= body_.size()) {
      fault("the body ends inside person words");
      return;
    }
    const std::uint8_t d = body_[i_++];
    std::size_t taken = 0;
    std::size_t w = 0;
    while (w < reports::kPersonWordCount) {
      if (i_ >= body_.size()) {
        fault("the body ends inside person words");
        return;
      }
      if (taken >= reports::kPersonWordsLimit) {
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
  const ExpansionOptions& options_;
  ParagraphStore& store_;
  std::size_t i_ = 0;
  std::uint8_t style_ = 0;
  std::size_t line_chars_ = 0;
  std::vector<int> columns_;
  std::size_t next_column_ = 0;
  std::array<std::array<std::string, 16>, 2> words_;
  std::string problem_;
};

}  // namespace

ExpansionResult expand_report_body(std::span<const std::uint8_t> body,
                                   const ExpansionOptions& options, ParagraphStore& store,
                                   platform::Progress* progress) {
  Expander expander(body, options, store);
  return expander.run(progress);
}

std::optional<ExpandedReport> expand_report_file(const std::string& path,
                                                 const ExpansionOptions& options,
                                                 platform::Progress& progress) {
  progress.set_message("Decompressing File...");
  errno = 0;
  auto bytes = platform::read_file(path);
  if (!bytes) {
    report_file_error(path);
    return std::nullopt;
  }
  std::string problem;
  auto header = reports::parse_chart_file_header(*bytes, &problem);
  if (!header) {
    report_damaged_file(path, problem);
    return std::nullopt;
  }
  ExpandedReport out;
  out.kind = header->kind;
  if (header->kind == reports::HeaderKind::kNone) {
    out.entry.name = platform::file_name_of(path).substr(0, kEntryTextLimit);
    out.entry.file_name = platform::file_name_of(path).substr(0, kEntryFileNameLimit);
  } else {
    out.entry = header->entry;
  }
  std::size_t body = header->body_offset;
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
