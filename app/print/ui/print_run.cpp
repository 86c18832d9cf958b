// One print run over report and graphic chart files.
#include "app/print/ui/print_run.h"

#include "app/print/ui/paper_sizes.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryFile>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <variant>

#include "app/files/chart_file.h"
#include "app/files/report_text.h"
#include "app/graphics/device_style.h"
#include "app/graphics/graphics_options.h"
#include "app/graphics/graphics_view.h"
#include "app/graphics/ui/qt_surface.h"
#include "app/graphics/ui/wheel_render.h"
#include "app/print/report_print_job.h"
#include "app/print/ui/cups_queue.h"
#include "app/print/ui/print_preview.h"
#include "platform/paths.h"

namespace velmo::print::ui {
namespace {

// Pages are laid out at this resolution whatever the printer: the stored report styles keep
// their sizes from one printer to the next.
constexpr int kPrintDpi = 600;

// Holds an opened chart on the heap, so an Item can be moved into the item list while its view
// stays at the same address.
struct WheelItem {
  std::string path;
  std::unique_ptr<graphics::GraphicsView> view;
};

// One file of the run. load_items fills either the report or the graphic, and wheel tells which of
// the two draw_pages and job_title may read.
struct Item {
  bool wheel = false;
  ReportToPrint report;
  WheelItem graphic;
};

// The IPP options that carry the stored numbers to a CUPS queue.
std::vector<std::pair<std::string, std::string>> job_options(const PRINTER_SETTINGS& s) {
  std::vector<std::pair<std::string, std::string>> o;
  // An unset value adds no option, so the queue's own default applies. A stored count of 0 copies
  // sends nothing, while 1500 is sent as 999.
  if (s.copies > 0) o.emplace_back("copies", std::to_string(std::min(s.copies, 999)));
  if (s.duplex == 1) o.emplace_back("sides", "one-sided");
  if (s.duplex == 2) o.emplace_back("sides", "two-sided-long-edge");
  if (s.duplex == 3) o.emplace_back("sides", "two-sided-short-edge");
  if (s.colour == 1) o.emplace_back("print-color-mode", "monochrome");
  if (s.colour == 2) o.emplace_back("print-color-mode", "color");
  // Negative qualities are levels: -1 draft, -2 low, -3 medium, -4 high.
  if (s.print_quality == -1 || s.print_quality == -2) o.emplace_back("print-quality", "3");
  // IPP knows three qualities, 3 draft, 4 normal and 5 high, so the four stored levels fold onto
  // them: -1 and -2 give 3, -3 gives 4, -4 gives 5. A positive or zero value matches no case and
  // leaves the quality to the queue.
  if (s.print_quality == -3) o.emplace_back("print-quality", "4");
  if (s.print_quality == -4) o.emplace_back("print-quality", "5");
  return o;
}

// Lets the report job draw on a Qt paged device without knowing which one: the PDF writer of a
// print run or the QPrinter of a preview. It keeps references to the device and, through the
// surface, to the painter, so both must outlive it.
class PdfPageTarget : public PageTarget {
 public:
  // The surface takes the page's width and height here, once. Page size, orientation and margins
  // must therefore be set on the device before this object is made.
  PdfPageTarget(QPagedPaintDevice& writer, QPainter& painter, int colours)
      : writer_(writer),
        surface_(painter, {graphics::SurfaceKind::kPrinter, colours, kPrintDpi, kPrintDpi,
                           writer.width(), writer.height(), false}) {}
  graphics::Surface& surface() override { return surface_; }
  bool next_page() override { return writer_.newPage(); }
  // Passes the page number on with file_, which draw_pages sets before each item. Without a
  // request or a callback nothing is reported, and cancelled() likewise answers false.
  void printing_page(int number) override {
    if (request_ && request_->printing_page) request_->printing_page(file_, number);
  }
  bool cancelled() const override {
    return request_ && request_->cancelled && request_->cancelled();
  }
  graphics::ui::QtSurface& qt_surface() { return surface_; }

  const PrintRequest* request_ = nullptr;
  std::string file_;

 private:
  QPagedPaintDevice& writer_;
  graphics::ui::QtSurface surface_;
};

// Draws the wheel on the printer page with the printing font size factor and faces and the
// wheel's page margins; the view's own are put back afterwards.
void paint_wheel_page(graphics::GraphicsView& view, graphics::Surface& surface) {
  // The style cache is dropped before and after the page, so that neither the printed page nor the
  // next drawing starts from a style cached under the other's fonts and factor.
  graphics::drop_cached_style();
  const std::int16_t own_factor = view.font_factor();
  const graphics::GraphicFontSettings own_fonts = view.fonts();
  std::uint16_t mode = view.drawing_mode();
  std::int16_t factor = graphics::kDefaultFontFactor;
  // The read fills both the mode and the factor, but only the factor is applied: the view keeps
  // its own drawing mode on paper.
  graphics::read_graphics_mode(graphics::kPrintSection, mode, factor);
  view.set_font_factor(factor);
  view.set_fonts(graphics::read_fonts(graphics::kPrintSection));
  view.set_page_margins(graphics::read_wheel_page_margins());
  // Layout has to follow the factor, fonts and margins set above and come before paint, because
  // the positions are worked out for this surface and these settings.
  view.lay_out(surface);
  view.paint(surface);
  view.set_font_factor(own_factor);
  view.set_fonts(own_fonts);
  graphics::drop_cached_style();
}

// A roman face the system lacks ("Times New Roman" on most Linux systems) prints in an
// installed serif face rather than the sans face the wheel falls back to.
void substitute_missing_faces(REPORT_STYLES& styles) {
  const QStringList families = QFontDatabase::families();
  auto installed = [&](const QString& f) { return families.contains(f, Qt::CaseInsensitive); };
  QString serif;
  // The order is the preference: the first installed face wins. When none is installed serif stays
  // empty and the loop below changes no style.
  for (const char* f : {"Liberation Serif", "DejaVu Serif", "Noto Serif", "FreeSerif"})
    if (installed(QString::fromLatin1(f))) {
      serif = QString::fromLatin1(f);
      break;
    }
  for (ReportStyle& s : styles) {
    const QString face = QString::fromStdString(s.font.face);
    if (installed(face) || serif.isEmpty()) continue;
    // The high four bits of pitch_family hold the family, the low ones the pitch. A value of 0x12
    // masks to 0x10, a roman face, and is replaced; 0x22 masks to 0x20 and keeps its face name
    // although it is missing. Only the styles of this run change, nothing is stored.
    if ((s.font.pitch_family & 0xF0) == 0x10) s.font.face = serif.toStdString();
  }
}

// Files that share one output, one queue and one set of printer settings; each group becomes a
// single PDF and a single job. The items are pointers into the vector load_items filled, so that
// vector must not grow or go away while a group is in use.
struct Group {
  std::vector<Item*> items;
  std::string queue;  // empty for the PDF file
  PRINTER_SETTINGS settings;
};

// Names the job after one file, which the callers choose as the first of the group: the entry's
// name, or the bare file name when it has none, then a comma and the entry's comments. from_view
// is declared outside the branch because e points to it until the end. A wheel whose header cannot
// be read leaves it empty and so gets its file name.
std::string job_title(const Item& item) {
  const files::FILE_LIST_ENTRY* e = nullptr;
  files::FILE_LIST_ENTRY from_view;
  if (item.wheel) {
    if (auto header = files::read_chart_file_header(item.graphic.path, false))
      from_view = header->entry;
    e = &from_view;
  } else {
    e = &item.report.entry;
  }
  std::string name = e->name.empty()
                         ? platform::file_name_of(item.wheel ? item.graphic.path : item.report.path)
                         : e->name;
  return name + ", " + e->comments;
}

bool draw_pages(QPagedPaintDevice& writer, const Group& g, const PrintRequest& request,
                const PRINT_OPTIONS& options, const std::string& out, PrintOutcome& outcome);

// Draws the group's pages into `out`; false with `error` (the caller removes the file).
bool draw_group(const Group& g, const PrintRequest& request, const PRINT_OPTIONS& options,
                const std::string& out, PrintOutcome& outcome) {
  // The writer is local, so the file is finished and closed on return, before print_files renames
  // it or hands it to a queue.
  QPdfWriter writer(QString::fromStdString(out));
  writer.setResolution(kPrintDpi);
  writer.setPageSize(page_size_of_code(g.settings.paper_size));
  writer.setPageOrientation(g.settings.orientation == 2 ? QPageLayout::Landscape
                                                        : QPageLayout::Portrait);
  // With zero margins the writer's width and height span the whole sheet, for example 5100 by 6600
  // for a Letter page at 600 dpi. The margins of the report or wheel are applied later, in the
  // layout.
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setCreator(QStringLiteral("VELMO"));
  writer.setTitle(graphics::ui::ansi_to_qstring(job_title(*g.items.front())));
  return draw_pages(writer, g, request, options, out, outcome);
}

// Draws the group's pages on a paged device of kPrintDpi (a PDF file or a preview's printer).
bool draw_pages(QPagedPaintDevice& writer, const Group& g, const PrintRequest& request,
                const PRINT_OPTIONS& options, const std::string& out, PrintOutcome& outcome) {
  QPainter painter;
  // Opens the device and with it the first page, which is why the first item below asks for no new
  // page.
  if (!painter.begin(&writer)) {
    outcome.error = "cannot write " + out;
    return false;
  }
  // A monochrome setting draws with 2 colours; the other settings, unset included, draw with
  // 16777216.
  const int colours = g.settings.colour == 1 ? 2 : 1 << 24;
  PdfPageTarget target(writer, painter, colours);
  target.request_ = &request;
  // The defaults come first and the stored styles are read over them. Missing faces are replaced
  // last, so that stored faces are checked too, and before any page setup measures text with them.
  REPORT_STYLES styles = make_default_styles(kPrintDpi, false);
  read_styles(kReportPrintSection, styles);
  substitute_missing_faces(styles);
  const MARGINS margins = read_margins(kReportPageSection);
  const bool ansi = files::ansi_text_setting();
  // One progress serves all items of the group. Its page count tells whether a page has already
  // been used, so that files follow one another without a blank sheet between them.
  PrintProgress progress;
  for (Item* item : g.items) {
    if (item->wheel) {
      target.file_ = item->graphic.path;
      // A wheel takes a fresh page only when something was printed before it. As the first item it
      // uses the page that begin opened.
      if (progress.pages_printed > 0 && !target.next_page()) {
        outcome.error = "cannot start a page in " + out;
        return false;
      }
      paint_wheel_page(*item->graphic.view, target.surface());
      ++progress.pages_printed;
      target.printing_page(1);
      // Asked after the wheel is drawn and reported, so Cancel takes effect at a page boundary.
      if (target.cancelled()) progress.cancelled = true;
    } else {
      target.file_ = item->report.path;
      const PageSetup setup = make_page_setup(target.surface(), styles, margins);
      std::vector<PrintBlock> blocks;
      // The setup has to be made first, since the text is decoded for its number of columns. On
      // failure the decoder's message is already in outcome.error.
      if (!decode_print_blocks(item->report, setup.columns, ansi, blocks, &outcome.error))
        return false;
      const auto pages = lay_out_pages(blocks, setup, options);
      print_report_pages(item->report, pages, setup, options, target, progress);
    }
    if (progress.failed) {
      outcome.error = "cannot start a page in " + out;
      return false;
    }
    // Cancelling counts as a failure here: the caller throws the partial file away, and
    // outcome.cancelled lets it tell the user's choice from an error.
    if (progress.cancelled) {
      outcome.cancelled = true;
      outcome.error = "printing was cancelled";
      return false;
    }
  }
  // A wheel always adds a page, so only a group made of reports can end here, when no page was
  // counted. The PDF would otherwise hold one blank sheet.
  if (progress.pages_printed == 0) {
    outcome.error = "no page of the report lies in the range " + std::to_string(options.from) +
                    " to " + std::to_string(options.to);
    return false;
  }
  // Ending the painter completes the output, so a failure at this point counts as a failed write
  // even though all pages were drawn.
  if (!painter.end()) {
    outcome.error = "cannot write " + out;
    return false;
  }
  // Added rather than assigned, because a run to the queues may draw two groups into the same
  // outcome.
  outcome.pages += progress.pages_printed;
  return true;
}

// Reads and opens all files before anything is drawn; the first bad one ends the run with its
// error. Pointers into items may be taken only after this returns.
bool load_items(const PrintRequest& request, std::vector<Item>& items, std::string& error) {
  for (std::size_t i = 0; i < request.files.size(); ++i) {
    const std::string& path = request.files[i];
    Item item;
    item.wheel = is_graphic_chart_file(path);
    if (item.wheel) {
      item.graphic.path = path;
      item.graphic.view = std::make_unique<graphics::GraphicsView>();
      // A path ending in .GRA is taken for a wheel without touching the disk, so a missing file is
      // told apart here from one that cannot be opened as a chart.
      if (!platform::file_exists(path)) {
        error = path + ": no such file";
        return false;
      }
      if (!item.graphic.view->open(path)) {
        error = path + ": damaged graphic chart file";
        return false;
      }
    } else {
      auto report = load_report_for_print(path, &error);
      if (!report) return false;
      item.report = std::move(*report);
      // Entries pair with files by position. A shorter list, or an unused entry, leaves the report
      // with the entry it was loaded with.
      if (i < request.entries.size() && request.entries[i].used())
        item.report.entry = request.entries[i];
    }
    items.push_back(std::move(item));
  }
  return true;
}

// The queue named in the request goes before the stored one. The name must match a queue CUPS
// lists exactly; an empty result means failure, with the reason in error.
std::string queue_for(const PrintRequest& request, const PRINTER_SETTINGS& settings,
                      const std::vector<CupsQueue>& queues, std::string& error) {
  std::string name = request.printer.empty() ? settings.device : request.printer;
  if (name.empty()) {
    error = kNoPrinterSelected;
    return {};
  }
  for (const auto& q : queues)
    if (q.name == name) return name;
  error = "unknown printer \"" + name + "\"";
  return {};
}

}  // namespace

// Follows the same path as a PDF run, load_items and then draw_pages, with the settings of the
// report section for wheels as well. The words "the preview" stand where a file name would, for
// the error messages.
bool preview_pages(QPrinter& printer, const PrintRequest& request, std::string* error) {
  PrintOutcome outcome;
  std::vector<Item> items;
  if (!load_items(request, items, outcome.error)) {
    if (error) *error = outcome.error;
    return false;
  }
  Group g;
  g.settings = load_printer_settings(kReportPrintSection);
  for (auto& it : items) g.items.push_back(&it);
  if (g.items.empty()) return false;
  PRINT_OPTIONS options =
      accepted_print_options(request.options ? *request.options : read_print_options());
  // The device is set up completely before draw_pages begins painting on it. Full page puts the
  // origin at the sheet's corner, as the zero margins do for the PDF writer.
  printer.setResolution(kPrintDpi);
  printer.setFullPage(true);
  printer.setPageSize(page_size_of_code(g.settings.paper_size));
  printer.setPageOrientation(g.settings.orientation == 2 ? QPageLayout::Landscape
                                                         : QPageLayout::Portrait);
  const bool ok = draw_pages(printer, g, request, options, "the preview", outcome);
  if (!ok && error) *error = outcome.error;
  return ok;
}

// The extension decides first, in any letter case, so "natal.gra" is a wheel and "natal.out" a
// report without being opened. For other names the header's chart type decides, and an unreadable
// header counts as a report.
bool is_graphic_chart_file(const std::string& path) {
  std::string ext = path.size() >= 4 ? path.substr(path.size() - 4) : std::string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (ext == ".GRA") return true;
  if (ext == ".OUT") return false;
  const auto header = files::read_chart_file_header(path, false);
  return header && files::is_graphic_type(header->entry.chart_type);
}

// Goes through loading, grouping, drawing and delivery in that order. Early returns leave ok false
// with the reason in error.
PrintOutcome print_files(const PrintRequest& request) {
  PrintOutcome outcome;
  if (request.files.empty()) {
    outcome.error = "no file to print";
    return outcome;
  }
  // Comes before loading and drawing, since fonts and painters need a running Qt application.
  if (!graphics::ui::ensure_gui_application()) {
    outcome.error = "no graphics platform";
    return outcome;
  }
  std::vector<Item> items;
  if (!load_items(request, items, outcome.error)) return outcome;
  PRINT_OPTIONS options = request.options ? *request.options : read_print_options();
  options = accepted_print_options(options);

  std::vector<Group> groups;
  // A PDF holds all files in the order asked for, reports and wheels mixed, under the report
  // section's settings.
  if (!request.pdf_path.empty()) {
    Group g;
    g.settings = load_printer_settings(kReportPrintSection);
    for (auto& it : items) g.items.push_back(&it);
    groups.push_back(std::move(g));
  } else {
    const auto queues = cups_queues();
    const std::string fallback = cups_default_queue();
    // For the queues, reports and wheels are split because each kind has its own stored printer.
    // Reports go first: of the files A.GRA, B.OUT, C.GRA, B is one job and A with C the next. A
    // kind without files makes no group.
    for (const bool wheels : {false, true}) {
      Group g;
      g.settings =
          load_printer_settings(wheels ? kWheelPrintSection : kReportPrintSection, fallback);
      for (auto& it : items)
        if (it.wheel == wheels) g.items.push_back(&it);
      if (g.items.empty()) continue;
      // The queue is settled before any drawing, so an unknown printer costs no page work.
      g.queue = queue_for(request, g.settings, queues, outcome.error);
      if (g.queue.empty()) return outcome;
      groups.push_back(std::move(g));
    }
  }

  if (!request.pdf_path.empty()) {
    // Written beside the target and renamed at the end, so that a failed run leaves no file.
    const std::string part = request.pdf_path + ".part";
    const bool drawn = draw_group(groups.front(), request, options, part, outcome);
    // The part file lies in the target's folder, so the rename stays on one file system and
    // replaces an existing PDF in one step. When drawing failed, its own error is kept; only a
    // failed rename sets a new one.
    if (!drawn || std::rename(part.c_str(), request.pdf_path.c_str()) != 0) {
      std::remove(part.c_str());
      if (drawn) outcome.error = "cannot write " + request.pdf_path;
      outcome.pages = 0;
      return outcome;
    }
    outcome.ok = true;
    return outcome;
  }

  // Every group is drawn before any is sent, so that a failure sends nothing.
  std::vector<std::unique_ptr<QTemporaryFile>> spools;
  for (const Group& g : groups) {
    auto spool =
        std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/VLMXXXXXX.pdf"));
    if (!spool->open()) {
      outcome.error = "cannot make a spool file in " + QDir::tempPath().toStdString();
      return outcome;
    }
    // Closing keeps the file and its name, so that draw_group can write it by path. It is deleted
    // when the QTemporaryFile object goes, which is why the spools are kept until the jobs are
    // handed over.
    spool->close();
    if (!draw_group(g, request, options, spool->fileName().toStdString(), outcome)) {
      outcome.pages = 0;
      return outcome;
    }
    spools.push_back(std::move(spool));
  }
  for (std::size_t i = 0; i < groups.size(); ++i) {
    // Groups and spools run in parallel, so index i names the same output in both. A job number of
    // 0 means the queue did not take it, and ok stays false.
    const int job = cups_submit(groups[i].queue, spools[i]->fileName().toStdString(),
                                job_title(*groups[i].items.front()),
                                job_options(groups[i].settings), &outcome.error);
    if (job == 0) return outcome;
    outcome.jobs.push_back(job);
  }
  outcome.ok = true;
  return outcome;
}

bool print_reports_to_pdf(const std::vector<std::string>& files, const std::string& out_path,
                          const PRINT_OPTIONS& options, std::string* error) {
  // No callbacks are set, so this run reports no pages and cannot be cancelled. The printer stays
  // empty, as a PDF path makes print_files skip the queues.
  PrintRequest request;
  request.files = files;
  request.pdf_path = out_path;
  request.options = options;
  const PrintOutcome outcome = print_files(request);
  if (!outcome.ok && error) *error = outcome.error;
  return outcome.ok;
}

}  // namespace velmo::print::ui
