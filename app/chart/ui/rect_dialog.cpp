/*
 * Edits a rectification record through a model object that holds the values and the rules, while
 * the widgets just show them. Choices in the lists and the check box go to the model at once; the
 * typed numbers stay in their fields until transfer() collects them. So transfer() has to run
 * before a step that uses the numbers or redraws them, and show_model() after a step that changes
 * the model. The help hook shared by the data entry dialogs is also defined here.
 */
#include "app/chart/ui/rect_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/chart/field_range.h"
#include "app/chart/ui/dialog_help.h"

namespace velmo::chart::ui {

// The function-local static exists from the first call on, whatever the order of static
// initialization. Returning a reference lets the frame assign the hook that the dialogs later
// call.
std::function<void(int context)>& help_handler() {
  static std::function<void(int)> handler;
  return handler;
}

namespace {

// Makes a field for up to four digits. The validator only keeps signs and letters from being
// typed; the real range of each field is left to the model's check on OK.
QLineEdit* number_edit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setValidator(new QIntValidator(0, 9999, edit));
  edit->setMaxLength(4);
  edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16);
  edit->setObjectName(QLatin1String(name));
  return edit;
}

}  // namespace

RectDataDialog::RectDataDialog(const RECT_REC& rect, const TIM& person_time24, QWidget* parent)
    : QDialog(parent), model_(rect, person_time24) {
  setWindowTitle(QStringLiteral("Rectification Data"));
  auto* layout = new QVBoxLayout(this);
  known_ =
      new QCheckBox(QString::fromUtf8("Check if Birth time is &Known to Within ±1 hour?"), this);
  known_->setObjectName(QStringLiteral("known"));
  layout->addWidget(known_);

  auto* method_row = new QFormLayout;
  method_ = new QComboBox(this);
  method_->setObjectName(QStringLiteral("method"));
  // The row number is the method number that choose_method() receives, so the items must be added
  // in this order.
  for (int m = 0; m < kRectMethodCount; ++m)
    method_->addItem(QString::fromLatin1(rect_method_name(m)));
  auto* method_label = new QLabel(QStringLiteral("&Birth Rectification Method:"), this);
  method_label->setBuddy(method_);
  method_row->addRow(method_label, method_);
  layout->addLayout(method_row);

  auto* time_group = new QGroupBox(QStringLiteral("Trial Birth Time To Use--"), this);
  time_box_ = time_group;
  auto* tl = new QHBoxLayout(time_group);
  hour_ = number_edit(this, "hour");
  minute_ = number_edit(this, "minute");
  ampm_ = new QComboBox(this);
  ampm_->setObjectName(QStringLiteral("ampm"));
  ampm_->addItems({QStringLiteral("AM"), QStringLiteral("PM")});
  auto* hl = new QLabel(QStringLiteral("&Hours:"), this);
  hl->setBuddy(hour_);
  auto* ml = new QLabel(QStringLiteral("M&inutes:"), this);
  ml->setBuddy(minute_);
  auto* al = new QLabel(QStringLiteral("AM &or PM"), this);
  al->setBuddy(ampm_);
  tl->addWidget(hl);
  tl->addWidget(hour_);
  tl->addWidget(ml);
  tl->addWidget(minute_);
  tl->addWidget(al);
  tl->addWidget(ampm_);
  tl->addStretch(1);
  layout->addWidget(time_group);

  auto* angle_group = new QGroupBox(QStringLiteral("Known Angle"), this);
  angle_box_ = angle_group;
  auto* ag = new QGridLayout(angle_group);
  angle_ = new QComboBox(this);
  angle_->setObjectName(QStringLiteral("angle"));
  for (int p = 0; p < kKnownAngleCount; ++p)
    angle_->addItem(QString::fromLatin1(known_angle_list_name(p)));
  sign_ = new QComboBox(this);
  sign_->setObjectName(QStringLiteral("sign"));
  // The position in this list is the sign number given to the model, counted from 0: LEO is 4.
  for (const char* s :
       {"ARI", "TAU", "GEM", "CAN", "LEO", "VIR", "LIB", "SCO", "SAG", "CAP", "AQU", "PIS"})
    sign_->addItem(QString::fromLatin1(s));
  degrees_ = number_edit(this, "degrees");
  angle_minutes_ = number_edit(this, "angle_minutes");
  auto* angle_label = new QLabel(QStringLiteral("Known &Angle To Use:"), this);
  angle_label->setBuddy(angle_);
  auto* sign_label = new QLabel(QStringLiteral("&Sign:"), this);
  sign_label->setBuddy(sign_);
  auto* deg_label = new QLabel(QStringLiteral("&Degrees:"), this);
  deg_label->setBuddy(degrees_);
  auto* min_label = new QLabel(QStringLiteral("Mi&nutes:"), this);
  min_label->setBuddy(angle_minutes_);
  ag->addWidget(angle_label, 0, 0);
  ag->addWidget(angle_, 0, 1, 1, 3);
  ag->addWidget(sign_label, 1, 0);
  ag->addWidget(sign_, 1, 1);
  ag->addWidget(deg_label, 1, 2);
  ag->addWidget(degrees_, 1, 3);
  ag->addWidget(min_label, 1, 4);
  ag->addWidget(angle_minutes_, 1, 5);
  layout->addWidget(angle_group);

  auto* buttons = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &RectDataDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &RectDataDialog::reject);
  connect(buttons, &QDialogButtonBox::helpRequested, this, [] {
    if (help_handler()) help_handler()(kHelpRectification);
  });
  layout->addWidget(buttons);

  // The toggled signal also comes when show_model() sets the box, but then it just hands the model
  // the value it already has.
  connect(known_, &QCheckBox::toggled, this, [this](bool on) { model_.set_time_known(on); });
  connect(method_, &QComboBox::activated, this, [this](int m) {
    // The typed numbers must reach the model first, because show_model() rewrites the fields and
    // would otherwise drop them. The activated signal comes from a user's choice and not from
    // setCurrentIndex(), so the redraw does not call this again.
    transfer();
    model_.choose_method(m);
    show_model();
  });
  connect(ampm_, &QComboBox::activated, this, [this](int i) { model_.choose_pm(i == 1); });
  connect(angle_, &QComboBox::activated, this, [this](int p) { model_.choose_angle(p); });
  connect(sign_, &QComboBox::activated, this, [this](int s) { model_.choose_sign(s); });
  auto* copy_key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert), this);
  connect(copy_key, &QShortcut::activated, this, [this] { copy(); });
  auto* paste_key = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Insert), this);
  connect(paste_key, &QShortcut::activated, this, [this] { paste(); });
  // The first fill also sets which of the two groups is enabled for the record's method.
  show_model();
}

// Rewrites every control from the model, so numbers typed but not yet transferred are lost.
void RectDataDialog::show_model() {
  known_->setChecked(model_.time_known_checked());
  method_->setCurrentIndex(model_.method_selection());
  hour_->setText(QString::number(model_.hour()));
  minute_->setText(QString::number(model_.minute()));
  ampm_->setCurrentIndex(model_.pm_selection());
  angle_->setCurrentIndex(model_.angle_selection());
  sign_->setCurrentIndex(model_.sign_selection());
  degrees_->setText(QString::number(model_.angle_degrees()));
  angle_minutes_->setText(QString::number(model_.angle_minutes()));
  time_box_->setEnabled(model_.time_controls_enabled());
  angle_box_->setEnabled(model_.angle_controls_enabled());
}

// Text that is not a number, such as an empty field, converts to 0 and goes to the model as that.
void RectDataDialog::transfer() {
  model_.set_hour(hour_->text().toLong());
  model_.set_minute(minute_->text().toLong());
  model_.set_angle_degrees(degrees_->text().toLong());
  model_.set_angle_minutes(angle_minutes_->text().toLong());
}

void RectDataDialog::accept() {
  transfer();
  if (!model_.ok()) return;  // the range message was shown; the dialog stays open
  QDialog::accept();
}

void RectDataDialog::copy() {
  // Typed numbers are taken in first, so that the copy has what the user sees.
  transfer();
  model_.copy();
  show_model();
}

void RectDataDialog::paste() {
  // No transfer here: the fields are about to be filled again from the model.
  model_.paste();
  show_model();
}

// The caller's record is written only after OK; on cancel it keeps its old contents.
bool run_rect_dialog(RECT_REC& rect, const TIM& person_time24, QWidget* parent) {
  RectDataDialog dialog(rect, person_time24, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  rect = dialog.record();
  return true;
}

}  // namespace velmo::chart::ui
