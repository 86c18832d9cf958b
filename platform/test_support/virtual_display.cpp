/*
 * Runs outside programs for end-to-end tests and gives them an X server of their own. Starting the
 * display forks the server, waits on a pipe for the display number and puts it in DISPLAY, which
 * programs started later inherit. The test environment must be set up first, since the runtime
 * folder lies below its temporary home. Stopping ends the server but leaves the environment
 * variables as they are.
 */
#include "platform/test_support/virtual_display.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/test_support/test_environment.h"

namespace velmo::testing {

std::string run_command(const std::string& command, int* status) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  const int rc = ::pclose(p);
  // This is the raw wait status, so an exit code of 1 arrives as 256 and needs WEXITSTATUS. It is
  // left untouched when popen fails.
  if (status) *status = rc;
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

bool program_installed(const char* program) {
  return !run_command(std::string("command -v ") + program).empty();
}

bool wait_for_exit(pid_t pid, std::chrono::milliseconds limit, int* status) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    // Success also reaps the process, so it must not be waited for again. After a timeout it is
    // still the caller's to end.
    if (::waitpid(pid, status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

VirtualDisplay::~VirtualDisplay() {
  stop();
}

bool VirtualDisplay::start(std::string& problem) {
  namespace fs = std::filesystem;
  const std::string runtime = temp_home() + "/runtime";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  ::unsetenv("QT_QPA_PLATFORM");
  ::unsetenv("VLMTMP");
  // Xvfb picks a free display and writes its number to fd 3.
  int fds[2];
  if (::pipe(fds) != 0) {
    problem = "no pipe for Xvfb";
    return false;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(fds[1], 3);
    ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  char number[16] = {};
  // Blocks until the server reports its number. The parent has closed its own write end, so a
  // server that dies first gives 0 here instead of a hang.
  const ssize_t got = ::read(fds[0], number, sizeof number - 1);
  ::close(fds[0]);
  if (got <= 0) {
    problem = "Xvfb did not start";
    return false;
  }
  name_ = ":" + std::string(number, static_cast<std::size_t>(got));
  while (!name_.empty() && name_.back() == '\n') name_.pop_back();
  ::setenv("DISPLAY", name_.c_str(), 1);
  return true;
}

void VirtualDisplay::stop() {
  // Passing -1 to kill would signal every process it may reach. Resetting pid_ afterwards makes a
  // second stop() do nothing.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  pid_ = -1;
}

}  // namespace velmo::testing
