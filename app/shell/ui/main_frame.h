// The main window of velmow: a QMainWindow around a QMdiArea with the menu bar of the command
// table, the two chart file list windows and the File, Edit, Window and file list commands.
//
// Opening an MDI child from any window or command of the program:
//
//   auto* viewer = new TextViewer(...);                       // any QWidget
//   frame.add_child(viewer, QStringLiteral("View Text: ..."), maximised);
//
// The child is deleted when its window closes. A child that takes commands while it is active
// (File Print, Export, Read File Into Data in a viewer) also derives from CommandTarget.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/files/file_list_entry.h"
#include "app/shell/command_line.h"
#include "app/shell/ui/command_table.h"

class QMdiArea;
class QMdiSubWindow;

namespace velmo::files {
class ChartFileDialogs;
}
namespace velmo::files::ui {
class FileListModel;
class FileListWindow;
}  // namespace velmo::files::ui

namespace velmo::shell::ui {

class ProgressBox;

// What the frame does with a chart file: bound by the viewer, printing and conversion windows as
// they come; an unbound one answers that it is not available yet. `entry` is the file's list
// entry, or nullptr for a file named on the command line that the list does not hold.
struct FileActions {
  using Action = std::function<void(const std::string& path, const files::FILE_LIST_ENTRY* entry)>;
  Action view_text;
  Action view_graphic;
  Action print_text;
  Action print_graphic;
  Action convert_text;
};

class MainFrame : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainFrame(QWidget* parent = nullptr);
  ~MainFrame() override;

  CommandTable& commands() { return *commands_; }
  FileActions& file_actions() { return file_actions_; }
  files::ui::FileListModel& file_list() { return *model_; }
  files::ChartFileDialogs& file_dialogs();
  QMdiArea* mdi_area() const { return mdi_; }

  // Loads "NVLMFIL.LST" from the User directory and opens both list windows.
  void open_file_list();
  // Puts `child` into the MDI area as a window with `caption`; shown at once.
  QMdiSubWindow* add_child(QWidget* child, const QString& caption, bool maximised = false);
  // Opens the progress box over the frame; it closes when the returned box is destroyed.
  std::unique_ptr<ProgressBox> open_progress(std::string_view first_message);

  // The list windows (nullptr when closed).
  files::ui::FileListWindow* graphic_list() const;
  files::ui::FileListWindow* text_list() const;
  // The list window of the active MDI child, or nullptr.
  files::ui::FileListWindow* active_list() const;
  // Reopens a closed list window (commands 530, 531).
  void reopen_list(int kind);

  // "Print/Convert All Checked" (item 620).
  bool all_checked() const { return all_checked_; }
  void set_all_checked(bool on);

  // The program's arguments (without the program name): a switch and a file, or a file alone.
  void process_arguments(const QStringList& arguments);
  void carry_out(const CommandLine& command);

  // Help by context number (the help window binds `help`; until then the not-available box).
  // F1 in a menu asks for the item last highlighted, F1 in a dialog presses its Help button.
  std::function<void(int context)> help;
  void show_help(int context);

  // "Read File Into Data" on one slot of the chart file list (the list windows and the text
  // viewer): its birth data become the session's. False when the file could not be read.
  bool read_slot_into_data(int slot);

  // Acts on a file named outside the list (command line, "open with").
  void view_file(const std::string& path, bool graphic, const files::FILE_LIST_ENTRY* entry);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void bind_frame_commands();
  void open_list_window(int kind);
  void list_window_closed(int kind);
  void update_window_menu();
  void arrange_icons();
  // The File menu's list commands; `with_list` false gives "Select Files From File List First!".
  files::ui::FileListWindow* list_for_command();
  void view_entry(int slot);
  void kill_entries();
  void print_entries();
  void export_entries();
  void read_file_into_data();
  void edit_entry();
  void rebuild_list();
  void sort_list();
  void clear_selection();
  void open_session();
  // Loads a session file into the session; a file that fails leaves the session as it was.
  bool load_session_file(const std::string& path);
  void save_session_as();
  void directory_setup();
  void not_available(const char* what);
  bool checked_mode(int kind);

  CommandTable* commands_;
  QMdiArea* mdi_;
  files::ui::FileListModel* model_;
  std::unique_ptr<files::ChartFileDialogs> dialogs_;
  QPointer<QMdiSubWindow> graphic_window_;
  QPointer<QMdiSubWindow> text_window_;
  FileActions file_actions_;
  bool all_checked_ = true;
  bool closing_ = false;
  QString last_session_file_;
};

// The frame of this run (for windows that need it); nullptr before it exists.
MainFrame* main_frame();

}  // namespace velmo::shell::ui
