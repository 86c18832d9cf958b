// Glyph font loading and face fallback.
#include "app/graphics/ui/glyph_fonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHash>
#include <QStringList>

#include "platform/paths.h"

namespace velmo::graphics::ui {
namespace {

// Turns the face names of the settings into font families Qt can draw with, and embeds the glyph
// font in SVG output. A face that is not installed falls back to a sans family chosen once per
// process. Lookups are cached by name, and asking for the glyph face loads its file first.
QString fallback_sans() {
  static const QString family = [] {
    const QStringList families = QFontDatabase::families();
    for (const char* candidate : {"DejaVu Sans", "Liberation Sans", "Noto Sans", "FreeSans"})
      if (families.contains(QString::fromLatin1(candidate), Qt::CaseInsensitive))
        return QString::fromLatin1(candidate);
    QFont f;
    f.setStyleHint(QFont::SansSerif);
    return QFontInfo(f).family();
  }();
  return family;
}

}  // namespace

std::string glyph_font_path() {
  return platform::join_path(platform::join_path(platform::main_directory(), "fonts"),
                             "VlmGlyphs.ttf");
}

bool load_glyph_font() {
  static const bool loaded = [] {
    // The first call has to come after the application object exists, because its result, false
    // included, is kept for the process.
    if (!QGuiApplication::instance()) return false;
    const int id = QFontDatabase::addApplicationFont(QString::fromStdString(glyph_font_path()));
    return id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty();
  }();
  return loaded;
}

QString resolve_family(const std::string& face) {
  static QHash<QString, QString> cache;
  const QString name = QString::fromLatin1(face.c_str());
  auto it = cache.constFind(name);
  if (it != cache.constEnd()) return *it;
  // Loading comes before the family list is read below, or the shipped font would not be found and
  // the fallback would be cached under its name.
  if (name.compare(QLatin1String("VlmGlyphs"), Qt::CaseInsensitive) == 0) load_glyph_font();
  QString family = fallback_sans();
  for (const QString& f : QFontDatabase::families()) {
    if (f.compare(name, Qt::CaseInsensitive) == 0) {
      family = f;
      break;
    }
  }
  cache.insert(name, family);
  return family;
}

QByteArray with_embedded_glyph_font(const QByteArray& svg) {
  QFile file(QString::fromStdString(glyph_font_path()));
  if (!file.open(QIODevice::ReadOnly)) return svg;
  const QByteArray font = file.readAll();
  const qsizetype start = svg.indexOf("<svg");
  // Searching from "<svg" skips the '>' of an XML declaration or doctype, so the style lands just
  // inside the root element.
  const qsizetype end = start < 0 ? -1 : svg.indexOf('>', start);
  if (end < 0 || font.isEmpty()) return svg;
  // The rule has to carry the family name the texts are drawn with, so it comes from the same
  // lookup.
  const QByteArray family = resolve_family("VlmGlyphs").toUtf8();
  QByteArray style = "\n<defs><style type=\"text/css\"><![CDATA[@font-face { font-family: '" +
                     family + "'; src: url(data:font/ttf;base64," + font.toBase64() +
                     ") format('truetype'); }]]></style></defs>\n";
  QByteArray out = svg;
  out.insert(end + 1, style);
  return out;
}

}  // namespace velmo::graphics::ui
