// Progress on the command line.
#include "platform/progress.h"

#include <unistd.h>

#include <cstdio>

namespace velmo::platform {

// Descriptor 2 is stderr. It is asked once, so the choice between bar and plain lines holds for
// the object's life.
StderrProgress::StderrProgress() : tty_(::isatty(2) != 0) {}

StderrProgress::~StderrProgress() {
  if (tty_ && !message_.empty()) std::fputc('\n', stderr);
}

void StderrProgress::set_message(std::string_view message) {
  // A repeated message leaves the current bar and its percentage alone.
  if (message == message_) return;
  if (tty_ && !message_.empty()) std::fputc('\n', stderr);
  message_ = std::string(message);
  // Below zero means no fraction yet, so draw() shows the text without a bar.
  fraction_ = -1;
  last_percent_ = -1;
  if (!tty_) {
    std::fprintf(stderr, "%s\n", message_.c_str());
    return;
  }
  draw();
}

void StderrProgress::set_fraction(double fraction) {
  fraction_ = fraction < 0 ? 0 : (fraction > 1 ? 1 : fraction);
  int percent = static_cast<int>(fraction_ * 100);
  // Redraws only when the whole percentage changes: 0.501 and 0.509 both give 50 and draw once.
  if (percent == last_percent_) return;
  last_percent_ = percent;
  if (tty_) draw();
}

void StderrProgress::draw() {
  if (fraction_ < 0) {
    std::fprintf(stderr, "\r%s", message_.c_str());
  } else {
    char bar[31];
    // At 0.5 this fills 15 of the 30 cells.
    int filled = static_cast<int>(fraction_ * 30);
    for (int i = 0; i < 30; ++i) bar[i] = i < filled ? '#' : '.';
    bar[30] = 0;
    std::fprintf(stderr, "\r%s [%s] %3d%%", message_.c_str(), bar, last_percent_);
  }
  std::fflush(stderr);
}

}  // namespace velmo::platform
