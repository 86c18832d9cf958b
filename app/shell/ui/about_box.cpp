// The About box.
#include "app/shell/ui/about_box.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/shell/ui/app_icon.h"
#include "platform/paths.h"

#ifndef VELMO_VERSION
// Builds a modal dialog from scratch on each call, showing the version next to the icon and the
// licence texts in tabs below. The texts are read from the main directory when the box opens, and
// a file that cannot be opened turns into a sentence that takes its place in the tab.
// VELMO_VERSION becomes "0" when the build does not define it, and it must be a string literal
// because it is pasted into QStringLiteral.
#define VELMO_VERSION "0"
#endif

namespace velmo::shell::ui {
namespace {

// A licence text of the installation, or where to find it when it is missing.
QString installed_text(const char* relative) {
  const QString path =
      QString::fromStdString(platform::join_path(platform::main_directory(), relative));
  QFile f(path);
  // The failure comes back as ordinary text, so callers show it like a licence and need no error
  // path.
  if (!f.open(QIODevice::ReadOnly))
    return QObject::tr("(%1 is missing from this installation.)").arg(path);
  return QString::fromUtf8(f.readAll());
}

QPlainTextEdit* text_page(const QString& text, QWidget* parent) {
  auto* t = new QPlainTextEdit(text, parent);
  t->setReadOnly(true);
  // The licences are laid out in fixed columns.
  t->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  t->setLineWrapMode(QPlainTextEdit::NoWrap);
  t->setObjectName(QStringLiteral("licence"));
  return t;
}

}  // namespace

void show_about_box(QWidget* parent) {
  QDialog d(parent);
  d.setObjectName(QStringLiteral("ABOUT_BOX"));
  d.setWindowTitle(QStringLiteral("About VELMO"));
  auto* layout = new QVBoxLayout(&d);
  // Created without a parent; layout->addLayout(top) below hands it over to the dialog.
  auto* top = new QHBoxLayout;
  auto* icon = new QLabel(&d);
  icon->setPixmap(app_icon().pixmap(72, 72));
  top->addWidget(icon, 0, Qt::AlignTop);
  auto* text = new QLabel(&d);
  text->setTextFormat(Qt::RichText);
  text->setText(
      QObject::tr("<h2>VELMO %1</h2>"
                  "<p>An astrology workbench: horoscopes in seven house systems, "
                  "interpretation reports, chart wheels, and a birth and a location "
                  "database.</p>"
                  "<p>The chart wheel's glyphs are the font VlmGlyphs, made from DejaVu Sans "
                  "and Symbola; the location database is made from GeoNames data (CC BY "
                  "4.0). Their licences follow.</p>")
          .arg(QStringLiteral(VELMO_VERSION)));
  text->setWordWrap(true);
  top->addWidget(text, 1);
  layout->addLayout(top);
  auto* tabs = new QTabWidget(&d);
  tabs->addTab(text_page(installed_text("fonts/LICENSE-VlmGlyphs.txt"), &d),
               QObject::tr("&Glyph font"));
  auto* atlas = new QTextBrowser(&d);
  atlas->setObjectName(QStringLiteral("licence"));
  atlas->setOpenExternalLinks(true);
  // The text for a missing file passes through the Markdown reader too.
  atlas->setMarkdown(installed_text("licences/ATLAS.md"));
  tabs->addTab(atlas, QObject::tr("&Atlas data"));
  layout->addWidget(tabs, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &d);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  layout->addWidget(buttons);
  d.resize(760, 560);
  // Blocks until the box is closed, which keeps the stack-allocated dialog alive; its child
  // widgets are destroyed with it on return.
  d.exec();
}

}  // namespace velmo::shell::ui
