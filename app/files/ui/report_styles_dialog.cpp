// The report styles dialog.
#include "app/files/ui/report_styles_dialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/files/ui/report_font.h"
#include "app/shell/ui/main_frame.h"

namespace velmo::files::ui {
namespace {

// Edits the fonts and colours of four report styles on a private copy that reaches the caller only
// on OK. Each button leads to press(), which runs the font and colour choosers in turn, stores the
// results in styles_ and refreshes the previews. One index from 0 to 3 selects the button text,
// the sample, the preview label and the style, so these orders must agree. The choosers are
// replaceable functions, so press() can run without modal dialogs.
const char* const kButtons[4] = {"&Regular Style...", "&Bold Style...", "&Headline Style...",
                                 "&Italic Style..."};
const char* const kSamples[4] = {"Regular text of the report", "Bold text", "Headline",
                                 "Italic text"};

}  // namespace

ReportStylesDialog::ReportStylesDialog(QWidget* parent, const REPORT_STYLES& styles, int dpi_y)
    : QDialog(parent), styles_(styles), dpi_y_(dpi_y) {
  setObjectName(QStringLiteral("REP_STYLES"));
  setWindowTitle(QStringLiteral("Report Styles"));
  choose_font = [this](const QFont& preset) -> std::optional<QFont> {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, preset, this);
    // getFont() returns a usable font even on Cancel, so only the flag tells the two outcomes
    // apart.
    return ok ? std::optional<QFont>(f) : std::nullopt;
  };
  choose_colour = [this](const QColor& preset) -> std::optional<QColor> {
    const QColor c = QColorDialog::getColor(preset, this);
    // An invalid colour is how getColor() reports Cancel.
    return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
  };
  auto* grid = new QGridLayout;
  for (int i = 0; i < 4; ++i) {
    auto* button = new QPushButton(QString::fromLatin1(kButtons[i]), this);
    // The object names are the control numbers press() takes: i = 2 gives 103, the headline style.
    button->setObjectName(QString::number(101 + i));
    // Push buttons in a QDialog are auto-default unless told otherwise; with that off, Enter on a
    // focused style button does not open its chooser.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, i] { press(101 + i); });
    previews_[i] = new QLabel(QString::fromLatin1(kSamples[i]), this);
    previews_[i]->setAutoFillBackground(true);
    previews_[i]->setBackgroundRole(QPalette::Base);
    previews_[i]->setMinimumWidth(260);
    grid->addWidget(button, i, 0);
    grid->addWidget(previews_[i], i, 1);
  }
  auto* buttons = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(buttons, &QDialogButtonBox::helpRequested, this, [] {
    // Without a main frame the Help button does nothing.
    if (auto* f = shell::ui::main_frame()) f->show_help(kHelpContext);
  });
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons);
  show_previews();
}

void ReportStylesDialog::show_previews() {
  for (int i = 0; i < 4; ++i) {
    const ReportStyle& s = styles_.styles[static_cast<std::size_t>(i)];
    previews_[i]->setFont(qfont_of(s.font));
    QPalette p = previews_[i]->palette();
    p.setColor(QPalette::WindowText, QColor(s.colour.red, s.colour.green, s.colour.blue));
    // p is a copy of the label's palette, so the colour shows only once it is set back.
    previews_[i]->setPalette(p);
    previews_[i]->setToolTip(QString::fromLatin1(s.font.face.c_str()));
  }
}

void ReportStylesDialog::press(int control) {
  const int i = control - 101;
  // Other numbers are ignored, which keeps the index within the four styles.
  if (i < 0 || i >= 4) return;
  ReportStyle& s = styles_.styles[static_cast<std::size_t>(i)];
  const std::optional<QFont> font = choose_font(qfont_of(s.font));
  if (!font) return;
  // The font is stored before the colour is asked for, so cancelling the second chooser still
  // leaves the new font in place. The old record serves as the base for the fields a QFont does
  // not supply.
  s.font = report_font_of(*font, s.font, dpi_y_);
  if (const std::optional<QColor> c =
          choose_colour(QColor(s.colour.red, s.colour.green, s.colour.blue)))
    s.colour = {static_cast<std::uint8_t>(c->red()), static_cast<std::uint8_t>(c->green()),
                static_cast<std::uint8_t>(c->blue())};
  show_previews();
}

bool run_report_styles_dialog(QWidget* parent, REPORT_STYLES& styles) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // The dpi is needed to turn a font chosen in points into a pixel height; 96 is used when there
  // is no screen.
  ReportStylesDialog dialog(parent, styles,
                            screen ? static_cast<int>(screen->logicalDotsPerInchY()) : 96);
  if (dialog.exec() != QDialog::Accepted) return false;
  styles = dialog.styles();
  return true;
}

}  // namespace velmo::files::ui
