// A chart file list window ("VELMO Graphics", "VELMO Reports"): the entries of one kind, two lines
// a row with the type's picture, the check mark, name, comments, file name and type under a header
// line; a caret moved by mouse and keys that the scrolling follows; Enter or a double click views
// the entry; and the list editing commands with their undo slot and the clipboard formats.
#pragma once

#include <QAbstractScrollArea>

#include "app/files/file_list_entry.h"

namespace velmo::files::ui {

class FileListModel;

class FileListWindow : public QAbstractScrollArea {
  Q_OBJECT
 public:
  // `kind`: kKindGraphics, kKindReports or kKindAll.
  FileListWindow(FileListModel& model, int kind, QWidget* parent = nullptr);

  // "VELMO Graphics" for graphic files, "VELMO Reports" for text reports.
  static QString caption_of(int kind);

  int kind() const { return kind_; }
  int rows() const;
  int caret() const { return caret_; }
  void set_caret(int row);
  int top_row() const;
  int rows_visible() const;
  // The list slot of the caret's entry, or -1 (no entries).
  int current_slot() const;
  // The same, or -1 after "Invalid File Selected!".
  int checked_current_slot() const;

  // Edit commands 201..206.
  void undo();
  void redo();
  void cut();
  void copy();
  void paste();
  void remove();
  void toggle_check(int row);

  enum class Undo { kEmpty, kRemoved, kPasted };
  Undo undo_state() const { return undo_; }

 Q_SIGNALS:
  void view_requested(int slot);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  friend class ListHeader;
  struct Columns {
    int icon, check, name, comments, file, type, end;
  };
  Columns columns() const;
  int row_height() const;
  int header_height() const;
  int row_at(int y) const;
  void refresh();
  void follow_caret();
  // Takes the caret's entry out of the list (Cut with No, Delete with No) into the undo slot.
  bool take_out_current(bool to_clipboard);
  // Cut and Delete: the question, then delete for good, take out, or nothing.
  void cut_or_delete(bool to_clipboard);
  int slot_of_entry(const FILE_LIST_ENTRY& entry) const;

  FileListModel& model_;
  int kind_;
  int caret_ = 0;
  QWidget* header_;
  Undo undo_ = Undo::kEmpty;
  FILE_LIST_ENTRY undo_entry_;
  int undo_slot_ = -1;
  Undo redo_ = Undo::kEmpty;
  FILE_LIST_ENTRY redo_entry_;
  int redo_slot_ = -1;
};

}  // namespace velmo::files::ui
