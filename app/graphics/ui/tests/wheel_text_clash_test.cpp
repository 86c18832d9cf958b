// The sample wheels read cleanly: drawn as `velmo wheel` draws a PNG (a window fitted to the
// picture, or a monochrome printer page), no text's box leaves the picture and none covers
// another text's box. The boxes are measured with the real fonts through the QPainter surface.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <sstream>

#include "app/graphics/device_style.h"
#include "app/graphics/sample_charts.h"
#include "app/graphics/text_boxes.h"
#include "app/graphics/ui/qt_surface.h"
#include "app/graphics/ui/wheel_render.h"

// Draws three kinds of chart in two sizes, in colour and monochrome, and in two modes, 24 drawings
// in all, and checks where their texts fall. Each wheel is laid out on a QtSurface and then
// painted through a TextBoxSurface around it, which gathers the text boxes. text_clashes()
// compares these with each other and with the picture's edges, and each clash is reported with its
// case.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace velmo::graphics::ui {
namespace {

// One combination of the loops, kept together so that describe() can name it in a failure message.
struct Case {
  SampleKind kind;
  int size;
  bool mono;
  std::uint16_t mode;
};

// The mode is printed in decimal, so 0x2736 appears as 10038.
std::string describe(const Case& c) {
  std::ostringstream s;
  s << (c.kind == SampleKind::kNatal           ? "natal"
        : c.kind == SampleKind::kCompatibility ? "compat"
                                               : "transits")
    << " " << c.size << "x" << c.size << (c.mono ? " mono" : " colour") << " mode " << c.mode;
  return s.str();
}

TEST(WheelTextClash, SampleWheelsKeepTheirTextsApartAndInside) {
  ASSERT_TRUE(ensure_gui_application());
  for (SampleKind kind : {SampleKind::kNatal, SampleKind::kCompatibility, SampleKind::kTransits})
    for (int size : {1000, 800})
      for (bool mono : {false, true})
        // The plain default, and the installation's (glyphs, tick wheels, planet degrees).
        for (std::uint16_t mode : {std::uint16_t{kDefaultDrawMode}, std::uint16_t{0x2736}}) {
          const Case c{kind, size, mono, mode};
          auto sample = make_sample_chart(kind);
          const GraphicFileContents contents = build_graphic_file(sample->input);
          GraphicsView view;
          view.open(*decode_graphic_file(encode_graphic_file(sample->input.entry, contents.header,
                                                             contents.aspects, contents.steps)));
          view.set_drawing_mode(mode);
          QImage image(size, size, QImage::Format_RGB32);
          QPainter painter(&image);
          QtSurface surface(painter, {mono ? SurfaceKind::kPrinter : SurfaceKind::kScreen,
                                      mono ? 2 : 1 << 24, 96, 96, size, size, false});
          // Drops the style kept from an earlier surface, since kind and colour count change from
          // case to case.
          drop_cached_style();
          // Only the colour window is fitted; a printer page keeps the view's own placement, as in
          // render_wheel().
          if (!mono) view.set_placement({true, 1.0f, 0, 0});
          view.lay_out(surface);
          TextBoxSurface boxes(surface);
          view.paint(boxes);
          painter.end();
          drop_cached_style();
          // With few or no boxes the search below would find no clash and prove nothing, so at
          // least 41 texts are required first.
          ASSERT_GT(boxes.boxes.size(), 40u) << describe(c);
          for (const TextClash& k : text_clashes(boxes.boxes, size, size)) {
            const TextBox& a = boxes.boxes[static_cast<std::size_t>(k.first)];
            // A negative second index marks a text outside the picture; otherwise it is the index
            // of the text being covered.
            if (k.second < 0) {
              ADD_FAILURE() << describe(c) << ": \"" << a.text << "\" leaves the picture at ("
                            << a.left << "," << a.top << ")-(" << a.right << "," << a.bottom << ")";
            } else {
              const TextBox& b = boxes.boxes[static_cast<std::size_t>(k.second)];
              ADD_FAILURE() << describe(c) << ": \"" << a.text << "\" (" << a.left << "," << a.top
                            << ")-(" << a.right << "," << a.bottom << ") covers \"" << b.text
                            << "\" (" << b.left << "," << b.top << ")-(" << b.right << ","
                            << b.bottom << ")";
            }
          }
        }
}

}  // namespace
}  // namespace velmo::graphics::ui
