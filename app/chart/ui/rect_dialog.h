// The "RECT_DATA" dialog ("Rectification Data"): whether the birth time is known and, when it is
// not, the method of rectification with its trial time or known angle. Copy (Ctrl+Insert) and
// Paste (Shift+Insert) share one buffer with every rectification dialog of the run.
#pragma once

#include <QDialog>

#include "app/chart/rectification.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace velmo::chart::ui {

class RectDataDialog : public QDialog {
  Q_OBJECT
 public:
  RectDataDialog(const RECT_REC& rect, const TIM& person_time24, QWidget* parent = nullptr);

  // The record in its stored form after OK.
  const RECT_REC& record() const { return model_.record(); }

  void accept() override;
  void copy();
  void paste();

 private:
  void show_model();
  void transfer();

  RectDialog model_;
  QCheckBox* known_;
  QComboBox* method_;
  QLineEdit* hour_;
  QLineEdit* minute_;
  QComboBox* ampm_;
  QComboBox* angle_;
  QComboBox* sign_;
  QLineEdit* degrees_;
  QLineEdit* angle_minutes_;
  QWidget* time_box_;
  QWidget* angle_box_;
};

// Opens the dialog modally on `rect`; true (and `rect` in stored form) after OK.
bool run_rect_dialog(RECT_REC& rect, const TIM& person_time24, QWidget* parent);

}  // namespace velmo::chart::ui
