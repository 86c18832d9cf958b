// Rendering a wheel into PNG, SVG or PDF files.
#include "app/graphics/ui/wheel_render.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cctype>

#include "app/graphics/device_style.h"
#include "app/graphics/graphics_options.h"
#include "app/graphics/ui/glyph_fonts.h"
#include "app/graphics/ui/qt_surface.h"

namespace velmo::graphics::ui {
namespace {

// Turns a view into a PNG, SVG or PDF file. render_wheel() makes sure of a Qt application, opens a
// paint device for the format and passes a QtSurface over it to paint_on(). That helper adapts the
// view to the surface, draws it and puts the view's settings back. A failure returns false, with a
// reason if the caller gave a string for it.
constexpr int kScreenDpi = 96;
constexpr int kPdfDpi = 300;

// Lays out and paints the view on one surface. A printer page takes the printing font size and
// faces; the view's own are restored afterwards.
void paint_on(GraphicsView& view, QtSurface& surface) {
  drop_cached_style();
  // Monochrome pictures count as printer pages too, not only PDF files.
  const bool printer = surface.kind() == SurfaceKind::kPrinter;
  const std::int16_t own_factor = view.font_factor();
  const GraphicFontSettings own_fonts = view.fonts();
  const ViewPlacement own_placement = view.placement();
  if (printer) {
    // The call fills in a mode as well, but only the factor is applied: the view keeps the drawing
    // mode its caller set.
    std::uint16_t mode = view.drawing_mode();
    std::int16_t factor = kDefaultFontFactor;
    read_graphics_mode(kPrintSection, mode, factor);
    view.set_font_factor(factor);
    view.set_fonts(read_fonts(kPrintSection));
  } else {
    // Fitting with scroll 0 shows the whole wheel, whatever part its window was scrolled to.
    view.set_placement({true, own_placement.zoom, 0, 0});
  }
  view.lay_out(surface);
  view.paint(surface);
  view.set_font_factor(own_factor);
  view.set_fonts(own_fonts);
  view.set_placement(own_placement);
  // Dropped once more, so that the next drawing does not pick up the style made for this surface.
  drop_cached_style();
}

}  // namespace

// Only what follows the last dot counts, in either case: "a.svg.PDF" is a PDF. A path without a
// dot, or ending in one, gives no format.
std::optional<PictureFormat> picture_format_of(const std::string& path) {
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos) return std::nullopt;
  std::string ext = path.substr(dot + 1);
  // The parameter is unsigned because tolower() is undefined for negative values, which a plain
  // char above 127 may have.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == "png") return PictureFormat::kPng;
  if (ext == "svg") return PictureFormat::kSvg;
  if (ext == "pdf") return PictureFormat::kPdf;
  return std::nullopt;
}

// An application that already exists is used as it is. Otherwise one is made with static
// arguments, which Qt keeps referring to, and offscreen unless the environment names a platform.
bool ensure_gui_application() {
  if (!QGuiApplication::instance()) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char arg0[] = "velmo";
    static char* argv[] = {arg0, nullptr};
    // Lives for the rest of the process.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
  }
  load_glyph_font();
  return QGuiApplication::instance() != nullptr;
}

bool render_wheel(GraphicsView& view, const WheelRenderRequest& r, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (!ensure_gui_application()) return fail("no graphics platform");
  const int colours = r.mono ? 2 : 1 << 24;
  const SurfaceKind kind = r.mono ? SurfaceKind::kPrinter : SurfaceKind::kScreen;

  switch (r.format) {
    case PictureFormat::kPng: {
      // A size of 0 or less means the default 1000 by 800; anything else is held between 1 and
      // kMaxWheelPixels.
      const int w = std::clamp(r.width > 0 ? r.width : 1000, 1, kMaxWheelPixels);
      const int h = std::clamp(r.height > 0 ? r.height : 800, 1, kMaxWheelPixels);
      QImage image(w, h, QImage::Format_RGB32);
      if (image.isNull()) return fail("no memory for a picture of that size");
      image.fill(Qt::white);
      // QImage counts dots per metre: 96 / 0.0254 is about 3779.5, cut to 3779.
      image.setDotsPerMeterX(static_cast<int>(kScreenDpi / 0.0254));
      image.setDotsPerMeterY(static_cast<int>(kScreenDpi / 0.0254));
      {
        // The painter's scope closes before the image is saved, so painting is finished by then.
        QPainter painter(&image);
        QtSurface surface(painter, {kind, colours, kScreenDpi, kScreenDpi, w, h, false});
        paint_on(view, surface);
      }
      if (!image.save(QString::fromStdString(r.out_path), "PNG"))
        return fail("cannot write " + r.out_path);
      return true;
    }
    case PictureFormat::kSvg: {
      const int w = std::clamp(r.width > 0 ? r.width : 1000, 1, kMaxWheelPixels);
      const int h = std::clamp(r.height > 0 ? r.height : 800, 1, kMaxWheelPixels);
      {
        // Opening the file first reports an unwritable path before anything is drawn. The scope
        // closes it again for the generator.
        QFile probe(QString::fromStdString(r.out_path));
        if (!probe.open(QIODevice::WriteOnly)) return fail("cannot write " + r.out_path);
      }
      QSvgGenerator svg;
      svg.setFileName(QString::fromStdString(r.out_path));
      svg.setSize(QSize(w, h));
      svg.setViewBox(QRect(0, 0, w, h));
      svg.setResolution(kScreenDpi);
      svg.setTitle(QStringLiteral("Chart wheel"));
      QPainter painter;
      if (!painter.begin(&svg)) return fail("cannot write " + r.out_path);
      {
        // Texts stay text (selectable, searchable); the glyph font goes into the file.
        QtSurface surface(painter, {kind, colours, kScreenDpi, kScreenDpi, w, h, false});
        paint_on(view, surface);
      }
      // The SVG is complete only after this, so the file must not be read back earlier.
      painter.end();
      QFile file(QString::fromStdString(r.out_path));
      if (!file.open(QIODevice::ReadOnly)) return fail("cannot read back " + r.out_path);
      const QByteArray embedded = with_embedded_glyph_font(file.readAll());
      file.close();
      // The text with the font replaces the first version. A short write counts as a failure too.
      if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
          file.write(embedded) != embedded.size())
        return fail("cannot write " + r.out_path);
      return true;
    }
    case PictureFormat::kPdf: {
      QPdfWriter pdf(QString::fromStdString(r.out_path));
      pdf.setResolution(kPdfDpi);
      // Both sides must be positive; one alone still gives A4. They are points, 72 to the inch, so
      // the limit of 14400 is 200 inches.
      if (r.width > 0 && r.height > 0)
        pdf.setPageSize(QPageSize(QSizeF(std::min(r.width, 14400), std::min(r.height, 14400)),
                                  QPageSize::Point));
      else
        pdf.setPageSize(QPageSize(QPageSize::A4));
      pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
      pdf.setTitle(QStringLiteral("Chart wheel"));
      pdf.setCreator(QStringLiteral("VELMO"));
      QPainter painter;
      if (!painter.begin(&pdf)) return fail("cannot write " + r.out_path);
      // The page is measured in dots after its size and margins are set: 720 points are 10 inches,
      // or 3000 dots at 300 dpi. The kind is the printer even for a colour request; r.mono decides
      // only the colour count.
      QtSurface surface(painter, {SurfaceKind::kPrinter, colours, kPdfDpi, kPdfDpi, pdf.width(),
                                  pdf.height(), false});
      paint_on(view, surface);
      painter.end();
      return true;
    }
  }
  // Reached only when the format matches none of the cases, as each of them returns.
  return fail("unknown picture format");
}

}  // namespace velmo::graphics::ui
