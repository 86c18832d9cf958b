// The graphics settings dialogs as windows: "Graphic Wheel Options." with its check boxes, the
// font size factor and a live preview wheel; "Graphic Fonts." with the two faces shown in their
// own font; "Graphics Colors" with the 17 palette entries as swatches. The rules are the models
// of options_dialogs.h; Qt's font and colour choosers stand in for the system's.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "app/graphics/options_dialogs.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmo::shell::ui {
class MainFrame;
}

namespace velmo::graphics::ui {

class GraphOptionsDialog : public QDialog {
  Q_OBJECT
 public:
  GraphOptionsDialog(QWidget* parent, std::uint16_t mode, std::int16_t factor, bool for_printing);

  GraphOptDialog& model() { return model_; }
  QCheckBox* check_box(int control) const;
  QLineEdit* factor_edit() const { return factor_; }
  QLabel* preview() const { return preview_; }
  // The values OK gives.
  void result(std::uint16_t& mode, std::int16_t& factor) const;

  // The two sub-dialogs (tests replace them).
  std::function<bool(GraFontDialog&)> run_fonts;
  std::function<bool(GraColorDialog&)> run_colours;

 private:
  void update_preview();

  GraphOptDialog model_;
  std::uint16_t mode_;
  std::map<int, QCheckBox*> boxes_;
  QLineEdit* factor_ = nullptr;
  QLabel* preview_ = nullptr;
};

class GraphicFontsDialog : public QDialog {
  Q_OBJECT
 public:
  GraphicFontsDialog(QWidget* parent, GraFontDialog& model);
  void press(int control);
  std::function<std::optional<QFont>(const QFont& preset)> choose_font;
  QLabel* sample(int control) const {
    return control == GraFontDialog::kGlyphFont ? glyph_ : data_;
  }

 private:
  void show_faces();
  GraFontDialog& model_;
  QLabel* glyph_ = nullptr;
  QLabel* data_ = nullptr;
};

class GraphicColoursDialog : public QDialog {
  Q_OBJECT
 public:
  GraphicColoursDialog(QWidget* parent, GraColorDialog& model);
  void press(int control);
  std::function<std::optional<QColor>(const QColor& preset)> choose_colour;
  QPushButton* button(int control) const;

 private:
  void show_swatches();
  GraColorDialog& model_;
  std::map<int, QPushButton*> buttons_;
};

// "&Graphics Options..." (603): the screen's drawing mode, factor, fonts and colours.
void run_graphics_options(shell::ui::MainFrame& frame);

}  // namespace velmo::graphics::ui
