// "Report Styles": the four report text styles, each chosen with Qt's font chooser and then its
// colour chooser, with a preview line per style.
#pragma once

#include <QDialog>

#include <functional>
#include <optional>

#include "app/files/report_styles.h"

class QLabel;

namespace velmo::files::ui {

class ReportStylesDialog : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kHelpContext = 1312;
  using FontChooser = std::function<std::optional<QFont>(const QFont& preset)>;
  using ColourChooser = std::function<std::optional<QColor>(const QColor& preset)>;

  ReportStylesDialog(QWidget* parent, const REPORT_STYLES& styles, int dpi_y);

  const REPORT_STYLES& styles() const { return styles_; }
  // Button 101..104: the style's font chooser, then its colour chooser; a cancelled font
  // changes nothing, a cancelled colour keeps the colour.
  void press(int control);

  // The choosers (Qt's dialogs unless a test sets others).
  FontChooser choose_font;
  ColourChooser choose_colour;
  QLabel* preview(int index) const { return previews_[index]; }

 private:
  void show_previews();

  REPORT_STYLES styles_;
  int dpi_y_;
  QLabel* previews_[4] = {};
};

// Runs the dialog on `styles`; true (with the styles changed) on OK.
bool run_report_styles_dialog(QWidget* parent, REPORT_STYLES& styles);

}  // namespace velmo::files::ui
