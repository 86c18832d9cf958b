// Drawing a wheel for the clipboard.
#include "app/graphics/ui/wheel_clipboard.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>
#include <algorithm>

#include "app/graphics/device_style.h"
#include "app/graphics/ui/glyph_fonts.h"
#include "app/graphics/ui/qt_surface.h"
#include "app/graphics/ui/wheel_render.h"

namespace velmo::graphics::ui {
namespace {

// Draws with fit to window on and scroll 0, then puts the view back as it was for its window.
void paint_fitted(GraphicsView& view, QtSurface& surface) {
  const ViewPlacement own = view.placement();
  // The style is cached between drawings. Dropping it here keeps the window's style out of this
  // picture, and dropping it again afterwards keeps this one out of the window.
  drop_cached_style();
  view.set_placement({true, own.zoom, 0, 0});
  view.lay_out(surface);
  view.paint(surface);
  drop_cached_style();
  view.set_placement(own);
}

}  // namespace

QByteArray wheel_picture_svg(GraphicsView& view) {
  ensure_gui_application();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(QSize(1333, 1000));
  svg.setViewBox(QRect(0, 0, 1333, 1000));
  QPainter painter;
  // An empty array tells the caller that the drawing could not start.
  if (!painter.begin(&svg)) return QByteArray();
  {
    QtSurface surface(painter, {SurfaceKind::kPicture, 16, 96, 96, 1333, 1000, false});
    paint_fitted(view, surface);
  }
  // Ending the painter completes the SVG in the buffer, so it must come before the font is
  // embedded in those bytes.
  painter.end();
  return with_embedded_glyph_font(bytes);
}

QImage wheel_bitmap(GraphicsView& view, int width, int height) {
  ensure_gui_application();
  // A size of 0 or less becomes 1, because a QImage without area is null and cannot be painted on.
  QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  QtSurface surface(painter,
                    {SurfaceKind::kScreen, 1 << 24, 96, 96, image.width(), image.height(), false});
  paint_fitted(view, surface);
  painter.end();
  return image;
}

}  // namespace velmo::graphics::ui
