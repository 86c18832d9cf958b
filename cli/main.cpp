// velmo: the command-line front end. Every subcommand runs the same core code as the desktop
// program; errors go to stderr with a non-zero exit.
#include <cstdio>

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
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  return velmo::cli::exit_status();
}
