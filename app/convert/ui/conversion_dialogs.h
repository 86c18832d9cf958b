// The conversion's dialogs: "CONV_OPT" (the settings), "PSEUDO_DAT" (the pseudo-ASCII markers),
// the conversion styles, and the save dialog that chooses the output file.
#pragma once

#include <QDialog>
#include <QString>

#include <optional>
#include <string>

#include "app/convert/conv_options.h"
#include "app/convert/conversion_styles.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace velmo::convert::ui {

// "File Conversion Options.": margins, width, format; "Setup &Styles..." for the RTF and Ami Pro
// formats, "Pseudo &ASCII..." for the coded formats.
class ConvOptDialog : public QDialog {
  Q_OBJECT
 public:
  ConvOptDialog(QWidget* parent, const CONV_OPTIONS& options, const ConversionStyles& styles);
  // The values on OK; false (with a message) when an inch value is not a number.
  bool take(CONV_OPTIONS& options, ConversionStyles& styles) const;
  void accept() override;

  QLineEdit* left_margin() const { return left_; }
  QLineEdit* width() const { return width_; }
  QComboBox* format() const { return format_; }
  QPushButton* styles_button() const { return styles_button_; }
  QPushButton* pseudo_button() const { return pseudo_button_; }

 private:
  void format_chosen(int index);
  void edit_styles();
  void edit_markers();

  QLineEdit* left_;
  QLineEdit* width_;
  QComboBox* format_;
  QPushButton* styles_button_;
  QPushButton* pseudo_button_;
  CONV_OPTIONS options_;
  ConversionStyles styles_;
};

// "Psuedo ASCII Options": the six markers, in the dialog's order head, bold, underscore.
class PseudoDatDialog : public QDialog {
  Q_OBJECT
 public:
  PseudoDatDialog(QWidget* parent, const std::array<std::string, 6>& markers);
  std::array<std::string, 6> markers() const;
  QLineEdit* field(int id) const;  // 101..106

 private:
  std::array<QLineEdit*, 6> fields_{};
};

// The four conversion styles: a font and a colour each.
bool edit_conversion_styles(QWidget* parent, ConversionStyles& styles);

// "Save Velmo File As.", proposing `default_name`; nullopt on Cancel.
std::optional<std::string> choose_output_file(QWidget* parent, const QString& default_name);

}  // namespace velmo::convert::ui
