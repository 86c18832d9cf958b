// velmo: the command-line front end. Every subcommand runs the same core code as the desktop
// program; errors go to stderr with a non-zero exit.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "cli/command.h"
#include "platform/message_sink.h"

namespace velmo::cli {

std::vector<CommandSetup>& command_registry() {
  static std::vector<CommandSetup> registry;
  return registry;
}

int& exit_status() {
  static int status = 0;
  return status;
}

}  // namespace velmo::cli

int main(int argc, char** argv) {
  velmo::platform::StderrSink sink;
  velmo::platform::set_message_sink(&sink);
  CLI::App app{"VELMO astrology workbench, command line"};
  app.name("velmo");
  app.require_subcommand(1);
  for (auto& setup : velmo::cli::command_registry()) setup(app);
  int status = 0;
  try {
    app.parse(argc, argv);
    status = velmo::cli::exit_status();
  } catch (const CLI::ParseError& e) {
    status = app.exit(e);
  }
  // Output that could not be written (a full disk, a closed pipe) fails the command.
  std::cout.flush();
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout) || !std::cout) {
    std::fprintf(stderr, "velmo: the output cannot be written: %s\n",
                 std::strerror(errno ? errno : EIO));
    return status != 0 ? status : 1;
  }
  return status;
}
