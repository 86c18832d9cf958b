// The desktop program's commands: one table of id, menu place, text, keys and help context from
// which the menu bar, the accelerators, the help contexts and the "not available yet" answers are
// all made, so that the command ids of the system are data and not code spread over the frame.
//
// Binding a command (how every window and dialog of the program hooks in):
//
//   // app/<subsystem>/ui/<subsystem>_commands.cpp
//   void bind_viewer_commands(velmo::shell::ui::MainFrame& frame) {
//     frame.commands().bind(velmo::shell::ui::kCmdBirthInfo, [&frame] { ...open the dialog... });
//   }
//
// and one line calling it in app/shell/ui/subsystem_commands.cpp. A command without a handler
// answers with the information box "<text>: this command is not available yet.", never
// silently. A window that acts on some commands while it is the active MDI child (a viewer
// taking Print and Export) derives from CommandTarget; the frame offers each command to the
// active child first, then to the bound handler.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <span>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace velmo::shell::ui {

enum CommandId : int {
  kCmdOpen = 105,
  kCmdSave = 109,
  kCmdSaveAs = 112,
  kCmdExport = 114,
  kCmdView = 115,
  kCmdEditKey = 116,  // Ctrl+E: a key without a menu item
  kCmdKill = 117,
  kCmdPrint = 118,
  kCmdPageSetupGraphics = 119,
  kCmdPageSetupText = 120,
  kCmdPrintSetupGraphics = 121,
  kCmdPrintSetupText = 122,
  kCmdExit = 123,
  kCmdHelpButton = 150,
  kCmdUndo = 201,
  kCmdRedo = 202,
  kCmdCut = 203,
  kCmdCopy = 204,
  kCmdPaste = 205,
  kCmdDelete = 206,
  kCmdFind = 207,      // Ctrl+F: a key without a menu item
  kCmdFindNext = 208,  // Ctrl+N: a key without a menu item
  kCmdBirthInfo = 301,
  kCmdCompatInfo = 302,
  kCmdTransitInfo = 303,
  kCmdTransitData = 304,
  kCmdBirthRect = 306,
  kCmdCompatRect = 307,
  kCmdNatalDefault = 401,
  kCmdNatalSigns = 402,
  kCmdNatalSignsHouses = 403,
  kCmdNatalSignsHousesAspects = 404,
  kCmdNatalComplete = 405,
  kCmdCompileCompat = 409,
  kCmdCompileTransits = 410,
  kCmdArrange = 501,
  kCmdCascade = 502,
  kCmdTile = 503,
  kCmdReopenText = 530,
  kCmdReopenGraphic = 531,
  kCmdDirectories = 601,
  kCmdConversionOptions = 602,
  kCmdGraphicsOptions = 603,
  kCmdViewerSetup = 605,
  kCmdNatalOptions = 608,
  kCmdCompatOptions = 609,
  kCmdTransitOptions = 610,
  kCmdProgressionOptions = 611,
  kCmdCompositeOptions = 612,
  kCmdRelocationOptions = 614,
  kCmdNumericOptions = 618,
  kCmdAllChecked = 620,
  kCmdReadFileIntoData = 703,
  kCmdReindexBirth = 704,
  kCmdReindexLocation = 705,
  kCmdReindexAll = 706,
  kCmdPopupBirth = 707,
  kCmdPopupLocation = 708,
  kCmdPopupAll = 709,
  kCmdMergeBirth = 710,
  kCmdMergeLocation = 711,
  kCmdRebuildList = 712,
  kCmdClearSelection = 713,
  kCmdEditEntry = 714,
  kCmdSortList = 715,
  kCmdHelpContents = 801,
  kCmdHelpSearch = 802,
  kCmdHelpOnHelp = 803,
  kCmdAstrologyHelp = 804,
  kCmdAbout = 805,
  kCmdZoomIn = 1021,
  kCmdZoomOut = 1022,
  kCmdFitWindow = 1023,
};

// Flags of a table row.
enum CommandFlags : unsigned {
  kSeparatorBefore = 1,  // a separator line above the item
  kCheckable = 2,        // shown with a check mark
  kKeyOnly = 4,          // keys without a menu item (the frame still owns them)
  kHiddenItem = 8,       // made, but not in a menu until the frame inserts it (530, 531)
};

struct CommandSpec {
  int id;
  // Menu path with "/" between levels: "&File", "&File/Page Set&up".
  const char* menu;
  // The item text with its mnemonic; the menu adds the first key after a tab.
  const char* text;
  // Keys in QKeySequence's portable form separated by ";"; the first one is shown in the menu.
  const char* keys;
  unsigned flags;
  // Help context of the item (the old help file's numbers: the command id).
  int help_context;
};

// Every command in menu order.
std::span<const CommandSpec> command_specs();
const CommandSpec* find_command(int id);

// Offered each command first when it is the active MDI child; true when it took the command.
class CommandTarget {
 public:
  virtual ~CommandTarget() = default;
  virtual bool handle_command(int id) = 0;
};

class CommandTable : public QObject {
  Q_OBJECT
 public:
  using Handler = std::function<void()>;

  // `owner` is the frame: the actions' shortcuts work anywhere inside it.
  explicit CommandTable(QWidget* owner);

  // Binds (or rebinds) the handler of a command.
  void bind(int id, Handler handler);
  bool bound(int id) const;
  // The menu action of a command; nullptr for an id not in the table.
  QAction* action(int id) const;
  // Runs a command as the menu does: the active target, then the handler, else the box.
  void run(int id);
  // The menu bar from the table.
  void build_menus(QMenuBar* bar);
  QMenu* menu(const QString& path) const;

  // Asked first for every command (the frame offers it to the active child).
  std::function<bool(int)> route;
  // The help context of the item last highlighted.
  int help_context() const { return help_context_; }

 private:
  QWidget* owner_;
  std::map<int, QAction*> actions_;
  std::map<int, Handler> handlers_;
  std::map<QString, QMenu*> menus_;
  int help_context_ = 0;
};

// The menu text without "&" and the tab part, for boxes.
QString plain_text(const char* text);

}  // namespace velmo::shell::ui
