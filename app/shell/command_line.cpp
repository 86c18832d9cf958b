// Parsing the desktop program's command line.
#include "app/shell/command_line.h"

#include "platform/message_sink.h"

namespace velmo::shell {

// Text without a hyphen or slash gives kNone and an empty file name. The slash is looked for only
// when there is no hyphen.
CommandLine parse_command_line(std::string_view text) {
  CommandLine out;
  std::size_t mark = text.find('-');
  if (mark == std::string_view::npos) mark = text.find('/');
  if (mark == std::string_view::npos) return out;
  const std::string_view arg = text.substr(mark);
  // The blank belongs to the switch: "-vt A.OUT" gives "vt " here, and the file name starts at
  // offset 4. A mark alone gives an empty switch, which ends as kIllegal.
  const std::string_view sw = arg.substr(1, 3);
  std::string file(arg.size() > 4 ? arg.substr(4) : std::string_view());

  if (sw == "pt ")
    out.action = CommandAction::kPrintText;
  else if (sw == "pg ")
    out.action = CommandAction::kPrintGraphic;
  else if (sw == "vt ")
    out.action = CommandAction::kViewText;
  else if (sw == "vg ")
    out.action = CommandAction::kViewGraphic;
  else if (sw == "ct ")
    out.action = CommandAction::kConvertText;
  else if (sw == "rb " || sw == "pl ")
    out.action = CommandAction::kIgnored;
  else {
    // A view need not end in a zero byte, which %s relies on, so the argument is copied first.
    const std::string shown(arg);
    platform::alert_box("ERROR", "Illegal Command Line Argument %s", shown.c_str());
    out.action = CommandAction::kIllegal;
    return out;
  }
  if (out.action == CommandAction::kPrintText || out.action == CommandAction::kConvertText) {
    std::size_t last = file.find_last_of("\\/");
    if (last != std::string::npos) file = file.substr(last + 1);
  }
  if (out.action != CommandAction::kIgnored) out.file = std::move(file);
  return out;
}

CommandLine parse_command_line(int argc, const char* const* argv) {
  std::string text;
  // Starts at 1 to leave out the program's own name.
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text.push_back(' ');
    text.append(argv[i] ? argv[i] : "");
  }
  return parse_command_line(text);
}

}  // namespace velmo::shell
