// The QApplication of a widget test program, on the offscreen platform unless one is set.
#pragma once

class QApplication;

namespace velmo::shell::ui {
QApplication& test_app();
}
