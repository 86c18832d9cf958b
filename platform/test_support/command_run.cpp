/*
 * Runs a shell command to its end and collects what it printed. Standard output is drained through
 * the pipe, while standard error goes to a file that is read after the command has ended.
 */
#include "platform/test_support/command_run.h"

#include <sys/wait.h>

#include <cstdio>

#include "platform/paths.h"

namespace velmo::testing {

CommandRun run_capturing(const std::string& command, const std::string& scratch) {
  const std::string err = platform::join_path(scratch, "stderr.txt");
  CommandRun r;
  std::FILE* pipe = ::popen((command + " 2>" + err).c_str(), "r");
  if (!pipe) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
  const int status = ::pclose(pipe);
  // An ending by a signal carries no exit status.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (auto bytes = platform::read_file(err, 1u << 24)) r.err.assign(bytes->begin(), bytes->end());
  return r;
}

}  // namespace velmo::testing
