// The graphics options in their printing form ("Graphic Wheel Options." on "GraphPrintOpt"),
// which Setup Printer's "&Options..." opens for the wheel printer: a Qt face over the core's
// GRAPH_OPT model, with its "&Fonts..." and "&Colors..." dialogs.
#pragma once

#include <QDialog>

#include <cstdint>
#include <map>

#include "app/graphics/options_dialogs.h"

class QCheckBox;
class QLineEdit;

namespace velmo::print::ui {

class WheelPrintOptionsDialog : public QDialog {
  Q_OBJECT
 public:
  // `colours`: the wheel printer's colour count (2 for a monochrome printer).
  WheelPrintOptionsDialog(std::uint16_t mode, std::int16_t factor, int colours,
                          QWidget* parent = nullptr);
  // What OK gives the caller to write with write_graphics_mode.
  void values(std::uint16_t& mode, std::int16_t& factor) const;
  QCheckBox* box(int control) const;

  void accept() override;

 private:
  graphics::GraphOptDialog model_;
  std::uint16_t mode_;
  std::int16_t factor_;
  int colours_;
  std::map<int, QCheckBox*> boxes_;
  QLineEdit* factor_edit_;
};

// Runs the dialog on "GraphPrintOpt" and writes the values back on OK (the mode to both
// sections, as the mode is shared).
bool run_wheel_print_options(int colours, QWidget* parent);

}  // namespace velmo::print::ui
