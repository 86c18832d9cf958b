/*
 * Shows and edits the option record of one chart kind, chosen by the command number. The
 * constructor reloads the records from the settings file into the shared chart options and fills
 * the controls from a form made out of the matching one. On OK, accept() reads the controls back
 * through form(), applies them to that record and writes the whole set to the file. Cancel changes
 * neither the record nor the file.
 */
#include "app/chart/ui/options_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/chart/ui/dialog_help.h"
#include "platform/ini_file.h"
#include "platform/message_sink.h"
#include "platform/paths.h"

namespace velmo::chart::ui {

OptionsDialog::OptionsDialog(int command, QWidget* parent)
    : QDialog(parent), command_(command), kind_(shell::options_kind_of_command(command)) {
  const char* caption = shell::options_caption(command);
  setWindowTitle(QString::fromLatin1(caption ? caption : "Chart Options"));
  {
    // The records as the settings file holds them now.
    const platform::IniFile settings(platform::settings_file_path());
    shell::read_chart_options(settings, shell::chart_options());
  }
  // A command without a kind gives a negative number; record 0 then just fills the controls, and
  // accept() stores nothing.
  const shell::OptionsForm form =
      shell::options_form(shell::chart_options()[static_cast<std::size_t>(kind_ < 0 ? 0 : kind_)]);

  auto* layout = new QVBoxLayout(this);
  auto* zodiac = new QGroupBox(tr("Zodiac"), this);
  auto* zl = new QVBoxLayout(zodiac);
  tropical_ = new QRadioButton(QStringLiteral("T&ropical Chart."), this);
  sidereal_ = new QRadioButton(QStringLiteral("Si&dereal Chart."), this);
  tropical_->setObjectName(QStringLiteral("tropical"));
  sidereal_->setObjectName(QStringLiteral("sidereal"));
  // Adding the buttons to the group's layout makes the group box their parent. Radio buttons of
  // one parent exclude each other, so checking one clears the other and form() needs to read just
  // one.
  zl->addWidget(tropical_);
  zl->addWidget(sidereal_);
  (form.sidereal ? sidereal_ : tropical_)->setChecked(true);
  layout->addWidget(zodiac);

  auto* choices = new QGroupBox(tr("Chart contents"), this);
  auto* cl = new QGridLayout(choices);
  for (int i = 0; i < shell::kOptionBoxes; ++i) {
    auto* box = new QCheckBox(
        QString::fromLatin1(shell::option_boxes()[static_cast<std::size_t>(i)].text), this);
    box->setObjectName(QStringLiteral("box%1").arg(i));
    box->setChecked(form.boxes[static_cast<std::size_t>(i)]);
    boxes_[static_cast<std::size_t>(i)] = box;
    // The boxes run down the columns, four to a column: box 5 goes to row 1 of column 1, both
    // counted from 0.
    cl->addWidget(box, i % 4, i / 4);
  }
  layout->addWidget(choices);

  auto* house_row = new QFormLayout;
  house_ = new QComboBox(this);
  house_->setObjectName(QStringLiteral("house"));
  for (int h = 0; h < shell::kHouseSystemCount; ++h)
    house_->addItem(QString::fromLatin1(shell::house_system_name(h)));
  house_->setCurrentIndex(form.house_system);
  auto* house_label = new QLabel(QStringLiteral("House &Procedure:"), this);
  house_label->setBuddy(house_);
  house_row->addRow(house_label, house_);
  layout->addLayout(house_row);

  auto* buttons = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &OptionsDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &OptionsDialog::reject);
  connect(buttons, &QDialogButtonBox::helpRequested, this, [this] {
    // The command number doubles as the help context. The test is needed because calling an empty
    // std::function throws.
    if (help_handler()) help_handler()(command_);
  });
  layout->addWidget(buttons);
  tropical_->setFocus();
}

shell::OptionsForm OptionsDialog::form() const {
  shell::OptionsForm f;
  f.sidereal = sidereal_->isChecked();
  for (int i = 0; i < shell::kOptionBoxes; ++i)
    f.boxes[static_cast<std::size_t>(i)] = boxes_[static_cast<std::size_t>(i)]->isChecked();
  // A combo box without a selection gives -1, which is stored as the first house system.
  f.house_system = house_->currentIndex() < 0 ? 0 : house_->currentIndex();
  return f;
}

void OptionsDialog::accept() {
  if (kind_ >= 0) {
    // The record in memory changes before the file is written. A failed write is reported, but the
    // dialog still closes as accepted.
    shell::apply_options_form(form(), shell::chart_options()[static_cast<std::size_t>(kind_)]);
    platform::IniFile settings(platform::settings_file_path());
    if (!shell::write_chart_options(settings, shell::chart_options()))
      platform::alert_box_ext("Error!", platform::kBoxOk | platform::kIconExclamation,
                              "The chart options could not be written to %s",
                              settings.path().c_str());
  }
  QDialog::accept();
}

bool run_options_dialog(int command, QWidget* parent) {
  OptionsDialog dialog(command, parent);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace velmo::chart::ui
