// The two pictures a wheel goes to the clipboard as: a scalable picture of logical extent 1333 by
// 1000 (SVG) and a 600 by 400 bitmap, both drawn with fit to window on and no scrolling.
#pragma once

#include <QByteArray>
#include <QImage>

#include "app/graphics/graphics_view.h"

namespace velmo::graphics::ui {

QByteArray wheel_picture_svg(GraphicsView& view);
QImage wheel_bitmap(GraphicsView& view, int width = 600, int height = 400);

}  // namespace velmo::graphics::ui
