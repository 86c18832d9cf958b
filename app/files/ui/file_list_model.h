// The chart file list of the desktop program, shared by its two list windows, with a signal that
// tells every window to redraw after a change.
#pragma once

#include <QObject>

#include "app/files/chart_file_list.h"

namespace velmo::files::ui {

class FileListModel : public QObject {
  Q_OBJECT
 public:
  explicit FileListModel(QObject* parent = nullptr) : QObject(parent) {}

  CHART_FILE_LIST& list() { return list_; }
  // Every window shows the list again; call after any change of the entries.
  void notify() { Q_EMIT changed(); }

 Q_SIGNALS:
  void changed();

 private:
  CHART_FILE_LIST list_;
};

}  // namespace velmo::files::ui
