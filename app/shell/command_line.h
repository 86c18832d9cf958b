// The desktop program's command line: a hyphen or slash, a two-letter switch and a blank, then a
// file name. Parsing turns it into one action; the actions are carried out by the main window.
#pragma once

#include <string>
#include <string_view>

namespace velmo::shell {

enum class CommandAction {
  kNone,          // no switch: the command line is ignored
  kPrintText,     // "pt ": print the text report file
  kPrintGraphic,  // "pg ": print the graphic chart file
  kViewText,      // "vt ": open the file in a text report viewer
  kViewGraphic,   // "vg ": open the file in a graphics viewer
  kConvertText,   // "ct ": convert the text report file
  kIgnored,       // "rb " and "pl ": accepted and ignored
  kIllegal,       // any other switch (the box has been shown)
};

struct CommandLine {
  CommandAction action = CommandAction::kNone;
  // The file name; for "pt " and "ct " only its last component (after the last backslash or
  // slash), which is looked up in the chart file list.
  std::string file;
};

// Parses the command line; an unknown switch shows "Illegal Command Line Argument %s" titled
// "ERROR" and gives kIllegal.
CommandLine parse_command_line(std::string_view text);
// The program's arguments joined by blanks, as the old platform passed them.
CommandLine parse_command_line(int argc, const char* const* argv);

}  // namespace velmo::shell
