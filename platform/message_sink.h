// Message boxes: the four reporting operations of the system and the sink that shows them.
//
// The desktop program installs a sink that shows real message boxes, the command line one that
// writes to stderr, tests one that records. Box types and results keep the old platform's
// numeric values, since stored settings and callers use them as numbers.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>
#include <vector>

namespace velmo::platform {

// Box type bits: buttons in the low nibble, icon in the next, default button above.
enum BoxType : unsigned {
  kBoxOk = 0x00,
  kBoxOkCancel = 0x01,
  kBoxAbortRetryIgnore = 0x02,
  kBoxYesNoCancel = 0x03,
  kBoxYesNo = 0x04,
  kBoxRetryCancel = 0x05,
  kIconStop = 0x10,
  kIconQuestion = 0x20,
  kIconExclamation = 0x30,
  kIconInformation = 0x40,
  kDefaultButton2 = 0x100,
  kDefaultButton3 = 0x200,
};

// Box results.
enum BoxResult : int {
  kIdOk = 1,
  kIdCancel = 2,
  kIdAbort = 3,
  kIdRetry = 4,
  kIdIgnore = 5,
  kIdYes = 6,
  kIdNo = 7,
};

inline constexpr const char* kDefaultCaption = "A Message from VELMO";

struct Message {
  std::string caption;
  std::string text;
  unsigned type = kBoxOk;
};

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // Shows one box and returns the button chosen (a BoxResult).
  virtual int show(const Message& message) = 0;
};

// The answer a box gets when nobody is there to choose: its default button.
int default_answer(unsigned type);

// Writes each box to stderr as "caption: text"; questions get the fixed answer when one is set,
// else the box's default button.
class StderrSink : public MessageSink {
 public:
  explicit StderrSink(int fixed_answer = 0) : fixed_answer_(fixed_answer) {}
  int show(const Message& message) override;

 private:
  int fixed_answer_;
};

// Keeps every box for a test to inspect; answers with the queued answers, then the default.
class RecordingSink : public MessageSink {
 public:
  int show(const Message& message) override;
  void queue_answer(int answer) { answers_.push_back(answer); }
  void clear() { messages.clear(); }

  std::vector<Message> messages;

 private:
  std::vector<int> answers_;
};

// The process-wide sink; the stderr sink until another is installed. Returns the previous one.
MessageSink* set_message_sink(MessageSink* sink);
MessageSink& message_sink();

// Shows a box: writes its text to the debugging output, then hands it to the sink.
int alert(const std::string& caption, const std::string& text, unsigned type);

// The four reporting operations.
// Information box; an empty caption becomes "A Message from VELMO".
int alert_box(const char* caption, const char* format, ...) __attribute__((format(printf, 2, 3)));
int valert_box(const char* caption, const char* format, va_list args);
// Box of the caller's type (icon and buttons).
int alert_box_ext(const char* caption, unsigned type, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int valert_box_ext(const char* caption, unsigned type, const char* format, va_list args);
// Out-of-memory report; fatal ends the application with "Fatal Out of Memory Error!".
void report_out_of_memory(bool fatal);
// System error report for `text` (usually a path) and the run-time library's error number, which
// is cleared afterwards (12 is reported as out of memory and left as it is).
void report_system_error(const std::string& text, int& error_number);

// The entry of the error-text table for error numbers 0..38: nullptr when the number has no
// entry, "System Error" for the numbers reported by number, or the number's own text.
const char* error_text_entry(int error_number);

// How the application ends on a fatal report; tests replace it.
void set_fatal_exit(std::function<void()> exit_function);

std::string vformat(const char* format, va_list args);
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace velmo::platform
