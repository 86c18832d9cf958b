// velmo: the command-line front end. Every subcommand runs the same core code as the desktop
// program; each fault is said once on stderr and ends the run with a non-zero exit.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "cli/command.h"
#include "cli/help_texts.h"
#include "platform/message_sink.h"

namespace velmo {
const char* core_version();
}

namespace velmo::cli {

std::vector<CommandSetup>& command_registry() {
  static std::vector<CommandSetup> registry;
  return registry;
}

int& exit_status() {
  static int status = 0;
  return status;
}

namespace {

// Qt warns on stderr when XDG_RUNTIME_DIR is unset (a login without a session: ssh, cron, CI)
// and then uses /tmp/runtime-USER itself; the same folder, made private, set beforehand, says
// nothing. A folder that is not ours and private is left alone.
void quiet_runtime_directory() {
  if (std::getenv("XDG_RUNTIME_DIR")) return;
  const std::string dir = "/tmp/runtime-" + std::to_string(::getuid());
  ::mkdir(dir.c_str(), 0700);
  struct stat st {};
  if (::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
      (st.st_mode & 077) == 0)
    ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
}

}  // namespace

}  // namespace velmo::cli

int main(int argc, char** argv) {
  velmo::cli::quiet_runtime_directory();
  velmo::platform::StderrSink sink;
  velmo::platform::set_message_sink(&sink);
  CLI::App app{"VELMO astrology workbench, command line"};
  velmo::cli::build_app(app);
  // Hidden: the man page and the shell completions are generated from this same parser.
  std::string generate;
  app.add_option("--generate", generate, "man, bash or zsh")->group("");
  int status = 0;
  try {
    app.parse(argc, argv);
    if (!generate.empty()) return velmo::cli::generate_document(app, generate);
    if (app.get_subcommands().empty())
      std::fputs(app.help().c_str(), stdout);
    else
      status = velmo::cli::exit_status();
  } catch (const CLI::CallForHelp& e) {
    status = app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    status = app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    status = app.exit(e);
  } catch (const CLI::ParseError& e) {
    // One line in plain words; the usage is a --help away.
    std::fprintf(stderr, "velmo: %s (see velmo --help)\n", e.what());
    return velmo::cli::kExitUsage;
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
