// QMessageBox behind the platform's four reporting operations.
#include "app/shell/ui/qt_message_sink.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>

#include <vector>

#include "platform/code_page.h"

namespace velmo::shell::ui {

using namespace velmo::platform;

QString display_text(const std::string& text) {
  const QByteArray bytes = QByteArray::fromStdString(text);
  QString utf8 = QString::fromUtf8(bytes);
  // Qt puts the replacement character where bytes are not valid UTF-8. A lone byte E9 therefore
  // takes the ANSI path and shows as é, while the pair C3 A9 gives é directly.
  if (!utf8.contains(QChar::ReplacementCharacter)) return utf8;
  return QString::fromStdString(ansi_to_utf8(text));
}

int QtMessageSink::show(const Message& message) {
  // A hidden frame is not used as parent; the box then opens as a window of its own.
  QMessageBox box(parent_ && parent_->isVisible() ? parent_ : nullptr);
  box.setWindowTitle(display_text(message.caption));
  box.setText(display_text(message.text));
  switch (message.type & 0xF0) {
    case kIconStop:
      box.setIcon(QMessageBox::Critical);
      break;
    case kIconQuestion:
      box.setIcon(QMessageBox::Question);
      break;
    case kIconExclamation:
      box.setIcon(QMessageBox::Warning);
      break;
    case kIconInformation:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      box.setIcon(QMessageBox::NoIcon);
      break;
  }
  struct Button {
    QMessageBox::StandardButton button;
    int result;
  };
  // The index is the low four bits of the message type, so the order of the rows must not change.
  static const std::vector<Button> kSets[6] = {
      {{QMessageBox::Ok, kIdOk}},
      {{QMessageBox::Ok, kIdOk}, {QMessageBox::Cancel, kIdCancel}},
      {{QMessageBox::Abort, kIdAbort},
       {QMessageBox::Retry, kIdRetry},
       {QMessageBox::Ignore, kIdIgnore}},
      {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}, {QMessageBox::Cancel, kIdCancel}},
      {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}},
      {{QMessageBox::Retry, kIdRetry}, {QMessageBox::Cancel, kIdCancel}},
  };
  unsigned set = message.type & 0x0F;
  // Values 6 to 15 have no row and fall back to a lone OK, which keeps the index in range.
  if (set > 5) set = 0;
  const auto& buttons = kSets[set];
  // Bits 8 to 11 count the default button from zero. Type 0x104 gives row 4, Yes and No, with No
  // as default; 0x204 points past the two buttons and falls back to Yes.
  std::size_t def = (message.type >> 8) & 0x0F;
  if (def >= buttons.size()) def = 0;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    QAbstractButton* b = box.addButton(buttons[i].button);
    // The cast holds because addButton creates a QPushButton for a standard button.
    if (i == def) box.setDefaultButton(static_cast<QPushButton*>(b));
  }
  // Escape answers Cancel where the box has one, else its only button.
  if (set == 0) box.setEscapeButton(box.button(QMessageBox::Ok));
  QApplication::beep();
  box.exec();
  const QAbstractButton* clicked = box.clickedButton();
  for (const Button& b : buttons)
    if (clicked && box.button(b.button) == clicked) return b.result;
  // Reached when no button of the row was clicked. Rows 1, 3 and 5 contain Cancel; the others take
  // the default answer for the type.
  return set == 3 || set == 1 || set == 5 ? kIdCancel : default_answer(message.type);
}

}  // namespace velmo::shell::ui
