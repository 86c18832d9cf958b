// The subcommands of velmo register themselves here; main() builds the parser from them.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <vector>

namespace velmo::cli {

// Adds one subcommand (its options and its callback) to the application.
using CommandSetup = std::function<void(CLI::App& app)>;

std::vector<CommandSetup>& command_registry();

struct RegisterCommand {
  explicit RegisterCommand(CommandSetup setup) { command_registry().push_back(std::move(setup)); }
};

// Exit status a subcommand's callback sets; main() returns it.
int& exit_status();

}  // namespace velmo::cli
