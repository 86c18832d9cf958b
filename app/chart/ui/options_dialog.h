// The "OPTIONS" dialog of one chart kind: tropical or sidereal zodiac, the eight report and
// calculation choices and the house procedure. It re-reads every option record from the settings
// file when it opens and writes them all back on OK.
#pragma once

#include <QDialog>

#include <array>

#include "app/shell/chart_options.h"
#include "app/shell/options_form.h"

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace velmo::chart::ui {

class OptionsDialog : public QDialog {
  Q_OBJECT
 public:
  // `command` is one of 608..612, 614, 618; its caption and record kind follow from it.
  explicit OptionsDialog(int command, QWidget* parent = nullptr);

  int kind() const { return kind_; }
  shell::OptionsForm form() const;
  void accept() override;

 private:
  int command_;
  int kind_;
  QRadioButton* tropical_;
  QRadioButton* sidereal_;
  std::array<QCheckBox*, shell::kOptionBoxes> boxes_{};
  QComboBox* house_;
};

// Opens the dialog for a command; true after OK (the records then written to the settings file).
bool run_options_dialog(int command, QWidget* parent);

}  // namespace velmo::chart::ui
