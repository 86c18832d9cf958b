// Icons rendered from SVG with QSvgRenderer, so that no image plugin is needed.
#include "app/shell/ui/app_icon.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include "app/files/file_list_entry.h"

// The icons live in velmo_ui, a static library: its resources must be registered by hand.
static void load_resources() {
  static const bool loaded = [] {
    Q_INIT_RESOURCE(velmow);
    return true;
  }();
  (void)loaded;
}

namespace velmo::shell::ui {
namespace {

QIcon icon_from_svg(const QByteArray& svg) {
  QSvgRenderer renderer(svg);
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    renderer.render(&p);
    p.end();
    icon.addPixmap(pm);
  }
  return icon;
}

QByteArray resource(const char* name) {
  load_resources();
  QFile f(QString::fromLatin1(name));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

}  // namespace

QIcon app_icon() {
  static const QIcon icon = icon_from_svg(resource(":/velmo/velmow.svg"));
  return icon;
}

QIcon list_icon(int kind) {
  static const QIcon graph = icon_from_svg(resource(":/velmo/graph_list.svg"));
  static const QIcon text = icon_from_svg(resource(":/velmo/text_list.svg"));
  if (kind == files::kKindGraphics) return graph;
  if (kind == files::kKindReports) return text;
  return app_icon();
}

}  // namespace velmo::shell::ui
