// One QApplication per test program.
#include "app/shell/ui/tests/qt_test_app.h"

#include <QApplication>

// fontconfig keeps its caches until the process ends; LeakSanitizer would count them.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace velmo::shell::ui {

QApplication& test_app() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char arg0[] = "velmow_test";
  static char* argv[] = {arg0, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace velmo::shell::ui
