// The graphics settings dialogs.
#include "app/graphics/ui/graphics_options_dialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/graphics/device_style.h"
#include "app/graphics/graphics_view.h"
#include "app/graphics/sample_charts.h"
#include "app/graphics/ui/glyph_fonts.h"
#include "app/graphics/ui/graphics_viewer.h"
#include "app/graphics/ui/qt_surface.h"
#include "app/shell/ui/main_frame.h"

namespace velmo::graphics::ui {
namespace {

// The check boxes in the dialog's order.
const int kBoxes[] = {101, 102, 103, 105, 106, 104, 110, 111, 112, 107, 108, 121};

QColor qcolour(const Colour& c) {
  return QColor(c.red, c.green, c.blue);
}

// A wheel of the sample natal chart in `mode`, for the preview.
QPixmap preview_wheel(std::uint16_t mode, std::int16_t factor, int size) {
  // Built on the first preview and kept for the process. The sample goes through encoding and
  // decoding, so the view opens the same kind of document as one decoded from a graphic file.
  static const std::optional<GraphicDocument> document = [] {
    auto sample = make_sample_chart(SampleKind::kNatal);
    const GraphicFileContents c = build_graphic_file(sample->input);
    return decode_graphic_file(
        encode_graphic_file(sample->input.entry, c.header, c.aspects, c.steps));
  }();
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(Qt::black);
  // When the sample cannot be decoded, the preview is a plain black square.
  if (!document) return QPixmap::fromImage(image);
  GraphicsView view;
  view.open(*document);
  view.set_drawing_mode(mode);
  view.set_font_factor(factor);
  view.set_placement({true, 1.0f, 0, 0});
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QtSurface surface(painter, {SurfaceKind::kScreen, 1 << 24, 96, 96, size, size, false});
  // Dropped before the layout so that the style is read afresh from the current settings, and
  // again after painting so that nothing cached for this small surface is reused by another
  // drawing.
  drop_cached_style();
  view.lay_out(surface);
  view.paint(surface);
  drop_cached_style();
  // Painting on the image has to finish before it is converted.
  painter.end();
  return QPixmap::fromImage(image);
}

// The dialog is the parent and so owns the button box; callers only place it in a layout.
QDialogButtonBox* ok_cancel(QDialog* d) {
  auto* b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
  QObject::connect(b, &QDialogButtonBox::accepted, d, &QDialog::accept);
  QObject::connect(b, &QDialogButtonBox::rejected, d, &QDialog::reject);
  return b;
}

}  // namespace

// Every control writes to model_ and then redraws the preview. The caller's mode and factor stay
// as they were until result() is called.
GraphOptionsDialog::GraphOptionsDialog(QWidget* parent, std::uint16_t mode, std::int16_t factor,
                                       bool for_printing)
    : QDialog(parent), model_(mode, factor, for_printing), mode_(mode) {
  setObjectName(QStringLiteral("GRAPH_OPT"));
  setWindowTitle(QString::fromLatin1(GraphOptDialog::kTitle));
  auto* boxes = new QVBoxLayout;
  for (int control : kBoxes) {
    auto* box = new QCheckBox(QString::fromLatin1(GraphOptDialog::check_box_text(control)), this);
    box->setObjectName(QString::number(control));
    // Set before the signal is connected: otherwise a ticked box would call update_preview() while
    // preview_ has not been created yet.
    box->setChecked(model_.checked(control));
    connect(box, &QCheckBox::toggled, this, [this, control](bool on) {
      model_.set_checked(control, on);
      update_preview();
    });
    boxes_[control] = box;
    boxes->addWidget(box);
  }
  auto* factor_row = new QHBoxLayout;
  auto* factor_label = new QLabel(QStringLiteral("F&ont Size Factor:"), this);
  // The starting text is given to the constructor, ahead of the connection, for the same reason.
  factor_ = new QLineEdit(QString::fromStdString(model_.factor_text()), this);
  factor_->setObjectName(QStringLiteral("114"));
  factor_label->setBuddy(factor_);
  connect(factor_, &QLineEdit::textChanged, this, [this](const QString& t) {
    model_.set_factor_text(t.toStdString());
    update_preview();
  });
  factor_row->addWidget(factor_label);
  factor_row->addWidget(factor_);
  boxes->addLayout(factor_row);

  auto* fonts = new QPushButton(QStringLiteral("&Fonts..."), this);
  auto* colours = new QPushButton(QStringLiteral("&Colors..."), this);
  // Buttons in a dialog are auto-default in Qt, so Enter in the factor field could otherwise open
  // the font dialog instead of pressing OK.
  fonts->setAutoDefault(false);
  colours->setAutoDefault(false);
  // Kept as a member and looked up on each click, so assigning another function changes what the
  // button opens. The returned bool tells the model whether the choice was accepted.
  run_fonts = [this](GraFontDialog& m) {
    return GraphicFontsDialog(this, m).exec() == QDialog::Accepted;
  };
  run_colours = [this](GraColorDialog& m) {
    return GraphicColoursDialog(this, m).exec() == QDialog::Accepted;
  };
  connect(fonts, &QPushButton::clicked, this, [this] {
    model_.fonts(run_fonts);
    update_preview();
  });
  connect(colours, &QPushButton::clicked, this, [this] {
    // The screen's colours (printing passes the printer's through the printer setup).
    QImage probe(1, 1, QImage::Format_RGB32);
    // A QtSurface needs a live painter, so a one-pixel image provides one. Nothing is drawn on it;
    // the surface only describes a screen to the model.
    QPainter painter(&probe);
    const QtSurface screen(painter, {SurfaceKind::kScreen, 1 << 24, 96, 96, 1, 1, false});
    model_.colours(screen, run_colours);
    update_preview();
  });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(fonts);
  buttons->addWidget(colours);
  boxes->addLayout(buttons);

  preview_ = new QLabel(this);
  preview_->setFixedSize(260, 260);
  auto* top = new QHBoxLayout;
  top->addLayout(boxes);
  top->addWidget(preview_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(ok_cancel(this));
  // The first preview is drawn only here, once preview_ and all controls exist.
  update_preview();
}

// Returns null for a number that has no check box in this dialog.
QCheckBox* GraphOptionsDialog::check_box(int control) const {
  const auto it = boxes_.find(control);
  return it == boxes_.end() ? nullptr : it->second;
}

void GraphOptionsDialog::result(std::uint16_t& mode, std::int16_t& factor) const {
  model_.ok(mode, factor);
}

void GraphOptionsDialog::update_preview() {
  // The model writes into these locals, so a preview shows unconfirmed edits without handing them
  // to the caller.
  std::uint16_t mode = mode_;
  std::int16_t factor = kDefaultFontFactor;
  model_.ok(mode, factor);
  // The label has a fixed size of 260 by 260, so its width serves as the side of the square image.
  preview_->setPixmap(preview_wheel(mode, factor, preview_->width()));
}

GraphicFontsDialog::GraphicFontsDialog(QWidget* parent, GraFontDialog& model)
    : QDialog(parent), model_(model) {
  setObjectName(QStringLiteral("GRA_FONT"));
  setWindowTitle(QString::fromLatin1(GraFontDialog::kTitle));
  // getFont() returns a font even on Cancel, so the flag decides, and an empty result means no
  // choice.
  choose_font = [this](const QFont& preset) -> std::optional<QFont> {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, preset, this);
    return ok ? std::optional<QFont>(f) : std::nullopt;
  };
  auto* grid = new QGridLayout;
  auto* glyph = new QPushButton(QStringLiteral("&Glyph Font..."), this);
  auto* data = new QPushButton(QStringLiteral("&Data Font..."), this);
  glyph->setAutoDefault(false);
  data->setAutoDefault(false);
  connect(glyph, &QPushButton::clicked, this, [this] { press(GraFontDialog::kGlyphFont); });
  connect(data, &QPushButton::clicked, this, [this] { press(GraFontDialog::kDataFont); });
  glyph_ = new QLabel(this);
  data_ = new QLabel(this);
  grid->addWidget(glyph, 0, 0);
  grid->addWidget(glyph_, 0, 1);
  grid->addWidget(data, 1, 0);
  grid->addWidget(data_, 1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(ok_cancel(this));
  show_faces();
}

// The model supplies the current font as a preset and takes back a face name, or nothing on
// Cancel. The lambda only translates between its types and Qt's.
void GraphicFontsDialog::press(int control) {
  model_.press(control, [this](const FontSpec& preset) -> std::optional<std::string> {
    QFont f(resolve_family(preset.face));
    f.setPixelSize(preset.height);
    f.setWeight(QFont::Weight(preset.weight));
    const std::optional<QFont> chosen = choose_font(f);
    if (!chosen) return std::nullopt;
    // Only the family name is kept; a size or weight picked in the dialog is dropped. Characters
    // outside Latin-1 are lost, and the name is cut to kMaxFaceName.
    return chosen->family().toLatin1().left(static_cast<int>(kMaxFaceName)).toStdString();
  });
  show_faces();
}

void GraphicFontsDialog::show_faces() {
  const GraphicFontSettings& f = model_.fonts();
  // Each face shown in itself (the glyph face with its first glyphs); the settings keep the
  // name even when another installed family has to stand in for it.
  QFont glyph(resolve_family(f.glyph_face));
  glyph.setPixelSize(20);
  glyph_->setFont(glyph);
  glyph_->setText(QStringLiteral("`abcdefghij"));
  // The label shows only glyphs, so the tooltip is where the face's name can be read.
  glyph_->setToolTip(QString::fromStdString(f.glyph_face));
  QFont data(resolve_family(f.data_face));
  data.setPixelSize(16);
  data_->setFont(data);
  data_->setText(QString::fromStdString(f.data_face) + QStringLiteral(": 23\u00B0 10'"));
}

GraphicColoursDialog::GraphicColoursDialog(QWidget* parent, GraColorDialog& model)
    : QDialog(parent), model_(model) {
  setObjectName(QStringLiteral("GRA_COLOR"));
  setWindowTitle(QString::fromLatin1(GraColorDialog::kTitle));
  // getColor() returns an invalid colour on Cancel, which becomes an empty result here.
  choose_colour = [this](const QColor& preset) -> std::optional<QColor> {
    const QColor c = QColorDialog::getColor(preset, this);
    return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
  };
  auto* grid = new QGridLayout;
  for (int i = 0; i < 17; ++i) {
    // Palette entries 0 to 16 have controls 101 to 117, and palette_index() is used to get back
    // from a control to its entry.
    const int control = 101 + i;
    const char* key = palette_key(i);
    // The first three characters of a key are left off the button, so a key that is not empty must
    // have at least three. An entry with an empty key shows its number, such as "(5)".
    auto* b =
        new QPushButton(*key ? QString::fromLatin1(key + 3) : QStringLiteral("(%1)").arg(i), this);
    b->setObjectName(QString::number(control));
    b->setAutoDefault(false);
    b->setMinimumWidth(90);
    connect(b, &QPushButton::clicked, this, [this, control] { press(control); });
    buttons_[control] = b;
    // Four buttons to a row: entry 6 goes to row 1, column 2, and entry 16 stands alone in row 4.
    grid->addWidget(b, i / 4, i % 4);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(ok_cancel(this));
  show_swatches();
}

QPushButton* GraphicColoursDialog::button(int control) const {
  const auto it = buttons_.find(control);
  return it == buttons_.end() ? nullptr : it->second;
}

// Works like the font buttons: the model gives the preset and receives the chosen colour, or
// nothing on Cancel. All swatches are then redrawn from the palette.
void GraphicColoursDialog::press(int control) {
  model_.press(control, [this](const Colour& preset) -> std::optional<Colour> {
    const std::optional<QColor> c = choose_colour(qcolour(preset));
    if (!c) return std::nullopt;
    return Colour{static_cast<std::uint8_t>(c->red()), static_cast<std::uint8_t>(c->green()),
                  static_cast<std::uint8_t>(c->blue())};
  });
  show_swatches();
}

void GraphicColoursDialog::show_swatches() {
  for (auto& [control, b] : buttons_) {
    const QColor c = qcolour(
        model_.palette().entries[static_cast<std::size_t>(GraColorDialog::palette_index(control))]);
    // Lightness runs from 0 to 255, so the label stays readable on its own colour: a grey of 200
    // gets black text, a dark blue of (0, 0, 128), with lightness 64, gets white.
    const QColor text = c.lightness() > 128 ? Qt::black : Qt::white;
    b->setStyleSheet(QStringLiteral("background-color: %1; color: %2;").arg(c.name(), text.name()));
  }
}

void run_graphics_options(shell::ui::MainFrame& frame) {
  std::uint16_t mode = kDefaultDrawMode;
  std::int16_t factor = kDefaultFontFactor;
  read_graphics_mode(kScreenSection, mode, factor);
  GraphOptionsDialog dialog(&frame, mode, factor, false);
  // On Cancel both variables keep the values just read, and the write below puts those back.
  if (dialog.exec() == QDialog::Accepted) dialog.result(mode, factor);
  write_graphics_mode(kScreenSection, mode, factor);
  // This has to come before the viewers are refreshed, or they would repaint with the style cached
  // from the old settings.
  drop_cached_style();
  // Open viewers repaint with the colours and fonts now set.
  for (QMdiSubWindow* w : frame.mdi_area()->subWindowList())
    if (auto* v = qobject_cast<GraphicsViewer*>(w->widget())) {
      // A view holds its own fonts, so dropping the cached style is not enough. Windows with other
      // contents give a null cast and are passed over.
      v->view().set_fonts(read_fonts(kScreenSection));
      v->canvas()->refresh();
    }
}

}  // namespace velmo::graphics::ui
