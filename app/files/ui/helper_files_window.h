// The helper files window ("VELMO-Helper Files"): the titles of the catalogue "VLMHLPER.DAT" with
// View File, Print Files and Convert Files. for the selected ones.
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "app/files/file_list_entry.h"
#include "app/files/helper_catalogue.h"

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace velmo::files::ui {

// What the buttons do with a helper file; each `can_*` says whether its action is there yet
// (the viewer, printing and conversion windows bind them as they come).
struct HelperFileActions {
  using Action = std::function<void(const std::string& path, const FILE_LIST_ENTRY* entry)>;
  Action view, print, convert;
  std::function<bool()> can_view, can_print, can_convert;
  std::function<void(int context)> help;
};

inline constexpr int kHelperFilesHelpContext = 1319;
inline constexpr const char* kHelperFileComment = "VELMO-Helper File";

class HelperFilesWindow : public QWidget {
  Q_OBJECT
 public:
  // Reads the catalogue of `help_directory`; nullptr (the problem reported, naming the file) when
  // it cannot be read, is damaged or lists nothing.
  static HelperFilesWindow* open(const std::string& help_directory, HelperFileActions actions,
                                 QWidget* parent = nullptr);

  HelperFilesWindow(const std::string& help_directory, std::vector<HelperEntry> entries,
                    HelperFileActions actions, QWidget* parent = nullptr);

  QListWidget* list() const { return list_; }
  const std::vector<HelperEntry>& entries() const { return entries_; }

  void view_current();
  void print_selected();
  void convert_selected();

  // The list entry a viewer or a print job gets for catalogue entry `index`.
  FILE_LIST_ENTRY entry_for(int index) const;

 private:
  std::vector<int> selected_rows() const;
  bool available(const std::function<bool()>& can, const char* what);
  std::string path_of(int index) const;

  std::string directory_;
  std::vector<HelperEntry> entries_;
  HelperFileActions actions_;
  QListWidget* list_;
};

}  // namespace velmo::files::ui
