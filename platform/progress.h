// Progress and Cancel for long work: the desktop program's progress box, the command line's
// stderr bar, and a test double that cancels after a number of steps.
#pragma once

#include <string>
#include <string_view>

namespace velmo::platform {

class Progress {
 public:
  virtual ~Progress() = default;
  virtual void set_message(std::string_view message) = 0;
  // Done so far, 0..1, when the work knows its size.
  virtual void set_fraction(double /*fraction*/) {}
  // Serves the user interface between units of work.
  virtual void pump() {}
  virtual bool cancelled() const = 0;
};

class NullProgress : public Progress {
 public:
  void set_message(std::string_view) override {}
  bool cancelled() const override { return false; }
};

// Messages to stderr; on a terminal a bar that redraws in place.
class StderrProgress : public Progress {
 public:
  StderrProgress();
  ~StderrProgress() override;
  void set_message(std::string_view message) override;
  void set_fraction(double fraction) override;
  bool cancelled() const override { return false; }

 private:
  void draw();
  bool tty_;
  std::string message_;
  double fraction_ = -1;
  int last_percent_ = -1;
};

// Cancels once pump() has been called `steps` times.
class CancelAfter : public Progress {
 public:
  explicit CancelAfter(int steps) : left_(steps) {}
  void set_message(std::string_view message) override { last_message = std::string(message); }
  void pump() override {
    if (left_ > 0) --left_;
  }
  bool cancelled() const override { return left_ <= 0; }

  std::string last_message;

 private:
  int left_;
};

}  // namespace velmo::platform
