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

// The switches as a person reads them in the manual: "-vt FILE" and what it does.
struct CommandSwitch {
  const char* form;
  const char* description;
};
inline constexpr CommandSwitch kCommandSwitches[] = {
    {"-vt FILE", "open the report file (.OUT) in a text viewer window"},
    {"-vg FILE", "open the graphic chart file (.GRA) in a graphics viewer window"},
    {"-pt FILE", "print the report file, found by its name in the chart file list"},
    {"-pg FILE", "print the graphic chart file"},
    {"-ct FILE", "convert the report file, found by its name in the chart file list"},
    {"FILE", "a file alone opens in the viewer of its kind, as a file manager passes it"},
};

// Parses the command line; an unknown switch shows "Illegal Command Line Argument %s" titled
// "ERROR" and gives kIllegal.
CommandLine parse_command_line(std::string_view text);
// The program's arguments joined by blanks, as the old platform passed them.
CommandLine parse_command_line(int argc, const char* const* argv);

}  // namespace velmo::shell
