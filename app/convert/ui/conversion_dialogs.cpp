// The conversion's dialogs.
#include "app/convert/ui/conversion_dialogs.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "app/convert/format_list.h"
#include "platform/code_page.h"
#include "platform/message_sink.h"

namespace velmo::convert::ui {
namespace {

// Shows the dialogs for the conversion settings, the markers, the text styles and the output file.
// ConvOptDialog edits its own copies of the options and styles; the chosen format decides which of
// the two further dialogs can be opened, and their results go into those copies. The caller gets
// them only through take(), so a cancelled dialog changes nothing. Stored texts are ANSI bytes,
// converted to and from QString at the fields.
QString ansi(const std::string& s) {
  return QString::fromStdString(platform::ansi_to_utf8(s));
}
// Length limits are applied to the result of this call, so they count ANSI bytes and not the
// characters of the QString.
std::string to_ansi(const QString& s) {
  return platform::utf8_to_ansi(s.toStdString());
}

// The formats whose text attributes come from the conversion styles; it decides whether the styles
// button is enabled.
bool styles_format(int f) {
  return f == 14 || f == 15 || f == 17;
}
// The formats written with the six markers, and so the ones for which the marker dialog is
// offered.
bool coded_format(int f) {
  return f >= 4 && f <= 7;
}

// The dialog's order of the markers (head, bold, underscore) in the stored order.
constexpr std::array<MarkerIndex, 6> kDialogOrder = {kStartHead, kEndHead,    kStartBold,
                                                     kEndBold,   kStartScore, kEndScore};

}  // namespace

// Fills the fields from the copies and sets up the buttons. The object names are numeric control
// ids by which a field can be found.
ConvOptDialog::ConvOptDialog(QWidget* parent, const CONV_OPTIONS& options,
                             const ConversionStyles& styles)
    : QDialog(parent), options_(options), styles_(styles) {
  setObjectName(QStringLiteral("CONV_OPT"));
  setWindowTitle(QStringLiteral("File Conversion Options."));
  auto* form = new QFormLayout;
  left_ = new QLineEdit(QString::fromStdString(margin_text(options.left_margin)), this);
  left_->setObjectName(QStringLiteral("102"));
  left_->setInputMask(QStringLiteral("9.99"));
  width_ = new QLineEdit(QString::fromStdString(width_text(options.width)), this);
  width_->setObjectName(QStringLiteral("104"));
  // Two digits before the point, which is why width_text() writes 6.00 inches as "06.00".
  width_->setInputMask(QStringLiteral("99.99"));
  format_ = new QComboBox(this);
  format_->setObjectName(QStringLiteral("108"));
  // The entry's place in the list is used as the format number, here and in format_chosen(), so
  // the list must stay in the order of the numbers.
  for (const auto& f : format_list()) format_->addItem(QString::fromUtf8(f.name));
  // A number that names no known format falls back to the first entry.
  format_->setCurrentIndex(format_info(options.file_format) ? options.file_format : 0);
  auto* l1 = new QLabel(QStringLiteral("&Left Margin (In Inches):"), this);
  l1->setBuddy(left_);
  auto* l2 = new QLabel(QStringLiteral("Text File &Width (In Inches):"), this);
  l2->setBuddy(width_);
  auto* l3 = new QLabel(QStringLiteral("&File Format:"), this);
  l3->setBuddy(format_);
  form->addRow(l1, left_);
  form->addRow(l2, width_);
  form->addRow(l3, format_);
  styles_button_ = new QPushButton(QStringLiteral("Setup &Styles..."), this);
  styles_button_->setObjectName(QStringLiteral("114"));
  pseudo_button_ = new QPushButton(QStringLiteral("Pseudo &ASCII..."), this);
  pseudo_button_->setObjectName(QStringLiteral("115"));
  auto* extra = new QHBoxLayout;
  extra->addWidget(styles_button_);
  extra->addWidget(pseudo_button_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(extra);
  layout->addWidget(buttons);
  // accept() is virtual, so OK runs the override below with its check of the fields.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(format_, &QComboBox::currentIndexChanged, this, &ConvOptDialog::format_chosen);
  connect(styles_button_, &QPushButton::clicked, this, &ConvOptDialog::edit_styles);
  connect(pseudo_button_, &QPushButton::clicked, this, &ConvOptDialog::edit_markers);
  // The index was set before the signal was connected, so the first state of the two buttons has
  // to be set by hand.
  format_chosen(format_->currentIndex());
}

// An index below 0 means nothing is selected and counts as format 0. The choice is kept in
// options_ at once, so take() need not read the list.
void ConvOptDialog::format_chosen(int index) {
  options_.file_format = index < 0 ? 0 : index;
  styles_button_->setEnabled(styles_format(options_.file_format));
  pseudo_button_->setEnabled(coded_format(options_.file_format));
}

// The result can be ignored: on Cancel styles_ is left as it was.
void ConvOptDialog::edit_styles() {
  edit_conversion_styles(this, styles_);
}

void ConvOptDialog::edit_markers() {
  PseudoDatDialog d(this, options_.markers);
  if (d.exec() == QDialog::Accepted) options_.markers = d.markers();
}

// Returns false after a message when a field does not parse, and then leaves both arguments
// untouched. A margin of 0 is accepted, a width of 0 is not.
bool ConvOptDialog::take(CONV_OPTIONS& options, ConversionStyles& styles) const {
  const int left = parse_inches(left_->text().trimmed().toStdString());
  const int width = parse_inches(width_->text().trimmed().toStdString());
  if (left < 0 || width <= 0) {
    platform::alert_box_ext("Error!", platform::kBoxOk | platform::kIconExclamation,
                            "Please enter the margin and the width in inches, such as 1.00.");
    return false;
  }
  // Brings over the format and the markers as well as settings the dialog does not show; the two
  // measures are then replaced by the fields' values.
  options = options_;
  options.left_margin = left;
  options.width = width;
  styles = styles_;
  return true;
}

// Calls take() on throwaway objects just for its check. On bad input the dialog stays open after
// the message; otherwise the values remain here for the caller's own take().
void ConvOptDialog::accept() {
  CONV_OPTIONS o;
  ConversionStyles s;
  if (take(o, s)) QDialog::accept();
}

// Makes one field per marker with the ids 101 to 106. The labels are in the order of kDialogOrder,
// so the two tables must be changed together.
PseudoDatDialog::PseudoDatDialog(QWidget* parent, const std::array<std::string, 6>& markers)
    : QDialog(parent) {
  setObjectName(QStringLiteral("PSEUDO_DAT"));
  setWindowTitle(QStringLiteral("Psuedo ASCII Options"));
  static const char* kLabels[] = {"Start Head:", "End Head:",         "Start Bold:",
                                  "End Bold:",   "Start Underscore:", "End Underscore:"};
  auto* form = new QFormLayout;
  for (std::size_t i = 0; i < 6; ++i) {
    auto* e = new QLineEdit(ansi(markers[kDialogOrder[i]]), this);
    e->setObjectName(QString::number(101 + static_cast<int>(i)));
    e->setMaxLength(static_cast<int>(kMarkerLimit) + 1);
    e->setMinimumWidth(e->fontMetrics().averageCharWidth() * 46);
    form->addRow(QString::fromUtf8(kLabels[i]), e);
    fields_[i] = e;
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Reverses the mapping of the constructor: row i goes back to the stored place kDialogOrder[i].
// The text is converted before it is cut to kMarkerLimit bytes.
std::array<std::string, 6> PseudoDatDialog::markers() const {
  std::array<std::string, 6> m;
  for (std::size_t i = 0; i < 6; ++i)
    m[kDialogOrder[i]] = to_ansi(fields_[i]->text()).substr(0, kMarkerLimit);
  return m;
}

// Maps the ids 101 to 106 to rows 0 to 5; any other id gives null.
QLineEdit* PseudoDatDialog::field(int id) const {
  return id >= 101 && id <= 106 ? fields_[static_cast<std::size_t>(id - 101)] : nullptr;
}

// Edits a copy of the styles, one row for each of four, and writes it back only on OK. It returns
// false, with the styles untouched, when the dialog is cancelled.
bool edit_conversion_styles(QWidget* parent, ConversionStyles& styles) {
  QDialog d(parent);
  d.setWindowTitle(QStringLiteral("Conversion Styles"));
  ConversionStyles work = styles;
  auto* grid = new QGridLayout;
  // The names must follow the order of the entries in ConversionStyles, since row i edits entry i.
  static const char* kNames[] = {"Regular", "Bold", "Headline", "Italic"};
  for (int i = 0; i < 4; ++i) {
    auto& s = work[static_cast<std::size_t>(i)];
    auto* label = new QLabel(QString::fromUtf8(kNames[i]), &d);
    auto* font = new QPushButton(QStringLiteral("&Font..."), &d);
    auto* colour = new QPushButton(QStringLiteral("&Colour..."), &d);
    grid->addWidget(label, i, 0);
    grid->addWidget(font, i, 1);
    grid->addWidget(colour, i, 2);
    // The handler keeps a reference into work, which is declared in this function and so lives as
    // long as the dialog runs.
    QObject::connect(font, &QPushButton::clicked, &d, [&s, &d] {
      QFont f(ansi(s.font.face));
      f.setPointSize(s.point_size());
      f.setBold(s.bold());
      f.setItalic(s.font.italic);
      f.setUnderline(s.font.underline);
      bool ok = false;
      const QFont chosen = QFontDialog::getFont(&ok, f, &d);
      if (!ok) return;
      s.font.face = to_ansi(chosen.family()).substr(0, 32);
      // A negative height means the height of the characters in pixels, as in a Windows font
      // description. With 96 dots to the inch, for example, 12 points would give -16.
      s.font.height = -(chosen.pointSize() * kScreenDpi / 72);
      // Only two weights are kept, so any choice that does not count as bold is stored as 400.
      s.font.weight = chosen.bold() ? 700 : 400;
      s.font.italic = chosen.italic();
      s.font.underline = chosen.underline();
    });
    QObject::connect(colour, &QPushButton::clicked, &d, [&s, &d] {
      const QColor c = QColorDialog::getColor(QColor(s.red, s.green, s.blue), &d);
      // A cancelled colour dialog returns an invalid colour, and the old one stays.
      if (!c.isValid()) return;
      s.red = static_cast<std::uint8_t>(c.red());
      s.green = static_cast<std::uint8_t>(c.green());
      s.blue = static_cast<std::uint8_t>(c.blue());
    });
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
  auto* layout = new QVBoxLayout(&d);
  layout->addLayout(grid);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  if (d.exec() != QDialog::Accepted) return false;
  styles = work;
  return true;
}

// Returns nothing when the dialog is cancelled, which shows as an empty name. The path is UTF-8,
// unlike the ANSI texts of the markers and font names.
std::optional<std::string> choose_output_file(QWidget* parent, const QString& default_name) {
  const QString name = QFileDialog::getSaveFileName(
      parent, QStringLiteral("Save Velmo File As."), default_name,
      QStringLiteral("Document Files (*.DOC);;Text Files (*.TXT);;All Files (*.*)"));
  if (name.isEmpty()) return std::nullopt;
  return name.toStdString();
}

}  // namespace velmo::convert::ui
