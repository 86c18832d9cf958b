// The chart file list's dialogs as Qt dialogs: "Name For Chart in File List" (FILE_NAME), "OK To
// Delete File?" (FILE_KILL), "Edit Name For Chart in File List." (FILE_EDIT) and the quit
// question "Do You Want To Save File List?" (QUIT).
#pragma once

#include <functional>

#include "app/files/chart_file_list.h"

class QWidget;

namespace velmo::files::ui {

class QtChartFileDialogs : public ChartFileDialogs {
 public:
  explicit QtChartFileDialogs(QWidget* parent) : parent_(parent) {}

  std::optional<NameAnswer> name_chart(const std::string& default_name,
                                       const std::string& default_comments,
                                       const std::string& type_name) override;
  KillAnswer confirm_kill(const FILE_LIST_ENTRY& entry, bool continue_to_ask) override;
  std::optional<NameAnswer> edit_entry(const FILE_LIST_ENTRY& entry) override;
  int quit_question() override;

  // What the dialogs' "Help" buttons open (the help window, by context).
  static std::function<void(int context)>& help();

 private:
  QWidget* parent_;
};

}  // namespace velmo::files::ui
