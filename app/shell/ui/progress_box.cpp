// The progress box and the message pump.
#include "app/shell/ui/progress_box.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include "platform/code_page.h"

namespace velmo::shell::ui {

// One flag serves the whole process rather than each box, so opening a second box also clears a
// Cancel given in the first.
bool& cancel_flag() {
  static bool flag = false;
  return flag;
}

void pump_messages() {
  // User input is served too, so slots may run in the middle of the caller's work.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

ProgressBox::ProgressBox(QWidget* parent, std::string_view first_message) : QDialog(parent) {
  setWindowTitle(QStringLiteral("VELMO is Working..."));
  setWindowModality(Qt::ApplicationModal);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto* layout = new QVBoxLayout(this);
  text_ = new QLabel(this);
  text_->setObjectName(QStringLiteral("message"));
  text_->setAlignment(Qt::AlignCenter);
  text_->setMinimumWidth(text_->fontMetrics().averageCharWidth() * 40);
  text_->setWordWrap(true);
  layout->addWidget(text_);
  auto* buttons = new QDialogButtonBox(this);
  cancel_ = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  layout->addWidget(buttons, 0, Qt::AlignCenter);
  // Cleared before the box is shown and events are served: later, it would wipe out a Cancel
  // pressed during that first pump.
  cancel_flag() = false;
  if (parent) {
    // The wait cursor over the frame; the box keeps the arrow so that Cancel can be clicked.
    parent_ = parent;
    parent->setCursor(Qt::WaitCursor);
  }
  show_text(QString::fromStdString(platform::ansi_to_utf8(first_message)));
  show();
  raise();
  pump_messages();
}

ProgressBox::~ProgressBox() {
  // The pointer is null when no parent was given or the parent has already been destroyed.
  if (parent_) parent_->unsetCursor();
}

void ProgressBox::show_text(const QString& text) {
  text_->setText(text);
  shown_.start();
  if (on_message) on_message(text);
}

QString ProgressBox::message() const {
  return text_->text();
}

void ProgressBox::set_message(std::string_view message) {
  show_text(QString::fromStdString(platform::ansi_to_utf8(message)));
  // Paints at once instead of waiting for a paint event.
  text_->repaint();
  // The message stays readable however quickly the next one follows.
  while (shown_.elapsed() < kMessageMilliseconds) {
    pump_messages();
    // The short sleep keeps the wait from using a full core. Cancel does not end the wait early,
    // so ten messages take at least three seconds.
    QThread::msleep(5);
  }
}

// The box shows text only, so the fraction is dropped.
void ProgressBox::set_fraction(double) {}

void ProgressBox::pump() {
  if (isVisible()) QCoreApplication::sendPostedEvents(this);
  pump_messages();
}

bool ProgressBox::cancelled() const {
  return cancel_flag();
}

// The base class is not called, so the box stays open until its owner destroys it; the job stops
// only when it next asks cancelled().
void ProgressBox::reject() {
  cancel_flag() = true;
  cancel_->setEnabled(false);
}

}  // namespace velmo::shell::ui
