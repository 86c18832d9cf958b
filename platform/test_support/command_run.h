// Running a program as a user runs it, for the tests of the command line: its exit status, its
// standard output and its standard error.
#pragma once

#include <string>

namespace velmo::testing {

struct CommandRun {
  int status = -1;  // the exit status, -1 when it did not exit normally
  std::string out, err;
};

// Runs `command` through the shell; standard error goes through a file in `scratch`.
CommandRun run_capturing(const std::string& command, const std::string& scratch);

}  // namespace velmo::testing
