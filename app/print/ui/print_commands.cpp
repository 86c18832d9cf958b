// The frame's printing commands.
#include "app/print/ui/print_commands.h"

#include "app/print/ui/pdf_conversion.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>

#include <optional>
#include <vector>

#include "app/files/chart_file.h"
#include "app/files/file_list_entry.h"
#include "app/files/ui/file_list_model.h"
#include "app/files/ui/file_list_window.h"
#include "app/print/print_settings.h"
#include "app/print/ui/cups_queue.h"
#include "app/print/ui/print_dialogs.h"
#include "app/print/ui/print_preview.h"
#include "app/print/ui/print_run.h"
#include "app/shell/ui/command_table.h"
#include "app/shell/ui/main_frame.h"
#include "platform/message_sink.h"

namespace velmo::print::ui {
namespace {

using shell::ui::MainFrame;

HelpFunction help_of(MainFrame& frame) {
  return [&frame](int context) { frame.show_help(context); };
}

void report_failure(const PrintOutcome& outcome) {
  if (outcome.ok || outcome.cancelled) return;
  if (outcome.error == kNoPrinterSelected)
    platform::alert_box("", "%s", kNoPrinterSelected);
  else
    platform::alert_box_ext("Error!", platform::kBoxOk | platform::kIconExclamation, "%s",
                            outcome.error.c_str());
}

// Runs the job with the abort dialog "Now Printing" over the frame; events are served between
// pages so that Cancel and repaints get through.
void run_with_abort_dialog(MainFrame& frame, PrintRequest request) {
  AbortDialog dialog(&frame);
  dialog.show();
  QApplication::processEvents();
  request.printing_page = [&dialog](const std::string& file, int page) {
    // A wheel's page says whose wheel it is.
    if (is_graphic_chart_file(file)) {
      const auto header = files::read_chart_file_header(file, false);
      dialog.set_printing(header ? header->entry.name : std::string());
    }
    dialog.set_page(page);
    QApplication::processEvents();
  };
  request.cancelled = [&dialog] { return dialog.cancelled(); };
  const PrintOutcome outcome = print_files(request);
  dialog.hide();
  report_failure(outcome);
}

// The print options once for the run, written back on OK; nullopt on Cancel.
std::optional<PRINT_OPTIONS> ask_print_options(MainFrame& frame) {
  PrintOptionsDialog dialog(read_print_options(), help_of(frame), &frame);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  write_print_options(dialog.options());
  return dialog.options();
}

// The files the frame hands over while it goes through the checked entries of a list: they are
// printed together, in one run with one print options dialog, once the frame is back in the event
// loop.
struct PendingRun {
  std::vector<std::string> files;
  std::vector<files::FILE_LIST_ENTRY> entries;
  bool any_report = false;
};

PendingRun& pending() {
  static PendingRun run;
  return run;
}

void run_pending(MainFrame& frame) {
  PendingRun run = std::move(pending());
  pending() = PendingRun{};
  if (run.files.empty()) return;
  PrintRequest request;
  if (run.any_report) {
    const auto options = ask_print_options(frame);
    if (!options) return;
    request.options = options;
  }
  request.files = std::move(run.files);
  request.entries = std::move(run.entries);
  run_with_abort_dialog(frame, std::move(request));
}

void queue_file(MainFrame& frame, const std::string& path, const files::FILE_LIST_ENTRY* entry,
                bool report) {
  PendingRun& run = pending();
  if (run.files.empty()) QTimer::singleShot(0, &frame, [&frame] { run_pending(frame); });
  run.files.push_back(path);
  run.entries.push_back(entry ? *entry : files::FILE_LIST_ENTRY{});
  run.any_report = run.any_report || report;
}

void page_setup(MainFrame& frame, const char* section) {
  PageSetupDialog dialog(read_margins(section), help_of(frame), &frame);
  dialog.exec();
  // The margins go back to their section after the dialog, OK or not.
  write_margins(section, dialog.margins());
}

void printer_setup(MainFrame& frame, bool for_reports) {
  const char* section = for_reports ? kReportPrintSection : kWheelPrintSection;
  // Without a stored printer the system's default queue is the current one.
  PrinterSetupDialog dialog(load_printer_settings(section, cups_default_queue()), for_reports,
                            help_of(frame), &frame);
  if (dialog.exec() == QDialog::Accepted) save_printer_settings(section, dialog.settings());
}

// The preview of the selected entry of the active list window, or of a file the user names.
void preview(MainFrame& frame) {
  auto* list = frame.active_list();
  auto& catalogue = frame.file_list().list();
  const files::FILE_LIST_ENTRY* entry = list ? catalogue.entry(list->current_slot()) : nullptr;
  if (!entry) {
    platform::alert_box_ext("Error!", platform::kBoxOk | platform::kIconExclamation,
                            "Select Files From File List First!");
    return;
  }
  PrintRequest request;
  request.files = {catalogue.chart_path(*entry)};
  request.entries = {*entry};
  QPrinter printer(QPrinter::HighResolution);
  QPrintPreviewDialog dialog(&printer, &frame);
  dialog.setWindowTitle(QStringLiteral("Print Preview"));
  std::string error;
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&request, &error](QPrinter* p) { preview_pages(*p, request, &error); });
  dialog.resize(900, 1000);
  dialog.exec();
  if (!error.empty())
    platform::alert_box_ext("Error!", platform::kBoxOk | platform::kIconExclamation, "%s",
                            error.c_str());
}

}  // namespace

void bind_print_commands(MainFrame& frame) {
  using namespace shell::ui;
  install_pdf_conversion();
  auto& c = frame.commands();
  c.bind(kCmdPageSetupGraphics, [&frame] { page_setup(frame, kWheelPageSection); });
  c.bind(kCmdPageSetupText, [&frame] { page_setup(frame, kReportPageSection); });
  c.bind(kCmdPrintSetupGraphics, [&frame] { printer_setup(frame, false); });
  c.bind(kCmdPrintSetupText, [&frame] { printer_setup(frame, true); });
  frame.file_actions().print_text = [&frame](const std::string& path,
                                             const files::FILE_LIST_ENTRY* e) {
    queue_file(frame, path, e, true);
  };
  frame.file_actions().print_graphic = [&frame](const std::string& path,
                                                const files::FILE_LIST_ENTRY* e) {
    queue_file(frame, path, e, false);
  };
  // Print Preview follows Print in the File menu.
  if (QAction* print = c.action(kCmdPrint)) {
    const auto menus = print->associatedObjects();
    for (QObject* o : menus) {
      if (auto* menu = qobject_cast<QMenu*>(o)) {
        auto* preview_action = new QAction(QStringLiteral("Print Pre&view..."), menu);
        preview_action->setObjectName(QStringLiteral("printPreview"));
        QObject::connect(preview_action, &QAction::triggered, &frame, [&frame] { preview(frame); });
        const auto actions = menu->actions();
        const int at = static_cast<int>(actions.indexOf(print));
        menu->insertAction(at + 1 < actions.size() ? actions[at + 1] : nullptr, preview_action);
        break;
      }
    }
  }
}

}  // namespace velmo::print::ui
