// The progress box of long work ("VELMO is Working...", a message and Cancel) and the message
// pump step over Qt's event loop: the desktop program's platform::Progress.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>

#include <functional>
#include <string_view>

#include "platform/progress.h"

class QLabel;
class QPushButton;

namespace velmo::shell::ui {

// Set by Cancel; every step of a job tests it through cancelled(). Cleared when a box opens.
bool& cancel_flag();

// Serves Qt's events once without waiting: Cancel and repaints are answered between units of
// work. A quit request is kept for the main loop (Qt keeps it pending on its own).
void pump_messages();

class ProgressBox : public QDialog, public platform::Progress {
  Q_OBJECT
 public:
  // Opens at once with the first message, over `parent` (the frame), with the wait cursor.
  ProgressBox(QWidget* parent, std::string_view first_message);
  ~ProgressBox() override;

  // Each new message stays at least this long: setting one waits, serving events, until then.
  static constexpr int kMessageMilliseconds = 300;

  void set_message(std::string_view message) override;
  void set_fraction(double fraction) override;
  void pump() override;
  bool cancelled() const override;
  QString message() const;

  // Called with each message as it appears (the tests time them).
  std::function<void(const QString&)> on_message;

 protected:
  void reject() override;  // Escape and the window's close button mean Cancel

 private:
  void show_text(const QString& text);

  QLabel* text_;
  QPushButton* cancel_;
  QElapsedTimer shown_;
  QPointer<QWidget> parent_;
};

}  // namespace velmo::shell::ui
