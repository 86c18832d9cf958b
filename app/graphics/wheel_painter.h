// Painting a laid-out chart wheel onto a surface: background, title and data lines, colour or
// line key, sign names, rings and tick wheels, sign lines, houses, body labels, aspect lines,
// the second ring and the houses legend, in that order.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/graphics/device_style.h"
#include "app/graphics/graphic_file.h"
#include "app/graphics/surface.h"
#include "app/graphics/wheel_geometry.h"
#include "app/graphics/wheel_ring.h"

namespace velmo::graphics {

struct WheelPicture {
  const GraphicDocument* document = nullptr;
  const WHEEL_GEOMETRY* geometry = nullptr;
  const WHEEL_RING* first = nullptr;
  const WHEEL_RING* second = nullptr;  // two-ring charts
  std::uint16_t drawing_mode = kDefaultDrawMode;
  bool inner_houses = false;
};

// Paints the whole wheel. Needs a layout made for this surface; paints nothing without a
// document, geometry or first ring.
void paint_wheel(const WheelPicture& picture, Surface& surface);

// The title of a chart kind ("" for kinds without one).
const char* chart_title(int chart_kind);

// Places a text outside its point on a circle (sign names, house numbers, cusp degrees).
void draw_ring_text(Surface& surface, const SurfaceScaling& scaling, int angle, int radius,
                    std::string_view text);

}  // namespace velmo::graphics
