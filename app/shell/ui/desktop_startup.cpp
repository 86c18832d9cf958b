// Start-up problems of the desktop program.
#include "app/shell/ui/desktop_startup.h"

#include "platform/directories.h"
#include "platform/message_sink.h"
#include "platform/paths.h"

namespace velmo::shell::ui {

// Gathers what start-up could not read and tells the user in one message box.
// start_up_and_report() runs start_up(), hands its result to startup_problems(), and returns that
// result unchanged whether or not a box appeared. startup_problems() turns the two load codes into
// sentences and adds the count that unreadable_settings_lines() gets by judging the settings file
// line by line. A settings file that cannot be read counts as zero bad lines.
int unreadable_settings_lines(const std::string& path) {
  auto bytes = platform::read_file(path, 4u << 20);
  if (!bytes) return 0;
  int bad = 0;
  std::string line;
  auto judge = [&] {
    std::size_t b = line.find_first_not_of(" \t\r");
    if (b == std::string::npos) return;
    const char c = line[b];
    const bool section = c == '[' && line.find(']', b) != std::string::npos;
    const bool comment = c == ';' || c == '#';
    // "Main=C:\X" passes as a key and "=C:\X" does not, since nothing stands before its equals
    // sign.
    const bool key = c != '=' && line.find('=') != std::string::npos;
    const bool binary = line.find('\0') != std::string::npos;
    // A zero byte condemns the line even when it otherwise looks like a section, comment or key.
    if (binary || !(section || comment || key)) ++bad;
  };
  for (std::uint8_t byte : *bytes) {
    if (byte == '\n') {
      judge();
      line.clear();
    } else {
      line.push_back(static_cast<char>(byte));
    }
  }
  // The last line may end without a newline, so it is judged here; after a final newline the line
  // is empty and counts as blank.
  judge();
  return bad;
}

std::vector<std::string> startup_problems(const StartupResult& result) {
  std::vector<std::string> out;
  auto session_file = [&](int load, const char* name) {
    if (load == 0 || load == -1) return;  // read, or not there
    out.push_back(platform::format(
        "%s could not be read (%s); its birth data were skipped and the file was left as it is.",
        platform::build_path(name, platform::kDirUser).c_str(),
        load == 99 ? "it is not a birth data file" : "it ends too early"));
  };
  session_file(result.history_load, kHistoryFileName);
  session_file(result.session_load, kSessionFileName);
  const std::string settings = platform::settings_file_path();
  if (const int bad = unreadable_settings_lines(settings); bad > 0)
    out.push_back(platform::format(
        "%d line%s of %s could not be read and %s ignored; the file keeps them as they are.", bad,
        bad == 1 ? "" : "s", settings.c_str(), bad == 1 ? "was" : "were"));
  return out;
}

StartupResult start_up_and_report() {
  const StartupResult result = start_up();
  const std::vector<std::string> problems = startup_problems(result);
  if (!problems.empty()) {
    std::string text = "VELMO started with what it could read:";
    for (const std::string& p : problems) text += "\n\n" + p;
    platform::alert_box_ext("Warning!", platform::kBoxOk | platform::kIconExclamation, "%s",
                            text.c_str());
  }
  return result;
}

}  // namespace velmo::shell::ui
