// The message boxes of the desktop program: the platform's message sink as QMessageBox, with the
// caption, text, icon, buttons and default button the caller gives, and the matching beep.
#pragma once

#include <QString>

#include <string>

#include "platform/message_sink.h"

class QWidget;

namespace velmo::shell::ui {

class QtMessageSink : public platform::MessageSink {
 public:
  // Boxes open over the frame once it exists.
  void set_parent(QWidget* parent) { parent_ = parent; }
  int show(const platform::Message& message) override;

 private:
  QWidget* parent_ = nullptr;
};

// Texts of the system are ANSI (Windows-1252); paths and system texts are UTF-8. A text that is
// valid UTF-8 is shown as such, any other as ANSI.
QString display_text(const std::string& text);

}  // namespace velmo::shell::ui
