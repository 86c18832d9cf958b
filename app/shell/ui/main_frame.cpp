// The main window and the commands it carries out itself.
#include "app/shell/ui/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include <cerrno>

#include "app/files/file_errors.h"
#include "app/files/ui/chart_file_dialogs.h"
#include "app/files/ui/file_list_model.h"
#include "app/files/ui/file_list_window.h"
#include "app/files/chart_file.h"
#include "app/reports/text_library.h"
#include "platform/directories.h"
#include "app/shell/startup.h"
#include "app/shell/ui/about_box.h"
#include "app/shell/ui/app_icon.h"
#include "app/shell/ui/directory_dialog.h"
#include "app/shell/ui/progress_box.h"
#include "app/shell/ui/subsystem_commands.h"
#include "platform/ini_file.h"
#include "platform/message_sink.h"
#include "platform/paths.h"

namespace velmo::shell::ui {

using files::FILE_LIST_ENTRY;
using files::ui::FileListWindow;

namespace {

// Runs the main window: it owns the child window area, the file list model and the command table,
// and carries out the commands that work on the file list, the session and the settings. A command
// reaches its handler through the table; list commands first find the active list window, change
// the shared list and then call notify() so that the windows follow. Viewing, printing and
// converting go through the hooks in file_actions_, and an empty hook gives a message. This
// pointer names the frame constructed last and is cleared by that frame's destructor.
MainFrame* g_frame = nullptr;

void select_first() {
  platform::alert_box_ext("Error!", platform::kBoxOk | platform::kIconExclamation,
                          "Select Files From File List First!");
}

}  // namespace

MainFrame* main_frame() {
  return g_frame;
}

MainFrame::MainFrame(QWidget* parent) : QMainWindow(parent) {
  g_frame = this;
  setObjectName(QStringLiteral("VELMO"));
  setWindowTitle(QStringLiteral("VELMO"));
  setWindowIcon(app_icon());
  mdi_ = new QMdiArea(this);
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setBackground(QColor(0x5a, 0x6b, 0x7d));
  setCentralWidget(mdi_);
  model_ = new files::ui::FileListModel(this);
  dialogs_ = std::make_unique<files::ui::QtChartFileDialogs>(this);
  commands_ = new CommandTable(this);
  commands_->build_menus(menuBar());
  // Offers a command to the active child window if its widget is a CommandTarget. False means that
  // no child took it, either because there is none or because it declined.
  commands_->route = [this](int id) {
    QMdiSubWindow* w = mdi_->currentSubWindow();
    if (!w) return false;
    auto* target = dynamic_cast<CommandTarget*>(w->widget());
    return target && target->handle_command(id);
  };
  commands_->action(kCmdAllChecked)->setChecked(all_checked_);
  bind_frame_commands();
  files::ui::QtChartFileDialogs::help() = [this](int context) { show_help(context); };
  // Installed on the application and not on the frame, so F1 is also seen while a menu or a modal
  // dialog has the keyboard.
  qApp->installEventFilter(this);
  bind_subsystem_commands(*this);
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { update_window_menu(); });
  statusBar()->showMessage(tr("Ready"));
  // A comfortable size that still fits a small or highly scaled screen.
  QSize size(1100, 760);
  // At most nine tenths of the free screen area: with 1024 x 768 available, the 1100 x 760 window
  // shrinks to 922 x 691.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableGeometry().size() * 0.9);
  resize(size);
}

MainFrame::~MainFrame() {
  qApp->removeEventFilter(this);
  // The hook is shared by all file dialogs and captured this frame, so it must not outlive it. A
  // newer frame's hook is left in place.
  if (g_frame == this) files::ui::QtChartFileDialogs::help() = nullptr;
  closing_ = true;  // the children go after this body: their windows are not "closed" by the user
  // Nothing of the children may call back into the frame once this body has run.
  mdi_->disconnect(this);
  for (QMdiSubWindow* w : mdi_->subWindowList()) w->disconnect(this);
  // Deleted here and not left to QMainWindow, so the list windows go while the model they refer to
  // and the frame's other members still exist.
  delete mdi_;
  if (g_frame == this) g_frame = nullptr;
}

files::ChartFileDialogs& MainFrame::file_dialogs() {
  return *dialogs_;
}

void MainFrame::bind_frame_commands() {
  CommandTable& c = *commands_;
  c.bind(kCmdOpen, [this] { open_session(); });
  // Save asks for a name just as Save As does; the dialog starts from the last file used.
  c.bind(kCmdSave, [this] { save_session_as(); });
  c.bind(kCmdSaveAs, [this] { save_session_as(); });
  c.bind(kCmdExport, [this] { export_entries(); });
  c.bind(kCmdView, [this] {
    if (FileListWindow* l = list_for_command()) {
      const int slot = l->checked_current_slot();
      if (slot >= 0) view_entry(slot);
    }
  });
  c.bind(kCmdKill, [this] { kill_entries(); });
  c.bind(kCmdPrint, [this] { print_entries(); });
  c.bind(kCmdExit, [this] { close(); });
  // Makes a handler from a list window method. The window is looked up when the command runs, not
  // when it is bound, so the command acts on whichever list is active then.
  auto edit = [this](void (FileListWindow::*op)()) {
    return [this, op] {
      if (FileListWindow* l = list_for_command()) (l->*op)();
    };
  };
  c.bind(kCmdUndo, edit(&FileListWindow::undo));
  c.bind(kCmdRedo, edit(&FileListWindow::redo));
  c.bind(kCmdCut, edit(&FileListWindow::cut));
  c.bind(kCmdCopy, edit(&FileListWindow::copy));
  c.bind(kCmdPaste, edit(&FileListWindow::paste));
  c.bind(kCmdDelete, edit(&FileListWindow::remove));
  c.bind(kCmdArrange, [this] { arrange_icons(); });
  c.bind(kCmdCascade, [this] { mdi_->cascadeSubWindows(); });
  c.bind(kCmdTile, [this] { mdi_->tileSubWindows(); });
  c.bind(kCmdReopenText, [this] { reopen_list(files::kKindReports); });
  c.bind(kCmdReopenGraphic, [this] { reopen_list(files::kKindGraphics); });
  c.bind(kCmdDirectories, [this] { directory_setup(); });
  c.bind(kCmdAllChecked, [this] { set_all_checked(!all_checked_); });
  c.bind(kCmdReadFileIntoData, [this] { read_file_into_data(); });
  c.bind(kCmdRebuildList, [this] { rebuild_list(); });
  c.bind(kCmdClearSelection, [this] { clear_selection(); });
  c.bind(kCmdEditEntry, [this] { edit_entry(); });
  c.bind(kCmdSortList, [this] { sort_list(); });
  c.bind(kCmdAbout, [this] { show_about_box(this); });
}

void MainFrame::show_help(int context) {
  if (help) return help(context);
  not_available("Help");
}

bool MainFrame::eventFilter(QObject* watched, QEvent* event) {
  // Only F1 without modifiers is of interest; every other event goes on unchanged.
  if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1 ||
      static_cast<QKeyEvent*>(event)->modifiers() != Qt::NoModifier)
    return QMainWindow::eventFilter(watched, event);
  if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
    // Help on the item the user is pointing at.
    menu->close();
    // Closing a submenu can leave the menu it came from open, so that one is closed as well.
    if (QMenu* bar_menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
      bar_menu->close();
    // Read now and passed by value, because help opens later and the context may have changed by
    // then.
    const int context = commands_->help_context();
    // Waits for the event loop, so the help window opens after the menus have finished with this
    // key press.
    QTimer::singleShot(0, this, [this, context] { show_help(context); });
    return true;
  }
  if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
    // F1 in a modal dialog acts as its Help button. A dialog without one gets the key press as
    // usual.
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>()) {
      if (QPushButton* b = box->button(QDialogButtonBox::Help)) {
        b->click();
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainFrame::arrange_icons() {
  // Minimised windows are lined up along the bottom, left to right; the others stay put.
  int x = 0;
  // Rows count upwards from the bottom edge.
  int row = 0;
  const QSize area = mdi_->viewport()->size();
  for (QMdiSubWindow* w : mdi_->subWindowList(QMdiArea::CreationOrder)) {
    if (!w->isMinimized()) continue;
    const QSize s = w->size();
    // In an area 500 wide, windows of 160 stand at 0, 160 and 320; the fourth would end at 640, so
    // it starts the next row up. The test for x > 0 keeps a window wider than the area from
    // leaving an empty row.
    if (x > 0 && x + s.width() > area.width()) {
      x = 0;
      ++row;
    }
    w->move(x, area.height() - (row + 1) * s.height());
    x += s.width();
  }
}

void MainFrame::set_all_checked(bool on) {
  all_checked_ = on;
  // The flag decides and the menu's check mark follows it, whatever the click itself did to the
  // mark.
  commands_->action(kCmdAllChecked)->setChecked(on);
}

void MainFrame::not_available(const char* what) {
  platform::alert_box("VELMO", "%s is not available yet in this version of VELMO.", what);
}

QMdiSubWindow* MainFrame::add_child(QWidget* child, const QString& caption, bool maximised) {
  QMdiSubWindow* w = mdi_->addSubWindow(child);
  // Closing deletes the window together with its child, so a pointer kept elsewhere must notice
  // the deletion, as the two list window pointers do.
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->setWindowTitle(caption);
  // A child without an icon of its own shows the frame's.
  w->setWindowIcon(child->windowIcon().isNull() ? windowIcon() : child->windowIcon());
  if (maximised)
    w->showMaximized();
  else
    w->show();
  child->setFocus();
  return w;
}

std::unique_ptr<ProgressBox> MainFrame::open_progress(std::string_view first_message) {
  return std::make_unique<ProgressBox>(this, first_message);
}

void MainFrame::open_file_list() {
  files::CHART_FILE_LIST& list = model_->list();
  // The folders must be set before load(), which reads the list from them.
  list.set_directories(platform::directories().user, platform::directories().temp);
  list.load();
  open_list_window(files::kKindGraphics);
  open_list_window(files::kKindReports);
  // The graphic list to the left, the reports to the right, until the user arranges them.
  if (!graphic_window_->isMaximized() && !text_window_->isMaximized()) mdi_->tileSubWindows();
  mdi_->setActiveSubWindow(text_window_);
}

void MainFrame::open_list_window(int kind) {
  auto* list = new FileListWindow(*model_, kind);
  list->setWindowIcon(list_icon(kind));
  // The list window only names a slot; view_entry() finds the file and picks the viewer.
  connect(list, &FileListWindow::view_requested, this, [this](int slot) { view_entry(slot); });
  const platform::IniFile settings(platform::settings_file_path());
  const bool maximised = settings.get_int("Windows", "ListMax", 0) != 0;
  QMdiSubWindow* w = add_child(list, FileListWindow::caption_of(kind), maximised);
  w->resize(520, 420);
  (kind == files::kKindGraphics ? graphic_window_ : text_window_) = w;
  // Deletion of the window, however it came about, clears its pointer and brings its reopen
  // command back into the menu.
  connect(w, &QObject::destroyed, this, [this, kind] { list_window_closed(kind); });
  update_window_menu();
}

void MainFrame::list_window_closed(int kind) {
  // While the frame itself is going down, the menu and the pointers need no update.
  if (closing_) return;
  (kind == files::kKindGraphics ? graphic_window_ : text_window_) = nullptr;
  update_window_menu();
}

void MainFrame::reopen_list(int kind) {
  // One window per kind: a list that is still open is left alone.
  if ((kind == files::kKindGraphics ? graphic_window_ : text_window_)) return;
  open_list_window(kind);
}

void MainFrame::update_window_menu() {
  QMenu* window = commands_->menu(QStringLiteral("&Window"));
  if (!window) return;
  const struct {
    int id;
    bool closed;
  } items[] = {{kCmdReopenText, text_window_.isNull()},
               {kCmdReopenGraphic, graphic_window_.isNull()}};
  for (const auto& item : items) {
    QAction* a = commands_->action(item.id);
    // The reopen commands stand in the menu only while their window is closed. Checking first lets
    // this run on every window activation without adding or removing an action twice.
    const bool present = window->actions().contains(a);
    if (item.closed && !present) window->addAction(a);
    if (!item.closed && present) window->removeAction(a);
  }
}

FileListWindow* MainFrame::graphic_list() const {
  return graphic_window_ ? qobject_cast<FileListWindow*>(graphic_window_->widget()) : nullptr;
}

FileListWindow* MainFrame::text_list() const {
  return text_window_ ? qobject_cast<FileListWindow*>(text_window_->widget()) : nullptr;
}

FileListWindow* MainFrame::active_list() const {
  QMdiSubWindow* w = mdi_->currentSubWindow();
  return w ? qobject_cast<FileListWindow*>(w->widget()) : nullptr;
}

FileListWindow* MainFrame::list_for_command() {
  // Tells the user to choose a list when none is active. Callers only have to stop on null.
  FileListWindow* l = active_list();
  if (!l) select_first();
  return l;
}

bool MainFrame::checked_mode(int kind) {
  // Commands work on all checked entries only if the option is on and at least one entry of this
  // kind is checked; otherwise they fall back to the single entry.
  return all_checked_ && model_->list().count_checked(kind) > 0;
}

void MainFrame::view_entry(int slot) {
  const FILE_LIST_ENTRY* e = model_->list().entry(slot);
  if (!e) return;
  // A copy, because the viewer may change the list while it runs, and the pointer into the list
  // would then no longer hold.
  const FILE_LIST_ENTRY entry = *e;
  view_file(model_->list().chart_path(entry), files::is_graphic_type(entry.chart_type), &entry);
}

void MainFrame::view_file(const std::string& path, bool graphic, const FILE_LIST_ENTRY* entry) {
  // The entry is null for a file named on the command line. When given, it points to a local copy
  // of the caller, so an action must not keep the pointer after it returns.
  FileActions::Action& a = graphic ? file_actions_.view_graphic : file_actions_.view_text;
  if (!a) return not_available(graphic ? "The graphics viewer" : "The text report viewer");
  a(path, entry);
}

void MainFrame::kill_entries() {
  FileListWindow* l = list_for_command();
  if (!l) return;
  const bool checked = checked_mode(l->kind());
  // With no checked set to work on, a negative slot means there is no entry to delete, and the
  // command ends before any question.
  if (!checked && l->checked_current_slot() < 0) return;
  model_->list().kill(*dialogs_, l->kind(), checked, l->current_slot());
  model_->notify();
}

void MainFrame::print_entries() {
  FileListWindow* l = list_for_command();
  if (!l) return;
  files::CHART_FILE_LIST& list = model_->list();
  auto print = [&](const FILE_LIST_ENTRY& e) {
    const bool graphic = files::is_graphic_type(e.chart_type);
    FileActions::Action& a = graphic ? file_actions_.print_graphic : file_actions_.print_text;
    if (!a) {
      not_available(graphic ? "Printing graphic files" : "Printing text reports");
      return false;
    }
    a(list.chart_path(e), &e);
    return true;
  };
  if (checked_mode(l->kind())) {
    // The entries are copied before the first one is printed, so a print action that changes the
    // list cannot disturb the loop.
    std::vector<FILE_LIST_ENTRY> entries;
    for (int slot : list.collect_checked(l->kind(), list.count_checked(l->kind())))
      if (const FILE_LIST_ENTRY* e = list.entry(slot)) entries.push_back(*e);
    for (const FILE_LIST_ENTRY& e : entries) {
      // From the report list graphic files are passed over; from the graphic list they are
      // printed.
      if (files::is_graphic_type(e.chart_type) && l->kind() == files::kKindReports) continue;
      // Stops at the first missing print action, so its message does not appear again for each
      // remaining entry.
      if (!print(e)) break;
    }
    return;
  }
  const int slot = l->checked_current_slot();
  if (slot < 0) return;
  const FILE_LIST_ENTRY e = *list.entry(slot);
  print(e);
}

void MainFrame::export_entries() {
  FileListWindow* l = list_for_command();
  if (!l) return;
  files::CHART_FILE_LIST& list = model_->list();
  auto convert = [&](const FILE_LIST_ENTRY& e) {
    if (!file_actions_.convert_text) {
      not_available("Text file conversion");
      return false;
    }
    file_actions_.convert_text(list.chart_path(e), &e);
    return true;
  };
  // The graphic list never converts its checked entries as a set; it goes on to the single entry,
  // which has to be a report.
  if (l->kind() != files::kKindGraphics && checked_mode(l->kind())) {
    std::vector<FILE_LIST_ENTRY> entries;
    for (int slot : list.collect_checked(l->kind(), list.count_checked(l->kind())))
      if (const FILE_LIST_ENTRY* e = list.entry(slot)) entries.push_back(*e);
    // Entries that are not reports are skipped silently here, whereas a single one chosen below
    // gets a message.
    for (const FILE_LIST_ENTRY& e : entries)
      if (files::is_report_type(e.chart_type) && !convert(e)) break;
    return;
  }
  const int slot = l->checked_current_slot();
  if (slot < 0) return;
  const FILE_LIST_ENTRY e = *list.entry(slot);
  if (!files::is_report_type(e.chart_type)) {
    platform::alert_box_ext("Error!", platform::kBoxOk | platform::kIconExclamation,
                            "Only On Text Files!");
    return;
  }
  convert(e);
}

void MainFrame::read_file_into_data() {
  FileListWindow* l = list_for_command();
  if (!l) return;
  const int slot = l->checked_current_slot();
  if (slot < 0) return;
  read_slot_into_data(slot);
}

bool MainFrame::read_slot_into_data(int slot) {
  SessionData& s = session();
  // Works on copies of the session's blocks. If reading fails, the session is unchanged; if it
  // succeeds, all blocks are copied back, and one the file did not fill returns with the value it
  // had. The transit data pass through their encoded form in both directions.
  files::SessionBlocks blocks;
  blocks.first = s.persons[0];
  blocks.second = s.persons[1];
  blocks.event = s.persons[2];
  blocks.block130 = s.location;
  blocks.block20 = s.block20;
  blocks.transit = chart::encode_trans_data(s.transit);
  blocks.first_rect = s.rect[0];
  blocks.second_rect = s.rect[1];
  blocks.third_rect = s.rect[2];
  blocks.block36 = s.block36;
  if (!model_->list().read_file_into_data(slot, blocks)) return false;
  // The order is fixed: person 0 is the first, 1 the second and 2 the event, as they were taken
  // out above.
  s.persons = {blocks.first, blocks.second, blocks.event};
  s.location = blocks.block130;
  s.block20 = blocks.block20;
  chart::decode_trans_data(blocks.transit, s.transit);
  s.rect = {blocks.first_rect, blocks.second_rect, blocks.third_rect};
  s.block36 = blocks.block36;
  statusBar()->showMessage(tr("The birth data of the chart file are now the session's."), 5000);
  return true;
}

void MainFrame::edit_entry() {
  FileListWindow* l = list_for_command();
  if (!l) return;
  const int slot = l->checked_current_slot();
  if (slot < 0) return;
  model_->list().edit(*dialogs_, slot);
  model_->notify();
}

void MainFrame::rebuild_list() {
  {
    // The inner block closes the progress box before notify() refreshes the list windows.
    auto box = open_progress("Rebuilding File List...");
    model_->list().rebuild_command(*box);
  }
  model_->notify();
}

void MainFrame::sort_list() {
  model_->list().sort();
  model_->notify();
}

void MainFrame::clear_selection() {
  // No list needs to be active: with one, its own kind is cleared, and without one the checks of
  // all kinds are.
  FileListWindow* l = active_list();
  model_->list().clear_checked(l ? l->kind() : files::kKindAll);
  model_->notify();
}

void MainFrame::open_session() {
  const QString path =
      QFileDialog::getOpenFileName(this, QStringLiteral("Enter Name of File To Read Data From:"),
                                   QString::fromStdString(platform::directories().user),
                                   tr("Birth data files (*.DAT *.dat);;All files (*)"));
  if (path.isEmpty()) return;
  if (load_session_file(path.toStdString())) {
    // Remembered only after a successful load, so the next save does not start from a file that
    // could not be read.
    last_session_file_ = path;
    statusBar()->showMessage(tr("Birth data read from %1").arg(path), 5000);
  }
}

bool MainFrame::load_session_file(const std::string& path) {
  // A damaged file must not leave the session half replaced: it is read into a copy.
  SessionData loaded = session();
  // Cleared so that a later error report shows the cause of this load and not of some earlier
  // call.
  errno = 0;
  const int result = load_session(loaded, path, true);
  if (result == 0) {
    session() = loaded;
    return true;
  }
  if (result == -1) files::report_file_error(path);
  // A short file leaves errno 0, which the system error report would pass over in silence.
  else if (result != 99)
    files::report_damaged_file(path, "the file ends before its birth data do");
  return false;
}

void MainFrame::save_session_as() {
  QString start = last_session_file_.isEmpty()
                      ? QString::fromStdString(platform::join_path(platform::directories().user, "BIRTH.DAT"))
                      : last_session_file_;
  QString path =
      QFileDialog::getSaveFileName(this, QStringLiteral("Enter Name of File To Save Data To:"),
                                   start, tr("Birth data files (*.DAT *.dat);;All files (*)"));
  if (path.isEmpty()) return;
  // A name without an ending gets one: "CLIENT" becomes "CLIENT.DAT", while "CLIENT.OLD" stays as
  // typed.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".DAT");
  errno = 0;
  if (save_session(session(), path.toStdString()) != 0) {
    files::report_file_error(path.toStdString());
    return;
  }
  last_session_file_ = path;
  statusBar()->showMessage(tr("Birth data saved to %1").arg(path), 5000);
}

void MainFrame::directory_setup() {
  if (!run_directory_dialog(this)) return;
  // The list follows the User and chart folders.
  files::CHART_FILE_LIST& list = model_->list();
  // The old entries belong to the former folders, so they are dropped before the new folders are
  // set and read.
  list.free_list();
  list.set_directories(platform::directories().user, platform::directories().temp);
  list.load();
  model_->notify();
}

void MainFrame::process_arguments(const QStringList& arguments) {
  if (arguments.isEmpty()) return;
  const QString first = arguments.first();
  // A switch is exactly three characters, such as "-vt" or "/vt". A longer first argument that
  // begins with a slash, like "/home/a.dat", can therefore be a path.
  const bool switch_form = first.size() == 3 && (first[0] == '-' || first[0] == '/');
  // A single argument is taken as a file even if it does not exist, so that the user gets an error
  // for it. With several arguments the first must exist; otherwise they are joined and parsed as a
  // command.
  if (!switch_form && !first.startsWith('-') &&
      (arguments.size() == 1 || QFileInfo(first).exists())) {
    // A file alone: what the desktop's "open with" passes.
    const QFileInfo info(first);
    const QString suffix = info.suffix().toUpper();
    const std::string path = info.absoluteFilePath().toStdString();
    if (!info.exists()) {
      // exists() leaves no error code for the report, so it is set by hand.
      errno = ENOENT;
      files::report_file_error(path);
      return;
    }
    if (suffix == QLatin1String("DAT")) {
      // Read into a copy, so a failed load leaves the session as it was.
      SessionData loaded = session();
      const int result = load_session(loaded, path, true);
      if (result == 0)
        session() = loaded;
      else if (result != 99)
        files::report_damaged_file(path, "it is not a whole birth data file");
      return;
    }
    // The suffix was turned to upper case, so "chart.gra" is graphic too; any other ending is
    // shown as text.
    view_file(path, suffix == QLatin1String("GRA"), nullptr);
    return;
  }
  // "-vt FILE" and "/vt FILE" are one command; a slash inside the file name must not count.
  QString text = first;
  if (switch_form) text[0] = '-';
  for (qsizetype i = 1; i < arguments.size(); ++i) text += ' ' + arguments[i];
  // The parser gets the switch with the space that otherwise comes from joining: "/vt" alone
  // becomes "-vt ".
  if (switch_form && arguments.size() == 1) text += ' ';
  carry_out(parse_command_line(text.toStdString()));
}

void MainFrame::carry_out(const CommandLine& command) {
  files::CHART_FILE_LIST& list = model_->list();
  // "pt " and "ct " name a file of the list by its file name.
  auto listed = [&](const std::string& name) -> std::optional<FILE_LIST_ENTRY> {
    // Compares file names without regard to case and skips unused slots. The entry is returned as
    // a copy, so it stays valid if the action changes the list.
    for (const FILE_LIST_ENTRY& e : list.slots())
      if (e.used() && QString::fromStdString(e.file_name)
                              .compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0)
        return e;
    return std::nullopt;
  };
  // A relative name is resolved against the program's working directory.
  auto absolute = [](const std::string& f) {
    return QFileInfo(QString::fromStdString(f)).absoluteFilePath().toStdString();
  };
  switch (command.action) {
    case CommandAction::kNone:
    case CommandAction::kIgnored:
    case CommandAction::kIllegal:
      return;
    case CommandAction::kViewText:
      return view_file(absolute(command.file), false, nullptr);
    case CommandAction::kViewGraphic:
      return view_file(absolute(command.file), true, nullptr);
    case CommandAction::kPrintGraphic:
      if (!file_actions_.print_graphic) return not_available("Printing graphic files");
      return file_actions_.print_graphic(absolute(command.file), nullptr);
    case CommandAction::kPrintText:
    case CommandAction::kConvertText: {
      const bool print = command.action == CommandAction::kPrintText;
      FileActions::Action& a = print ? file_actions_.print_text : file_actions_.convert_text;
      if (!a) return not_available(print ? "Printing text reports" : "Text file conversion");
      // Unlike the view commands, these two need an entry of the list; a file that merely exists
      // on disk is refused with a message.
      auto e = listed(command.file);
      if (!e) {
        platform::alert_box_ext("Error!", platform::kBoxOk | platform::kIconExclamation,
                                "%s is not in the file list.", command.file.c_str());
        return;
      }
      return a(list.chart_path(*e), &*e);
    }
  }
}

void MainFrame::closeEvent(QCloseEvent* event) {
  errno = 0;
  const std::string history = platform::build_path(kHistoryFileName, platform::kDirUser);
  // The session is saved before the question about the list, so the history file is written even
  // if the user then decides to stay. A failed save is reported but does not keep the window open.
  if (save_session(session(), history) != 0) files::report_file_error(history);
  files::CHART_FILE_LIST& list = model_->list();
  list.slots();  // loaded, so that the count below is the list's
  // With nothing in the list there is nothing the question could keep or delete.
  if (list.used_count() > 0) {
    // The user may call off closing here. The windows are refreshed, as the list may have changed
    // by then, and closing_ is still false, so the frame carries on normally.
    if (!list.quit(*dialogs_)) {
      event->ignore();
      model_->notify();
      return;
    }
  } else {
    list.free_list();
  }
  // Set only once closing is certain; from here on list_window_closed() does nothing.
  closing_ = true;
  pump_messages();
  reports::text_libraries().release_all();
  event->accept();
}

void MainFrame::changeEvent(QEvent* event) {
  // Minimising is not recorded, so the last normal or maximised state is kept; nor are state
  // changes made before the window is visible.
  if (event->type() == QEvent::WindowStateChange && isVisible() && !isMinimized()) {
    platform::IniFile settings(platform::settings_file_path());
    settings.write_string("Windows", "MDIMax", isMaximized() ? "1" : "0");
  }
  QMainWindow::changeEvent(event);
}

}  // namespace velmo::shell::ui
