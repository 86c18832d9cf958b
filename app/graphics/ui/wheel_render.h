// Rendering a graphic chart file's wheel into a picture file (PNG, SVG or PDF): what
// `velmo wheel` runs. The interface carries no Qt types, so that callers need no Qt headers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/graphics/graphics_view.h"

namespace velmo::graphics::ui {

enum class PictureFormat { kPng, kSvg, kPdf };

// The format named by a file name's extension (case-insensitive); nullopt for others.
std::optional<PictureFormat> picture_format_of(const std::string& path);

// The largest width or height of a picture, in pixels.
inline constexpr int kMaxWheelPixels = 16384;

struct WheelRenderRequest {
  std::string out_path;
  PictureFormat format = PictureFormat::kPng;
  // PNG and SVG: pixels; PDF: the page in points (0 = A4).
  int width = 0;
  int height = 0;
  // Monochrome printer rules (white page, black lines in styles, "Line Key:").
  bool mono = false;
};

// Makes sure a QGuiApplication exists (on the offscreen platform unless another is set) and
// loads the glyph font; returns false when no application could be made.
bool ensure_gui_application();

// Lays the view out on the picture's surface and paints it. A PNG or SVG is drawn like a window
// fitted to its size (screen palette), a PDF like a colour printer page at 300 dpi; `mono` makes
// either a monochrome printer page. False (with the reason) when the file cannot be written.
bool render_wheel(GraphicsView& view, const WheelRenderRequest& request, std::string* error);

}  // namespace velmo::graphics::ui
