/*
 * Shows the form for a series of transit charts, with the widgets as a view over model_, which
 * holds the record and applies the rules. A planet choice goes to the model at once and both lists
 * are redrawn from it, while the number fields are read in accept(). run_trans_data_dialog() runs
 * the form modally and changes the caller's record only after acceptance.
 */
#include "app/chart/ui/trans_data_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/chart/chart_data.h"
#include "app/chart/ui/dialog_help.h"

namespace velmo::chart::ui {

namespace {
constexpr int kBodies = 18;

// Admits at most four digits, 0 to 9999; tighter limits, such as 1 to 125 for the chart count, are
// left to the model.
QLineEdit* number_edit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setValidator(new QIntValidator(0, 9999, edit));
  edit->setMaxLength(4);
  edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16);
  edit->setObjectName(QLatin1String(name));
  return edit;
}

// Items are added in body order from 0 to 17, so a list index is the body number the record
// stores.
QComboBox* body_list(QWidget* parent, const char* name) {
  auto* combo = new QComboBox(parent);
  for (int b = 0; b < kBodies; ++b) combo->addItem(QString::fromLatin1(body_name(b)));
  combo->setObjectName(QLatin1String(name));
  return combo;
}
}  // namespace

TransDataEntryDialog::TransDataEntryDialog(const TRANS_DATA& rec, QWidget* parent)
    : QDialog(parent), model_(rec) {
  setWindowTitle(QStringLiteral("Transit Data"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  count_ = number_edit(this, "count");
  start_ = body_list(this, "start");
  end_ = body_list(this, "end");
  months_ = number_edit(this, "months");
  days_ = number_edit(this, "days");
  form->addRow(QStringLiteral("&Number of Transit Charts:"), count_);
  form->addRow(QStringLiteral("&Starting Planet:"), start_);
  form->addRow(QStringLiteral("&Ending Planet:"), end_);
  form->addRow(QStringLiteral("Separation in &Months:"), months_);
  form->addRow(QStringLiteral("Separation in &Days:"), days_);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &TransDataEntryDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TransDataEntryDialog::reject);
  connect(buttons, &QDialogButtonBox::helpRequested, this, [] {
    if (help_handler()) help_handler()(kHelpTransitData);
  });
  layout->addWidget(buttons);

  count_->setText(QString::number(model_.count()));
  months_->setText(QString::number(model_.months()));
  days_->setText(QString::number(model_.days()));
  show_planets();
  // Qt emits activated for a user's choice but not for setCurrentIndex(), so show_planets() can
  // reset both lists without re-entering these handlers.
  connect(start_, &QComboBox::activated, this, [this](int b) {
    if (model_.choose_start(b)) QApplication::beep();
    show_planets();
  });
  connect(end_, &QComboBox::activated, this, [this](int b) {
    if (model_.choose_end(b)) QApplication::beep();
    show_planets();
  });
  count_->setFocus();
  count_->selectAll();
}

void TransDataEntryDialog::show_planets() {
  start_->setCurrentIndex(model_.record().start_planet);
  end_->setCurrentIndex(model_.record().end_planet);
}

// All three fields are stored before ok() is asked, and empty text counts as 0. A refusal skips
// the base accept(), which keeps the dialog open: a count of 126 is refused, 12 passes.
void TransDataEntryDialog::accept() {
  model_.set_count(count_->text().toLong());
  model_.set_months(months_->text().toLong());
  model_.set_days(days_->text().toLong());
  if (!model_.ok()) return;
  QDialog::accept();
}

bool run_trans_data_dialog(TRANS_DATA& rec, QWidget* parent) {
  TransDataEntryDialog dialog(rec, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  rec = dialog.record();
  return true;
}

}  // namespace velmo::chart::ui
