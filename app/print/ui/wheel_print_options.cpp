// The graphics options in their printing form.
#include "app/print/ui/wheel_print_options.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/graphics/recording_surface.h"
#include "app/graphics/ui/qt_surface.h"

namespace velmo::print::ui {
namespace {

// The control numbers of the check boxes in display order, which isn't numeric. They fill two
// columns row by row, so 104, the sixth, stands at the right of the third row.
constexpr int kBoxes[] = {101, 102, 103, 105, 106, 104, 110, 111, 112, 107, 108, 121};

// Pairs the number that the colour model knows a button by with the caption shown. The numbers are
// separate from those in kBoxes: 101 is the background colour here and a check box there.
struct ColourButton {
  int control;
  const char* text;
};
constexpr ColourButton kColourButtons[] = {
    {101, "&Background Color..."},   {103, "&Sign Color..."},   {105, "&House Color..."},
    {108, "&Planet Color..."},       {109, "&Circle Color..."}, {111, "Bright S&ign Color..."},
    {113, "Bright H&ouse Color..."}, {115, "&Ascend Color..."}, {116, "&Bright Planet Color..."},
};

// Asks for a font but returns only its family; a size or style picked in the dialog is dropped.
// Cancel gives nullopt, so the caller can tell "no choice" from a face.
std::optional<std::string> choose_face(QWidget* parent, const graphics::FontSpec& preset) {
  QFont f(QString::fromStdString(preset.face));
  // Qt refuses pixel sizes of 0 or less, so such a height is raised to 1.
  f.setPixelSize(std::max(preset.height, 1));
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, f, parent, QStringLiteral("Graphic Fonts."));
  if (!ok) return std::nullopt;
  return chosen.family().toStdString();
}

// Each button hands its number to the model together with a function that asks the user, so the
// model decides what to preset and what to do with the answer. The result only says whether OK
// closed the dialog.
bool run_font_dialog(QWidget* parent, graphics::GraFontDialog& model) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QString::fromLatin1(graphics::GraFontDialog::kTitle));
  auto* layout = new QVBoxLayout(&dialog);
  for (const auto& [control, text] :
       {std::pair{101, "&Glyph Font..."}, std::pair{102, "&Data Font..."}}) {
    auto* b = new QPushButton(QString::fromLatin1(text));
    // The number is copied into the handler because the loop variable is gone by the time of a
    // click. The dialog and the model can be held by reference, since exec() returns only after
    // the dialog has closed.
    QObject::connect(b, &QPushButton::clicked, &dialog, [&, control = control] {
      model.press(control, [&](const graphics::FontSpec& p) { return choose_face(&dialog, p); });
    });
    layout->addWidget(b);
  }
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(box);
  return dialog.exec() == QDialog::Accepted;
}

bool run_colour_dialog(QWidget* parent, graphics::GraColorDialog& model) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QString::fromLatin1(graphics::GraColorDialog::kTitle));
  auto* grid = new QGridLayout(&dialog);
  int row = 0;
  for (const ColourButton& c : kColourButtons) {
    auto* b = new QPushButton(QString::fromLatin1(c.text));
    QObject::connect(b, &QPushButton::clicked, &dialog, [&, control = c.control] {
      model.press(control, [&](const graphics::Colour& preset) -> std::optional<graphics::Colour> {
        const QColor q = QColorDialog::getColor(graphics::ui::to_qcolor(preset), &dialog);
        // A cancelled colour dialog returns an invalid colour. Without this test its channels
        // would be read as 0 and Cancel would choose black.
        if (!q.isValid()) return std::nullopt;
        return graphics::Colour{static_cast<std::uint8_t>(q.red()),
                                static_cast<std::uint8_t>(q.green()),
                                static_cast<std::uint8_t>(q.blue())};
      });
    });
    // `row` counts buttons, not grid rows: the fourth button has row 3 and goes to grid row 1,
    // column 1.
    grid->addWidget(b, row / 2, row % 2);
    ++row;
  }
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Rounds up to the first free grid row: nine buttons fill rows 0 to 4, and (9 + 1) / 2 puts OK
  // and Cancel in row 5, across both columns.
  grid->addWidget(box, (row + 1) / 2, 0, 1, 2);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace

// Builds the widgets from the model's state; the `true` passed to the model selects its printing
// form. mode_ and factor_ start with the caller's values, so values() returns those unchanged
// until OK is pressed.
WheelPrintOptionsDialog::WheelPrintOptionsDialog(std::uint16_t mode, std::int16_t factor,
                                                 int colours, QWidget* parent)
    : QDialog(parent), model_(mode, factor, true), mode_(mode), factor_(factor), colours_(colours) {
  setWindowTitle(QString::fromLatin1(graphics::GraphOptDialog::kTitle));
  auto* grid = new QGridLayout;
  int i = 0;
  for (int control : kBoxes) {
    auto* b = new QCheckBox(QString::fromLatin1(graphics::GraphOptDialog::check_box_text(control)));
    b->setChecked(model_.checked(control));
    // The map only refers to the boxes. They belong to the dialog once its layout is installed at
    // the end, and Qt deletes them with it.
    boxes_[control] = b;
    grid->addWidget(b, i / 2, i % 2);
    ++i;
  }
  factor_edit_ = new QLineEdit(QString::fromStdString(model_.factor_text()));
  auto* factor_label = new QLabel(QStringLiteral("F&ont Size Factor:"));
  factor_label->setBuddy(factor_edit_);
  auto* fonts = new QPushButton(QStringLiteral("&Fonts..."));
  auto* colours_button = new QPushButton(QStringLiteral("&Colors..."));
  connect(fonts, &QPushButton::clicked, this, [this] {
    model_.fonts([this](graphics::GraFontDialog& d) { return run_font_dialog(this, d); });
  });
  connect(colours_button, &QPushButton::clicked, this, [this] {
    // The wheel printer as the colours see it: its colour count decides between the palette
    // and "Only On Color Printers".
    const graphics::RecordingSurface printer(graphics::SurfaceKind::kPrinter, colours_, 5100, 6600,
                                             600, 600);
    // Only the colour count differs from one wheel printer to another here; the dimensions passed
    // for the surface are fixed.
    model_.colours(printer,
                   [this](graphics::GraColorDialog& d) { return run_colour_dialog(this, d); });
  });
  auto* row = new QHBoxLayout;
  row->addWidget(factor_label);
  row->addWidget(factor_edit_);
  row->addStretch();
  row->addWidget(fonts);
  row->addWidget(colours_button);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(row);
  layout->addWidget(box);
}

// Gives null for a number that has no box in this form, so callers must check before using the
// result.
QCheckBox* WheelPrintOptionsDialog::box(int control) const {
  const auto it = boxes_.find(control);
  return it == boxes_.end() ? nullptr : it->second;
}

// The ticks and the factor text stay in the widgets until OK. They must be copied into the model
// first, because model_.ok() then works out mode_ and factor_ from it. Cancel never comes here, so
// both keep their starting values.
void WheelPrintOptionsDialog::accept() {
  for (const auto& [control, b] : boxes_) model_.set_checked(control, b->isChecked());
  model_.set_factor_text(factor_edit_->text().toStdString());
  model_.ok(mode_, factor_);
  QDialog::accept();
}

void WheelPrintOptionsDialog::values(std::uint16_t& mode, std::int16_t& factor) const {
  mode = mode_;
  factor = factor_;
}

bool run_wheel_print_options(int colours, QWidget* parent) {
  // Both variables hold the defaults before the read, so they are never uninitialised when the
  // dialog gets them.
  std::uint16_t mode = graphics::kDefaultDrawMode;
  std::int16_t factor = graphics::kDefaultFontFactor;
  graphics::read_graphics_mode(graphics::kPrintSection, mode, factor);
  WheelPrintOptionsDialog dialog(mode, factor, colours, parent);
  const bool ok = dialog.exec() == QDialog::Accepted;
  // After Cancel the values that were read stay in place, and the write below stores those again.
  if (ok) dialog.values(mode, factor);
  // The callers write the values back, changed or not.
  graphics::write_graphics_mode(graphics::kPrintSection, mode, factor);
  return ok;
}

}  // namespace velmo::print::ui
