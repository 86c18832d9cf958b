// The command table and the menus, keys and answers made from it.
#include "app/shell/ui/command_table.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QWidget>

#include <vector>

#include "platform/message_sink.h"

namespace velmo::shell::ui {
namespace {

// Turns one static table of rows into the actions, shortcuts, menus and help contexts of the
// frame. The CommandTable constructor makes one QAction for each row, and build_menus later places
// those actions in menus it creates on the way. Triggering an action ends in run, which asks route
// first, then the bound handler, and otherwise shows a message box. Handlers are looked up by id
// at that moment, so bind may be called before or after the menus are built. The id is what links
// rows, actions and handlers, so it must be unique in the table.
constexpr const char* kFile = "&File";
// build_menus splits these paths at "/", so a menu title cannot contain a slash itself. The
// mnemonics are part of the lookup key: menu("&File/Page Set&up") finds the submenu, "File/Page
// Setup" does not.
constexpr const char* kPageSetup = "&File/Page Set&up";
constexpr const char* kPrintSetup = "&File/P&rint Setup";
constexpr const char* kEdit = "&Edit";
constexpr const char* kData = "&Data";
constexpr const char* kChart = "&Chart";
constexpr const char* kNatal = "&Chart/&Natal";
constexpr const char* kOptions = "&Options";
constexpr const char* kChartOptions = "&Options/Chart &Options";
constexpr const char* kUtilities = "&Utilities";
constexpr const char* kReindex = "&Utilities/Re&Index Databases";
constexpr const char* kPopups = "&Utilities/Make &Popups";
constexpr const char* kMerge = "&Utilities/&Merge Databases";
constexpr const char* kWindow = "&Window";
constexpr const char* kHelp = "&Help";
// Every row with this empty path also carries kKeyOnly, which makes build_menus skip it. Without
// that flag the empty path would still split into one empty part and create a menu without a
// title.
constexpr const char* kNoMenu = "";

// Keys: the old accelerator table first, then the keys Linux users expect where it leaves them
// free. Ctrl+O belongs to 302 and Ctrl+X to 307, so Open and Cut get no Ctrl key of their own.
const CommandSpec kCommands[] = {
    {kCmdOpen, kFile, "&Open", "", 0, kCmdOpen},
    {kCmdSave, kFile, "&Save", "Ctrl+S", 0, kCmdSave},
    {kCmdSaveAs, kFile, "Save &As...", "Ctrl+Shift+S", 0, kCmdSaveAs},
    {kCmdExport, kFile, "E&xport...", "", kSeparatorBefore, kCmdExport},
    {kCmdView, kFile, "&View...\tEnter", "", 0, kCmdView},
    {kCmdKill, kFile, "&Kill...", "", 0, kCmdKill},
    {kCmdPrint, kFile, "&Print...", "Ctrl+P", 0, kCmdPrint},
    {kCmdPageSetupGraphics, kPageSetup, "&Graphics...", "", kSeparatorBefore,
     kCmdPageSetupGraphics},
    {kCmdPageSetupText, kPageSetup, "&Text...", "", 0, kCmdPageSetupText},
    {kCmdPrintSetupGraphics, kPrintSetup, "&Graphics...", "", 0, kCmdPrintSetupGraphics},
    {kCmdPrintSetupText, kPrintSetup, "&Text...", "", 0, kCmdPrintSetupText},
    {kCmdExit, kFile, "E&xit", "Ctrl+Q", kSeparatorBefore, kCmdExit},
    {kCmdEditKey, kNoMenu, "Edit", "Ctrl+E", kKeyOnly, kCmdEditKey},

    {kCmdUndo, kEdit, "&Undo", "Ctrl+Z;Alt+Backspace", 0, kCmdUndo},
    {kCmdRedo, kEdit, "&Redo", "Ctrl+Shift+Z;Ctrl+Y", 0, kCmdRedo},
    {kCmdCut, kEdit, "Cu&t", "Shift+Del", kSeparatorBefore, kCmdCut},
    {kCmdCopy, kEdit, "&Copy", "Ctrl+C;Ctrl+Ins", 0, kCmdCopy},
    {kCmdPaste, kEdit, "&Paste", "Ctrl+V;Shift+Ins", 0, kCmdPaste},
    {kCmdDelete, kEdit, "&Delete", "Del", 0, kCmdDelete},
    {kCmdFind, kNoMenu, "Find", "Ctrl+F", kKeyOnly, kCmdFind},
    {kCmdFindNext, kNoMenu, "Find Next", "Ctrl+N", kKeyOnly, kCmdFindNext},

    {kCmdBirthInfo, kData, "&Birth Info...", "Ctrl+B", 0, kCmdBirthInfo},
    {kCmdCompatInfo, kData, "&Compatibility Info...", "Ctrl+O", 0, kCmdCompatInfo},
    {kCmdTransitInfo, kData, "&Transits Info...", "", 0, kCmdTransitInfo},
    {kCmdTransitData, kData, "Transits &Data...", "", 0, kCmdTransitData},
    {kCmdBirthRect, kData, "Birth &Rectification...", "Ctrl+R", kSeparatorBefore, kCmdBirthRect},
    {kCmdCompatRect, kData, "Compatibility Rectification...", "Ctrl+X", 0, kCmdCompatRect},

    {kCmdNatalDefault, kNatal, "&Default Chart...", "", 0, kCmdNatalDefault},
    {kCmdNatalSigns, kNatal, "Birth &Signs Only", "", 0, kCmdNatalSigns},
    {kCmdNatalSignsHouses, kNatal, "Birth Signs && &Houses", "", 0, kCmdNatalSignsHouses},
    {kCmdNatalSignsHousesAspects, kNatal, "Birth Signs, Houses, && &Aspects...", "", 0,
     kCmdNatalSignsHousesAspects},
    {kCmdNatalComplete, kNatal, "&Complete Chart...", "", 0, kCmdNatalComplete},
    {kCmdCompileCompat, kChart, "&Compatibility...", "", 0, kCmdCompileCompat},
    {kCmdCompileTransits, kChart, "&Transits...", "", 0, kCmdCompileTransits},

    {kCmdDirectories, kOptions, "&Setup...", "", 0, kCmdDirectories},
    {kCmdConversionOptions, kOptions, "Text &File Conversion...", "", 0, kCmdConversionOptions},
    {kCmdGraphicsOptions, kOptions, "&Graphics Options...", "", 0, kCmdGraphicsOptions},
    {kCmdViewerSetup, kOptions, "&Viewer Setup...", "", 0, kCmdViewerSetup},
    {kCmdNatalOptions, kChartOptions, "&Natal/Birth Options", "", kSeparatorBefore,
     kCmdNatalOptions},
    {kCmdCompatOptions, kChartOptions, "&Compatibility Options", "", 0, kCmdCompatOptions},
    {kCmdTransitOptions, kChartOptions, "&Transits Options", "", 0, kCmdTransitOptions},
    {kCmdProgressionOptions, kChartOptions, "&Progressions Options", "", 0, kCmdProgressionOptions},
    {kCmdCompositeOptions, kChartOptions, "C&omposite Options", "", 0, kCmdCompositeOptions},
    {kCmdRelocationOptions, kChartOptions, "&Relocation Options", "", 0, kCmdRelocationOptions},
    {kCmdNumericOptions, kChartOptions, "Natal N&umeric Options", "", 0, kCmdNumericOptions},
    {kCmdAllChecked, kOptions, "Print/Convert &All Checked", "", kSeparatorBefore | kCheckable,
     kCmdAllChecked},

    {kCmdReadFileIntoData, kUtilities, "&Read File Into Data", "", 0, kCmdReadFileIntoData},
    {kCmdReindexBirth, kReindex, "&Birth Database", "", kSeparatorBefore, kCmdReindexBirth},
    {kCmdReindexLocation, kReindex, "&Location Database", "", 0, kCmdReindexLocation},
    {kCmdReindexAll, kReindex, "&All Databases", "", 0, kCmdReindexAll},
    {kCmdPopupBirth, kPopups, "&Birth Popup", "", 0, kCmdPopupBirth},
    {kCmdPopupLocation, kPopups, "&Location Popup", "", 0, kCmdPopupLocation},
    {kCmdPopupAll, kPopups, "&All Popups", "", 0, kCmdPopupAll},
    {kCmdMergeBirth, kMerge, "&Birth Popup...", "", 0, kCmdMergeBirth},
    {kCmdMergeLocation, kMerge, "&Location Popup...", "", 0, kCmdMergeLocation},
    {kCmdRebuildList, kUtilities, "Rebuild &File List", "", kSeparatorBefore, kCmdRebuildList},
    {kCmdClearSelection, kUtilities, "&Clear File List Selection", "", 0, kCmdClearSelection},
    {kCmdEditEntry, kUtilities, "&Edit File List Entry...", "", 0, kCmdEditEntry},
    {kCmdSortList, kUtilities, "&Sort File List", "", 0, kCmdSortList},

    {kCmdArrange, kWindow, "&Arrange", "", 0, kCmdArrange},
    {kCmdCascade, kWindow, "&Cascade", "Shift+F5", 0, kCmdCascade},
    {kCmdTile, kWindow, "T&ile", "Shift+F4", 0, kCmdTile},
    {kCmdReopenText, kWindow, "T&ext Reports", "", kSeparatorBefore | kHiddenItem, kCmdReopenText},
    {kCmdReopenGraphic, kWindow, "&Graphic Files", "", kHiddenItem, kCmdReopenGraphic},

    {kCmdHelpContents, kHelp, "&Contents", "F1", 0, kCmdHelpContents},
    {kCmdHelpSearch, kHelp, "&Search For Help On...", "", 0, kCmdHelpSearch},
    {kCmdHelpOnHelp, kHelp, "&How to Use Help", "", 0, kCmdHelpOnHelp},
    {kCmdAstrologyHelp, kHelp, "&Astrology Help", "", 0, kCmdAstrologyHelp},
    {kCmdAbout, kHelp, "A&bout VELMO", "", kSeparatorBefore, kCmdAbout},

    // The graphics viewer's zoom keys; its own menu shows them.
    {kCmdZoomIn, kNoMenu, "Zoom In", "Num++", kKeyOnly, kCmdZoomIn},
    {kCmdZoomOut, kNoMenu, "Zoom Out", "Num+-", kKeyOnly, kCmdZoomOut},
    {kCmdFitWindow, kNoMenu, "Fit Window", "Num+*", kKeyOnly, kCmdFitWindow},
};

}  // namespace

std::span<const CommandSpec> command_specs() {
  return kCommands;
}

// Returns nullptr for an id that has no row, such as kCmdHelpButton, so callers must test the
// result.
const CommandSpec* find_command(int id) {
  for (const CommandSpec& c : kCommands)
    if (c.id == id) return &c;
  return nullptr;
}

QString plain_text(const char* text) {
  QString s = QString::fromUtf8(text);
  // The tab part goes first so that the dots end the string and can be chopped: "&View...\tEnter"
  // becomes "&View..." and finally "View".
  const qsizetype tab = s.indexOf('\t');
  if (tab >= 0) s.truncate(tab);
  // A doubled ampersand stands for a literal one, so it is parked as character 1 while the single
  // mnemonic marks are removed, then restored. "Birth Signs && &Houses" thus gives "Birth Signs &
  // Houses".
  s.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  s.remove('&');
  s.replace(QChar(1), QChar('&'));
  while (s.endsWith('.')) s.chop(1);
  return s.trimmed();
}

CommandTable::CommandTable(QWidget* owner) : QObject(owner), owner_(owner) {
  for (const CommandSpec& c : kCommands) {
    auto* a = new QAction(QString::fromUtf8(c.text), owner);
    QList<QKeySequence> keys;
    // "Ctrl+Z;Alt+Backspace" yields two shortcuts for one action. Skipping empty parts leaves the
    // list empty for rows with "", so they get no shortcut at all.
    for (const QString& k : QString::fromUtf8(c.keys).split(';', Qt::SkipEmptyParts))
      keys.push_back(QKeySequence::fromString(k, QKeySequence::PortableText));
    a->setShortcuts(keys);
    a->setShortcutContext(Qt::WindowShortcut);
    a->setCheckable((c.flags & kCheckable) != 0);
    // The hover handler in build_menus reads this id back to find the help context.
    a->setData(c.id);
    const int id = c.id;
    // Captures the id by value and goes through run, so a handler bound or replaced after
    // construction is the one that gets called.
    connect(a, &QAction::triggered, this, [this, id] { run(id); });
    connect(a, &QAction::hovered, this, [this, id] {
      if (const CommandSpec* s = find_command(id)) help_context_ = s->help_context;
    });
    // Keys without an item, and the hidden items' keys, still work inside the frame.
    if (c.flags & (kKeyOnly | kHiddenItem)) owner->addAction(a);
    // A second row with the same id would replace the action here, while find_command would still
    // return the first row.
    actions_[c.id] = a;
  }
}

void CommandTable::bind(int id, Handler handler) {
  // Replaces an earlier handler for the id. Passing an empty function unbinds the command, since
  // bound and run both test the function and not just the map entry.
  handlers_[id] = std::move(handler);
}

// Looks at handlers only: a command that route would take still counts as unbound.
bool CommandTable::bound(int id) const {
  auto it = handlers_.find(id);
  return it != handlers_.end() && it->second;
}

QAction* CommandTable::action(int id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

void CommandTable::run(int id) {
  // When route returns true the command is finished and the bound handler does not run. An unset
  // route is skipped.
  if (route && route(id)) return;
  auto it = handlers_.find(id);
  if (it != handlers_.end() && it->second) {
    it->second();
    return;
  }
  const CommandSpec* c = find_command(id);
  // An id without a row is named by its number, so running 150 with no route or handler for it
  // puts "150" in the message.
  const QString name = c ? plain_text(c->text) : QString::number(id);
  // The temporary from toUtf8 lives until the call returns, which keeps the pointer passed for %s
  // valid.
  platform::alert_box("VELMO", "\"%s\" is not available yet in this version of VELMO.",
                      name.toUtf8().constData());
}

QMenu* CommandTable::menu(const QString& path) const {
  auto it = menus_.find(path);
  return it == menus_.end() ? nullptr : it->second;
}

// Walks the rows in table order, so the position of a menu or submenu is set by the first row that
// names it. Call it once per table: a second run would find the existing menus and add the
// separators and hover connections again.
void CommandTable::build_menus(QMenuBar* bar) {
  std::vector<QString> order;
  for (const CommandSpec& c : kCommands) {
    if (c.flags & kKeyOnly) continue;
    const QString path = QString::fromUtf8(c.menu);
    const QStringList parts = path.split('/');
    QString prefix;
    QMenu* parent = nullptr;
    for (const QString& part : parts) {
      // For "&File/Page Set&up" the prefix is "&File" in the first round and the whole path in the
      // second, so each level has its own key in menus_.
      prefix = prefix.isEmpty() ? part : prefix + '/' + part;
      // Rows that share a prefix get the same menu, and a new one is made only when the lookup
      // fails.
      QMenu* m = menu(prefix);
      if (!m) {
        m = parent ? parent->addMenu(part) : bar->addMenu(part);
        m->setObjectName(prefix);
        menus_[prefix] = m;
        // A submenu placed after a separator-flagged first item gets the line above it.
        if (parent && (c.flags & kSeparatorBefore) && parts.last() == part) {
          // Runs only when the submenu is first created, so later rows of it cannot draw the line
          // twice. For kCmdPageSetupGraphics the line lands in the File menu, above Page Setup.
          parent->insertSeparator(m->menuAction());
        }
      }
      parent = m;
    }
    // Not null, because the constructor made an action for each row.
    QAction* a = action(c.id);
    // A flagged row that opens a submenu has already had its line drawn in the menu above, so none
    // is added inside the still empty submenu.
    const bool submenu_start = parent->actions().isEmpty() && parts.size() > 1;
    if ((c.flags & kSeparatorBefore) && !submenu_start && !parent->actions().isEmpty())
      parent->addSeparator();
    // Comes after the separator step, so kCmdReopenText leaves its separator in the Window menu
    // although the item itself is not added.
    if (c.flags & kHiddenItem) continue;  // the frame inserts it when its window closes
    parent->addAction(a);
  }
  for (auto& [path, m] : menus_) {
    // Connected to the menu and not to single items, so actions inserted into it later also update
    // the help context when highlighted.
    connect(m, &QMenu::hovered, this, [this](QAction* a) {
      bool ok = false;
      // Separators and submenu titles carry no id, so the conversion fails for them and the
      // previous help context stays.
      const int id = a->data().toInt(&ok);
      if (ok)
        if (const CommandSpec* s = find_command(id)) help_context_ = s->help_context;
    });
  }
}

}  // namespace velmo::shell::ui
