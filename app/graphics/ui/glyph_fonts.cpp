// Glyph font loading and face fallback.
#include "app/graphics/ui/glyph_fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHash>
#include <QStringList>

#include "platform/paths.h"

namespace velmo::graphics::ui {
namespace {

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

}  // namespace velmo::graphics::ui
