// The printing dialogs over Qt.
#include "app/print/ui/print_dialogs.h"

#include "app/print/ui/paper_sizes.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/graphics/graphics_options.h"
#include "app/graphics/ui/qt_surface.h"
#include "app/print/ui/cups_queue.h"
#include "app/print/ui/wheel_print_options.h"
#include "platform/message_sink.h"

namespace velmo::print::ui {
namespace {

// Ties font heights in device units to point sizes: at 600 dpi a height of 100 is 100 * 72 / 600 =
// 12 points.
constexpr int kPrintDpi = 600;

QDialogButtonBox* ok_cancel_help(QDialog* dialog, int context, const HelpFunction& help) {
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                   QDialogButtonBox::Help);
  // accept and reject are virtual, so OK and Cancel reach the overrides of the dialog at hand,
  // such as the margin check in PageSetupDialog::accept.
  QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  // The function is captured by value, because the button box outlives the reference passed in.
  QObject::connect(box, &QDialogButtonBox::helpRequested, dialog, [help, context] {
    if (help) help(context);
  });
  return box;
}

// F1 anywhere in a dialog asks for its help context.
class HelpKey : public QObject {
 public:
  HelpKey(QObject* parent, int context, HelpFunction help)
      : QObject(parent), context_(context), help_(std::move(help)) {}
  // The filter sits on the dialog itself, so it sees an F1 pressed in a child widget once that
  // child has ignored the key and Qt passes it up. F1 is consumed even when no help function is
  // set.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
      if (help_) help_(context_);
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  int context_;
  HelpFunction help_;
};

void install_help_key(QDialog* dialog, int context, const HelpFunction& help) {
  // The dialog is the filter's parent and deletes it.
  dialog->installEventFilter(new HelpKey(dialog, context, help));
}

// Rows are made with the same printer_text that take_selection applies to the settings; the two
// strings can then be compared, and set_printer_from_text can read a row back.
QString list_text(const std::string& queue) {
  PRINTER_SETTINGS s;
  s.device = queue;
  s.driver = "CUPS";
  return QString::fromStdString(printer_text(s));
}

}  // namespace

// --- Page Setup ------------------------------------------------------------------------------

PageSetupDialog::PageSetupDialog(const MARGINS& margins, HelpFunction help, QWidget* parent)
    : QDialog(parent), margins_(margins) {
  setWindowTitle(QStringLiteral("Page Setup"));
  auto make = [](int value) {
    auto* e = new QLineEdit(QString::fromStdString(margin_text(value)));
    // One digit, a point, two digits.
    e->setInputMask(QStringLiteral("9.99"));
    e->setMaximumWidth(80);
    return e;
  };
  left_ = make(margins.left);
  right_ = make(margins.right);
  top_ = make(margins.top);
  bottom_ = make(margins.bottom);
  auto* group = new QGroupBox(QStringLiteral("Margins (Inches):"));
  auto* grid = new QGridLayout(group);
  auto add = [grid](int row, int col, const char* text, QLineEdit* e) {
    auto* l = new QLabel(QString::fromLatin1(text));
    l->setBuddy(e);
    grid->addWidget(l, row, col);
    grid->addWidget(e, row, col + 1);
  };
  add(0, 0, "&Left:", left_);
  add(0, 2, "&Right:", right_);
  add(1, 0, "&Top:", top_);
  add(1, 2, "&Bottom:", bottom_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(ok_cancel_help(this, kHelpPageSetup, help));
  install_help_key(this, kHelpPageSetup, help);
}

// Finds an edit field by its control number; any other number gives nullptr, so callers have to
// check.
QLineEdit* PageSetupDialog::field(int control) const {
  switch (control) {
    case 103:
      return left_;
    case 105:
      return right_;
    case 112:
      return top_;
    case 114:
      return bottom_;
  }
  return nullptr;
}

// The fields are parsed into a copy, and margins_ changes only when all four are good. This
// matters because page_setup stores the dialog's margins after Cancel too.
void PageSetupDialog::accept() {
  MARGINS m = margins_;
  struct Field {
    QLineEdit* edit;
    int* value;
  };
  for (const Field& f : {Field{left_, &m.left}, Field{right_, &m.right}, Field{top_, &m.top},
                         Field{bottom_, &m.bottom}}) {
    int v = 0;
    if (!parse_margin_text(f.edit->text().trimmed().toStdString(), v)) {
      platform::alert_box_ext("Error!", platform::kBoxOk | platform::kIconExclamation,
                              "Enter a margin in inches, such as 0.75.");
      f.edit->setFocus();
      // Leaving without QDialog::accept keeps the dialog open on the field at fault; fields after
      // it have not been looked at yet.
      return;
    }
    *f.value = v;
  }
  margins_ = m;
  QDialog::accept();
}

// --- Report Styles ---------------------------------------------------------------------------

ReportStylesDialog::ReportStylesDialog(const REPORT_STYLES& styles, int dpi_y, HelpFunction help,
                                       QWidget* parent)
    : QDialog(parent), styles_(styles), dpi_y_(dpi_y > 0 ? dpi_y : kPrintDpi) {
  setWindowTitle(QStringLiteral("Report Styles"));
  auto* layout = new QVBoxLayout(this);
  // The order of the buttons is the index into styles_: 0 regular, 1 bold, 2 headline, 3 italic.
  // Reordering the texts alone would edit the wrong style.
  const char* texts[] = {"&Regular Style...", "&Bold Style...", "&Headline Style...",
                         "&Italic Style..."};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QPushButton(QString::fromLatin1(texts[i]));
    connect(b, &QPushButton::clicked, this, [this, i] { run_chooser(i); });
    layout->addWidget(b);
  }
  layout->addWidget(ok_cancel_help(this, kHelpReportStyles, help));
  install_help_key(this, kHelpReportStyles, help);
}

// Asks for the font and then the colour, and hands both to choose. Cancelling either dialog leaves
// the style as it was, so a font picked before a cancelled colour is dropped too.
void ReportStylesDialog::run_chooser(int style) {
  const ReportFont& f = styles_[style].font;
  QFont preset(QString::fromStdString(f.face));
  // Turns device units back into points, whatever the sign: a height of -50 at 600 dpi gives 50 *
  // 72 / 600 = 6 points. The floor of 1 is there because Qt refuses a point size of zero.
  preset.setPointSizeF(std::max(1.0, std::abs(f.height) * 72.0 / dpi_y_));
  preset.setBold(f.weight >= 600);
  preset.setItalic(f.italic);
  bool ok = false;
  const QFont font = QFontDialog::getFont(&ok, preset, this, QStringLiteral("Report Styles"));
  if (!ok) return;
  // Red is in the low byte, then green, then blue: 0x0000FF is pure red and 0xFF0000 pure blue.
  // The call to choose below packs the bytes in the same order.
  const std::uint32_t c = styles_[style].colour;
  const QColor colour = QColorDialog::getColor(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF),
                                               this, QStringLiteral("Report Styles"));
  if (!colour.isValid()) return;
  choose(style, font,
         static_cast<std::uint32_t>(colour.red()) |
             (static_cast<std::uint32_t>(colour.green()) << 8) |
             (static_cast<std::uint32_t>(colour.blue()) << 16));
}

// Changes only the dialog's copy in styles_; storing it is up to the caller once the dialog is
// accepted. The weight is reduced to two values, so a style of weight 600 is preset as bold and
// comes back as 700.
void ReportStylesDialog::choose(int style, const QFont& font, std::uint32_t colour) {
  // A confirmed choice replaces the whole font record and the colour.
  ReportFont f;
  f.face = font.family().left(32).toStdString();
  // The size is passed in tenths of a point, rounded to the nearest: 10.5 points become 105.
  f.height = device_font_height(dpi_y_, static_cast<int>(font.pointSizeF() * 10 + 0.5));
  f.weight = font.bold() ? 700 : 400;
  f.italic = font.italic();
  f.underline = font.underline();
  f.strikeout = font.strikeOut();
  f.pitch_family = font.styleHint() == QFont::SansSerif ? 0x22 : 0x12;
  styles_[style].font = f;
  styles_[style].colour = colour;
}

// --- Print Options ---------------------------------------------------------------------------

PrintOptionsDialog::PrintOptionsDialog(const PRINT_OPTIONS& options, HelpFunction help,
                                       QWidget* parent)
    : QDialog(parent), options_(options), help_(help) {
  setWindowTitle(QStringLiteral("Print Options."));
  header_ = new QCheckBox(QStringLiteral("&Header on Page 1."));
  header_->setChecked(options.header_on_page1);
  centre_ = new QCheckBox(QStringLiteral("Ce&nter Heads."));
  centre_->setChecked(options.centre_heads);
  all_ = new QRadioButton(QStringLiteral("&All Pages..."));
  range_ = new QRadioButton(QStringLiteral("&Range..."));
  (options.range ? range_ : all_)->setChecked(true);
  from_ = new QSpinBox;
  from_->setRange(1, 999);
  // A stored page number outside the box's range is shown at the nearest end: 0 appears as 1 and
  // 1200 as 999.
  from_->setValue(std::clamp(options.from, 1, 999));
  to_ = new QSpinBox;
  to_->setRange(0, 999);
  to_->setValue(std::clamp(options.to, 0, 999));
  from_label_ = new QLabel(QStringLiteral("&From:"));
  from_label_->setBuddy(from_);
  to_label_ = new QLabel(QStringLiteral("&To:"));
  to_label_->setBuddy(to_);
  auto* styles = new QPushButton(QStringLiteral("&Styles..."));

  auto* pages = new QGroupBox(QStringLiteral("Pages"));
  auto* grid = new QGridLayout(pages);
  grid->addWidget(all_, 0, 0, 1, 4);
  grid->addWidget(range_, 1, 0, 1, 4);
  grid->addWidget(from_label_, 2, 0);
  grid->addWidget(from_, 2, 1);
  grid->addWidget(to_label_, 2, 2);
  grid->addWidget(to_, 2, 3);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(header_);
  layout->addWidget(centre_);
  layout->addWidget(pages);
  layout->addWidget(styles, 0, Qt::AlignLeft);
  layout->addWidget(ok_cancel_help(this, kHelpPrintOptions, help));
  install_help_key(this, kHelpPrintOptions, help);
  // Switching the choice toggles both buttons and so calls update_range twice, which is harmless
  // because it just reads the state of range_.
  connect(all_, &QRadioButton::toggled, this, [this] { update_range(); });
  connect(range_, &QRadioButton::toggled, this, [this] { update_range(); });
  // Styles are stored as soon as their own dialog is accepted. Cancelling Print Options afterwards
  // does not bring the old ones back.
  connect(styles, &QPushButton::clicked, this, [this] {
    // Styles made for the printer (black), then the stored ones, written back on OK.
    REPORT_STYLES s = make_default_styles(kPrintDpi, false);
    read_styles(kReportPrintSection, s);
    // The dialog gets the same resolution the default styles were made for; with another one the
    // heights would turn into wrong point sizes.
    ReportStylesDialog dialog(s, kPrintDpi, help_, this);
    if (dialog.exec() == QDialog::Accepted) write_styles(kReportPrintSection, dialog.styles());
  });
  // The radio button was checked before the signals were connected, so the first enabling has to
  // be done by hand.
  update_range();
}

// Disabling keeps the numbers in the boxes, and they are there again when the range is switched
// back on.
void PrintOptionsDialog::update_range() {
  const bool on = range_->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{from_, to_, from_label_, to_label_})
    w->setEnabled(on);
}

// Starts from options_ so that members without a control here keep their values. The page numbers
// are taken even when all pages are chosen, and the whole set passes through
// accepted_print_options before it becomes the result.
void PrintOptionsDialog::accept() {
  PRINT_OPTIONS o = options_;
  o.header_on_page1 = header_->isChecked();
  o.centre_heads = centre_->isChecked();
  o.range = range_->isChecked() ? 1 : 0;
  o.from = from_->value();
  o.to = to_->value();
  options_ = accepted_print_options(o);
  QDialog::accept();
}

// --- Setup Printer ---------------------------------------------------------------------------

PrinterSetupDialog::PrinterSetupDialog(const PRINTER_SETTINGS& settings, bool for_reports,
                                       HelpFunction help, QWidget* parent)
    : QDialog(parent), settings_(settings), for_reports_(for_reports), help_(help) {
  setWindowTitle(QStringLiteral("Setup Printer"));
  list_ = new QListWidget;
  // The queues are read once, when the dialog is built. If the stored device is not among them,
  // this loop selects no row.
  for (const auto& q : cups_queues()) {
    list_->addItem(list_text(q.name));
    if (q.name == settings.device) list_->setCurrentRow(list_->count() - 1);
  }
  auto* label = new QLabel(QStringLiteral("&Printers:"));
  label->setBuddy(list_);
  auto* setup_button = new QPushButton(QStringLiteral("&Setup..."));
  auto* options_button = new QPushButton(QStringLiteral("&Options..."));
  connect(setup_button, &QPushButton::clicked, this, [this] { setup(); });
  connect(options_button, &QPushButton::clicked, this, [this] { options(); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(setup_button);
  buttons->addWidget(options_button);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(list_);
  layout->addLayout(buttons);
  layout->addWidget(ok_cancel_help(this, kHelpPrinterSetup, help));
  install_help_key(this, kHelpPrinterSetup, help);
  list_->setFocus();
}

// Setup, Options and OK all pass through here first, so settings_ matches the chosen row before it
// is used. A change of printer writes the new styles or palette at once, before the dialog is
// accepted.
bool PrinterSetupDialog::take_selection() {
  QListWidgetItem* item = list_->currentItem();
  // A Qt list can have a current row that is not selected, for instance after merely receiving
  // focus, so both are checked.
  if (!item || !item->isSelected()) {
    platform::alert_box("", "%s", kNoPrinterSelected);
    list_->setFocus();
    return false;
  }
  const std::string text = item->text().toStdString();
  if (text != printer_text(settings_)) {
    // Another printer: its numbers start over and the report styles are made for it.
    set_printer_from_text(settings_, text);
    // Cleared before store_for_printer, which looks at the colour number and must not see that of
    // the previous printer.
    settings_.clear_numbers();
    store_for_printer();
  }
  return true;
}

// For reports the stored styles are replaced by the defaults. For wheels a palette is written
// unless the colour number is 1 (grayscale); a number that is not set counts as colour.
void PrinterSetupDialog::store_for_printer() {
  if (for_reports_) {
    write_styles(kReportPrintSection, make_default_styles(kPrintDpi, false));
  } else if (settings_.colour != 1) {
    // A colour printer's wheel palette: the printer defaults under the stored keys.
    graphics::WHEEL_PALETTE palette = graphics::printer_default_palette();
    graphics::read_palette(graphics::kPrintSection, palette);
    graphics::write_palette(graphics::kPrintSection, palette);
  }
}

// Copies settings_ into a QPrinter, lets Qt's dialog edit it, and reads the result back. Only
// positive numbers are applied, so one that is not set leaves the printer's own default showing.
// Cancel returns before anything is read back.
void PrinterSetupDialog::setup() {
  if (!take_selection()) return;
  QPrinter printer(QPrinter::HighResolution);
  printer.setPrinterName(QString::fromStdString(settings_.device));
  if (settings_.copies > 0) printer.setCopyCount(settings_.copies);
  if (settings_.orientation == 2) printer.setPageOrientation(QPageLayout::Landscape);
  if (settings_.paper_size > 0) printer.setPageSize(page_size_of_code(settings_.paper_size));
  // Duplex is stored as 1 for none, 2 for the long side and 3 for the short side; the reading back
  // below must use the same numbers.
  if (settings_.duplex > 0)
    printer.setDuplex(settings_.duplex == 2   ? QPrinter::DuplexLongSide
                      : settings_.duplex == 3 ? QPrinter::DuplexShortSide
                                              : QPrinter::DuplexNone);
  if (settings_.colour > 0)
    printer.setColorMode(settings_.colour == 1 ? QPrinter::GrayScale : QPrinter::Color);
  QPrintDialog dialog(&printer, this);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setWindowTitle(QStringLiteral("Setup Printer"));
  if (dialog.exec() != QDialog::Accepted) return;
  // What the printer's dialog set is taken back; the rest stays "not set".
  if (printer.printerName().toStdString() != settings_.device) {
    settings_.device = printer.printerName().toStdString();
    settings_.driver = "CUPS";
    settings_.port.clear();
    settings_.clear_numbers();
  }
  settings_.copies = printer.copyCount();
  settings_.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
  // A page size outside the table comes back as kNotSet, so it is not applied the next time Setup
  // opens.
  settings_.paper_size = paper_code_of(printer.pageLayout().pageSize());
  // Anything but long or short side, Qt's automatic duplex included, is stored as 1.
  settings_.duplex = printer.duplex() == QPrinter::DuplexLongSide    ? 2
                     : printer.duplex() == QPrinter::DuplexShortSide ? 3
                                                                     : 1;
  settings_.colour = printer.colorMode() == QPrinter::GrayScale ? 1 : 2;
  // Comes after the colour is read back, because the wheel branch decides by it: a printer just
  // set to grayscale gets no palette written.
  store_for_printer();
}

void PrinterSetupDialog::options() {
  if (!take_selection()) return;
  if (for_reports_) {
    PrintOptionsDialog dialog(read_print_options(), help_, this);
    if (dialog.exec() == QDialog::Accepted) write_print_options(dialog.options());
  } else {
    // Passes 2 for grayscale and otherwise 1 << 24, which is 16777216; a colour that is not set
    // takes the second value.
    run_wheel_print_options(settings_.colour == 1 ? 2 : 1 << 24, this);
  }
}

// The user may pick a row and press OK without opening Setup or Options, so the selection is taken
// here as well. Without one the dialog stays open. Saving the settings is left to printer_setup.
void PrinterSetupDialog::accept() {
  if (!take_selection()) return;
  QDialog::accept();
}

// --- Now Printing ----------------------------------------------------------------------------

AbortDialog::AbortDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Now Printing"));
  printing_ = new QLabel;
  // The row for the name stays hidden until set_printing is called, which run_with_abort_dialog
  // does for chart files.
  printing_->hide();
  text_ = new QLabel(QStringLiteral("Now Printing Page: "));
  text_->setMinimumWidth(220);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  // Escape and closing the window also end in reject, so every way of cancelling sets the same
  // flag.
  connect(cancel, &QPushButton::clicked, this, &AbortDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(printing_);
  layout->addWidget(text_);
  layout->addWidget(cancel, 0, Qt::AlignHCenter);
  // The dialog is opened with show, not exec, so this is what blocks the frame's windows while
  // events are served between pages; it has to be set before the dialog is shown.
  setModal(true);
}

// The new number is painted when the caller next serves events, which run_with_abort_dialog does
// right after this call.
void AbortDialog::set_page(int page) {
  text_->setText(QStringLiteral("Now Printing Page: %1").arg(page));
}

// An empty name, as passed when the chart's header can't be read, still shows the row with its
// label alone.
void AbortDialog::set_printing(const std::string& name) {
  printing_->setText(QStringLiteral("Printing: ") + graphics::ui::ansi_to_qstring(name));
  printing_->show();
}

// QDialog::reject is not called, because it would hide the dialog while the page is still
// printing. The job learns of the flag through the request's cancelled callback.
void AbortDialog::reject() {
  // Cancel stops the job after the page being printed; the dialog closes when the job ends.
  cancelled_ = true;
}

}  // namespace velmo::print::ui
