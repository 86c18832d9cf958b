// Message boxes: the four reporting operations of the system and the sink that shows them.
#include "platform/message_sink.h"

#include <cstdio>
#include <cstdlib>

#include "platform/debug_output.h"

namespace velmo::platform {
namespace {

StderrSink& stderr_sink() {
  static StderrSink sink;
  return sink;
}

// Null selects the stderr sink. The pointer is not owned, so an installed sink has to outlive its
// use here.
MessageSink* g_sink = nullptr;

std::function<void()>& fatal_exit() {
  // _Exit ends the process without running destructors or exit handlers.
  static std::function<void()> f = [] { std::_Exit(3); };
  return f;
}

constexpr const char* kCallSupport = "Call Technical Support With This Error!";

}  // namespace

std::string vformat(const char* format, va_list args) {
  if (!format) return {};
  va_list copy;
  // The first vsnprintf uses up its argument list, so it gets a copy and args stays fresh for a
  // second pass.
  va_copy(copy, args);
  char small[512];
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return {};
  // n leaves out the final zero: 511 characters fit in small, 512 need the heap.
  if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, static_cast<std::size_t>(n));
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, args);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string s = vformat(fmt, args);
  va_end(args);
  return s;
}

int default_answer(unsigned type) {
  unsigned buttons = type & 0x0F;
  // Type 0x0104 has button set 4 and which 1, so the answer is kIdNo.
  unsigned which = (type >> 8) & 0x0F;  // 0 first, 1 second, 2 third
  // Rows with fewer than three buttons repeat the last one, so an index up to 2 stays valid.
  static const int kButtons[6][3] = {{kIdOk, kIdOk, kIdOk},
                                     {kIdOk, kIdCancel, kIdCancel},
                                     {kIdAbort, kIdRetry, kIdIgnore},
                                     {kIdYes, kIdNo, kIdCancel},
                                     {kIdYes, kIdNo, kIdNo},
                                     {kIdRetry, kIdCancel, kIdCancel}};
  if (buttons > 5) buttons = 0;
  if (which > 2) which = 0;
  return kButtons[buttons][which];
}

int StderrSink::show(const Message& message) {
  std::fprintf(stderr, "%s: %s\n", message.caption.c_str(), message.text.c_str());
  // A box with a single OK button has one possible answer, so fixed_answer_ does not apply to it;
  // elsewhere 0 means that none is set.
  if ((message.type & 0x0F) == kBoxOk) return kIdOk;
  return fixed_answer_ ? fixed_answer_ : default_answer(message.type);
}

int RecordingSink::show(const Message& message) {
  messages.push_back(message);
  // Queued answers are used up in order; when none is left the box's default button answers.
  if (!answers_.empty()) {
    int a = answers_.front();
    answers_.erase(answers_.begin());
    return a;
  }
  return default_answer(message.type);
}

// Returns the sink it replaces so that the caller can put it back later.
MessageSink* set_message_sink(MessageSink* sink) {
  MessageSink* previous = g_sink;
  g_sink = sink;
  return previous;
}

MessageSink& message_sink() { return g_sink ? *g_sink : stderr_sink(); }

int alert(const std::string& caption, const std::string& text, unsigned type) {
  debug_output(text);
  Message m{caption.empty() ? std::string(kDefaultCaption) : caption, text, type};
  return message_sink().show(m);
}

int valert_box(const char* caption, const char* format, va_list args) {
  return alert(caption ? caption : "", vformat(format, args), kIconInformation);
}

int alert_box(const char* caption, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int r = valert_box(caption, format, args);
  va_end(args);
  return r;
}

int valert_box_ext(const char* caption, unsigned type, const char* format, va_list args) {
  return alert(caption ? caption : "", vformat(format, args), type);
}

int alert_box_ext(const char* caption, unsigned type, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int r = valert_box_ext(caption, type, format, args);
  va_end(args);
  return r;
}

void report_out_of_memory(bool fatal) {
  if (fatal) {
    alert("ERROR!!", "Fatal Out of Memory Error!", kIconStop);
    // The first pair of parentheses fetches the stored function, the second calls it. A
    // replacement may return, and then the return below keeps the second box from showing.
    fatal_exit()();
    return;
  }
  debug_output("do_mem_error\n");
  alert("ERROR!!", "Out of Memory Error!", kIconStop);
}

const char* error_text_entry(int n) {
  switch (n) {
    case 0: case 7: case 9: case 22: case 33: case 34: case 36: return "System Error";
    case 2: return "File or Directory Does Not Exist!";
    case 8: return "File is Not an executable File!";
    case 12: return "Not Enough Memory Exists!";
    case 13: return "Access To File or Device Denied!";
    case 17: return "File Exists!";
    case 18: return "Trying to Rename File to AnotherDirectory or Drive!";
    case 24: return "Not Enough Files in CONFIG.SYS need at least 12";
    case 28: return "No Space Left on Drive";
    case 38: return "Error or Printer Not Ready!";
    default: return nullptr;
  }
}

void report_system_error(const std::string& text, int& error_number) {
  debug_output(text);
  const int n = error_number;
  if (n == 12) {
    report_out_of_memory(false);
    return;
  }
  // Zero means no error: the text has been traced but no box appears.
  if (n == 0) return;
  std::string box;
  // 40 is reported as illegal, 1 as undefined, and 2 with its own text from error_text_entry.
  if (n > 38 || n < 0) {
    box = format("ILLEGAL ERROR #%d--%s", n, kCallSupport);
  } else {
    const char* entry = error_text_entry(n);
    if (!entry)
      box = format("UNDEFINED ERROR #%d--%s", n, kCallSupport);
    else if (std::string(entry) == "System Error")
      box = format("%s : System Error #%d--%s", text.c_str(), n, kCallSupport);
    else
      box = format("%s : %s ", entry, text.c_str());
  }
  alert("ERROR!!", box, kIconStop);
  // Cleared once reported, so that the same error is not shown again by the next call.
  error_number = 0;
}

// The function must not be empty, since calling an empty std::function throws.
void set_fatal_exit(std::function<void()> exit_function) { fatal_exit() = std::move(exit_function); }

}  // namespace velmo::platform
