// The help contexts of the dialogs and windows (the menu commands' contexts are their command
// ids, in the command table). A dialog's "Help" button and F1 in it ask for its context; every
// context has a page in the help folder (data/help/README.md lists them for the dialogs' authors).
// 1205..1208 and 1101..1104 stay free: they are the item ids of the location and birth database
// menus.
#pragma once

#include <span>

namespace velmo::shell {

enum HelpContext : int {
  kHelpFileName = 1201,          // "Name For Chart in File List"
  kHelpFileKill = 1202,          // deleting a chart file
  kHelpFileEdit = 1203,          // editing a file list entry
  kHelpQuit = 1204,              // leaving the program with unsaved data
  kHelpBirthInfo = 1221,         // "Birth Information." / "Compatibility Birth Information."
  kHelpTransitInfo = 1222,       // "Transits Information."
  kHelpRectification = 1223,     // "Rectification Data"
  kHelpTransitData = 1224,       // "Transit Data"
  kHelpChartOptions = 1225,      // the chart options dialog of every chart kind
  kHelpBirthDatabase = 1226,     // the "Birth DB Menu" and its commands
  kHelpLocationDatabase = 1227,  // the "Location DB Menu", the atlas and place search
  kHelpZoneChoice = 1228,        // choosing between two readings of a local time
  kHelpMergePopups = 1229,       // merging a pick list into a database
  kHelpDirectorySetup = 1230,    // "Directory Setup"
  kHelpTextViewer = 1301,
  kHelpGraphicsViewer = 1302,
  kHelpConversionOptions = 1303,  // "Text File Conversion" settings and format choice
  kHelpConversionOutput = 1304,   // the output file of a conversion
  kHelpConversionMarkers = 1305,  // the pseudo-ASCII markers
  kHelpGraphicsOptions = 1306,    // wheel drawing options, colours and fonts
  kHelpViewerFind = 1307,         // finding text in the text viewer
  kHelpReportStyles = 1312,
  kHelpPageSetup = 1313,
  kHelpPrinterSetup = 1315,
  kHelpPrintOptions = 1318,
  kHelpHelperFiles = 1319,
};

// Every context above, in number order.
std::span<const int> dialog_help_contexts();

}  // namespace velmo::shell
