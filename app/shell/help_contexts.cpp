// The list of the dialogs' and windows' help contexts.
#include "app/shell/help_contexts.h"

namespace velmo::shell {

// The span points into a static array, so it stays valid after the call. Nothing derives this list
// from the enum: a new HelpContext value has to be added here as well, at its place in number
// order.
std::span<const int> dialog_help_contexts() {
  static const int kContexts[] = {
      kHelpFileName,          kHelpFileKill,         kHelpFileEdit,          kHelpQuit,
      kHelpBirthInfo,         kHelpTransitInfo,      kHelpRectification,     kHelpTransitData,
      kHelpChartOptions,      kHelpBirthDatabase,    kHelpLocationDatabase,  kHelpZoneChoice,
      kHelpMergePopups,       kHelpDirectorySetup,   kHelpTextViewer,        kHelpGraphicsViewer,
      kHelpConversionOptions, kHelpConversionOutput, kHelpConversionMarkers, kHelpGraphicsOptions,
      kHelpViewerFind,        kHelpReportStyles,     kHelpPageSetup,         kHelpPrinterSetup,
      kHelpPrintOptions,      kHelpHelperFiles};
  return kContexts;
}

}  // namespace velmo::shell
