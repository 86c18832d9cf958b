// The parts of velmo's help that are not one command's: the program's description and footer
// (exit codes, the JSON shapes, a scripting example), and the documents generated from the whole
// parser at build time (the man pages, the bash and zsh completions).
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace velmo::cli {

// Exit codes: 0 done; 1 the command failed (what went wrong is on stderr); 2 the command line
// itself is wrong (an unknown option, a missing argument, a value out of range).
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Names the program, its version flag and footer, and adds every registered command.
void build_app(CLI::App& app);

// Writes "man" (velmo.1), "man-velmow" (velmow.1), "bash" or "zsh" to stdout; 2 for another kind.
int generate_document(CLI::App& app, const std::string& kind);

}  // namespace velmo::cli
