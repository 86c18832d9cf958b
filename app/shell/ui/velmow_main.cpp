// velmow, the desktop program: settings and session, the frame with its list windows, the
// command line, the event loop; at close the history and the file list are saved.
#include <QApplication>
#include <QStringList>

#include "app/graphics/ui/glyph_fonts.h"
#include "app/shell/ui/app_icon.h"
#include "app/shell/ui/desktop_startup.h"
#include "app/shell/ui/main_frame.h"
#include "app/shell/ui/qt_message_sink.h"
#include "platform/ini_file.h"
#include "platform/message_sink.h"
#include "platform/paths.h"

// Read only by LeakSanitizer (the sanitizer build): D-Bus and fontconfig keep caches for the
// life of the process, which it would count as leaks.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libfontconfig.so\n";
}

int main(int argc, char** argv) {
  // Fractional scale factors as the desktop sets them, so text and wheels stay sharp.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
      Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("velmow"));
  QApplication::setApplicationDisplayName(QStringLiteral("VELMO"));
  QApplication::setOrganizationName(QStringLiteral("velmo"));
  QGuiApplication::setDesktopFileName(QStringLiteral("velmow"));
  QApplication::setWindowIcon(velmo::shell::ui::app_icon());

  velmo::shell::ui::QtMessageSink sink;
  velmo::platform::set_message_sink(&sink);
  velmo::graphics::ui::load_glyph_font();

  velmo::shell::ui::start_up_and_report();
  int code = 0;
  {
    velmo::shell::ui::MainFrame frame;
    sink.set_parent(&frame);
    // The frame opens as the user left it: maximised when "MDIMax" says so.
    const velmo::platform::IniFile settings(velmo::platform::settings_file_path());
    if (settings.get_int("Windows", "MDIMax", 0) != 0)
      frame.showMaximized();
    else
      frame.show();
    frame.open_file_list();
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    frame.process_arguments(arguments);
    code = QApplication::exec();
    sink.set_parent(nullptr);
  }
  velmo::platform::set_message_sink(nullptr);
  return code;
}
