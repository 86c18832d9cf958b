// What the end-to-end tests of velmow share: running commands, waiting for a process, and a
// private X server (Xvfb) on a free display with a private runtime folder for Qt.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

namespace velmo::testing {

// Runs a command through the shell; its standard output with trailing blanks and line ends cut.
std::string run_command(const std::string& command, int* status = nullptr);
// Whether the shell finds `program`.
bool program_installed(const char* program);
// Waits up to `limit` for `pid` to end; false when it has not.
bool wait_for_exit(pid_t pid, std::chrono::milliseconds limit, int* status);

// Starts Xvfb (1280x1024x24, no TCP) on a display it picks itself and points DISPLAY at it; also
// gives Qt a private XDG_RUNTIME_DIR and drops QT_QPA_PLATFORM and VLMTMP. Stopped when destroyed.
class VirtualDisplay {
 public:
  VirtualDisplay() = default;
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  // False (with `problem`) when the server does not start.
  bool start(std::string& problem);
  void stop();
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace velmo::testing
