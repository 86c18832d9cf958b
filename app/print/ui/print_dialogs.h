// The printing dialogs over Qt: "Page Setup" (the margins of "PageOpt" or "PageOptGra"),
// "Print Options." (header on page 1, centred heads, the page range and the report styles),
// "Report Styles", "Setup Printer" (the printer of "PrintData" or "GraphPrintOpt" from the
// queues CUPS knows) and the abort dialog "Now Printing".
#pragma once

#include <QDialog>

#include <functional>
#include <string>

#include "app/print/print_settings.h"
#include "app/print/report_styles.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSpinBox;
class QPushButton;

namespace velmo::print::ui {

// Help contexts of the dialogs' Help buttons and F1.
inline constexpr int kHelpPageSetup = 1313;
inline constexpr int kHelpPrinterSetup = 1315;
inline constexpr int kHelpPrintOptions = 1318;
inline constexpr int kHelpReportStyles = 1312;

using HelpFunction = std::function<void(int context)>;

class PageSetupDialog : public QDialog {
  Q_OBJECT
 public:
  PageSetupDialog(const MARGINS& margins, HelpFunction help, QWidget* parent = nullptr);
  MARGINS margins() const { return margins_; }
  QLineEdit* field(int control) const;  // 103 left, 105 right, 112 top, 114 bottom

  void accept() override;

 private:
  MARGINS margins_;
  QLineEdit* left_;
  QLineEdit* right_;
  QLineEdit* top_;
  QLineEdit* bottom_;
};

class ReportStylesDialog : public QDialog {
  Q_OBJECT
 public:
  ReportStylesDialog(const REPORT_STYLES& styles, int dpi_y, HelpFunction help,
                     QWidget* parent = nullptr);
  const REPORT_STYLES& styles() const { return styles_; }
  // Takes a chosen font and colour for one style, as the font chooser gives them.
  void choose(int style, const QFont& font, std::uint32_t colour);

 private:
  void run_chooser(int style);
  REPORT_STYLES styles_;
  int dpi_y_;
};

class PrintOptionsDialog : public QDialog {
  Q_OBJECT
 public:
  PrintOptionsDialog(const PRINT_OPTIONS& options, HelpFunction help, QWidget* parent = nullptr);
  PRINT_OPTIONS options() const { return options_; }

  QCheckBox* header_on_page1() const { return header_; }
  QCheckBox* centre_heads() const { return centre_; }
  QRadioButton* all_pages() const { return all_; }
  QRadioButton* range() const { return range_; }
  QSpinBox* from() const { return from_; }
  QSpinBox* to() const { return to_; }

  void accept() override;

 private:
  void update_range();
  PRINT_OPTIONS options_;
  HelpFunction help_;
  QCheckBox* header_;
  QCheckBox* centre_;
  QRadioButton* all_;
  QRadioButton* range_;
  QSpinBox* from_;
  QSpinBox* to_;
  QLabel* from_label_;
  QLabel* to_label_;
};

class PrinterSetupDialog : public QDialog {
  Q_OBJECT
 public:
  // `for_reports`: "PrintData" (report styles follow the printer) or "GraphPrintOpt".
  PrinterSetupDialog(const PRINTER_SETTINGS& settings, bool for_reports, HelpFunction help,
                     QWidget* parent = nullptr);
  const PRINTER_SETTINGS& settings() const { return settings_; }
  QListWidget* printers() const { return list_; }

  void accept() override;

 private:
  // Switches to the selected printer when it differs; false without a selection.
  bool take_selection();
  // After the printer was set up or switched: the report styles made for it, or the wheel
  // palette of a colour printer.
  void store_for_printer();
  void setup();
  void options();

  PRINTER_SETTINGS settings_;
  bool for_reports_;
  HelpFunction help_;
  QListWidget* list_;
};

// "Now Printing": the page being printed and Cancel, which stops after that page.
class AbortDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AbortDialog(QWidget* parent = nullptr);
  void set_page(int page);
  // A wheel: "Printing: " and the chart's name above the page.
  void set_printing(const std::string& name);
  bool cancelled() const { return cancelled_; }

  void reject() override;

 private:
  QLabel* printing_;
  QLabel* text_;
  bool cancelled_ = false;
};

}  // namespace velmo::print::ui
