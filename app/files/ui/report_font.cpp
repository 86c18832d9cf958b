// Report fonts on the Qt side.
#include "app/files/ui/report_font.h"

#include <algorithm>
#include <cstdlib>

namespace velmo::files::ui {

// Converts a stored report font record to a QFont and back. qfont_of() sizes the font in pixels;
// report_font_of() writes a chosen font over a copy of the old record, so fields it does not set
// survive.
QFont qfont_of(const ReportFont& font) {
  QFont f(QString::fromLatin1(font.face.c_str()));
  // Roman faces fall back to a serif family, swiss ones to a sans family.
  const int family = font.pitch_and_family & 0xF0;
  f.setStyleHint(family == 0x10   ? QFont::Serif
                 : family == 0x20 ? QFont::SansSerif
                                  : QFont::AnyStyle);
  // The sign of the height is ignored: -13 gives 13 pixels, 0 gives 16, and 2 is raised to 4.
  f.setPixelSize(std::max(
      4, std::abs(static_cast<int>(font.height)) ? std::abs(static_cast<int>(font.height)) : 16));
  // Weight 0 becomes 400; other values are held to 100..900.
  f.setWeight(static_cast<QFont::Weight>(
      std::clamp(font.weight ? static_cast<int>(font.weight) : 400, 100, 900)));
  f.setItalic(font.italic != 0);
  f.setUnderline(font.underline != 0);
  f.setStrikeOut(font.strikeout != 0);
  return f;
}

ReportFont report_font_of(const QFont& font, const ReportFont& base, int dpi_y) {
  ReportFont out = base;
  out.face = font.family().toLatin1().left(static_cast<int>(kMostFaceBytes)).toStdString();
  int pixels = font.pixelSize();
  // pixelSize() is -1 for a font sized in points. 12 points at 96 dpi give 16 pixels, and adding
  // 0.5 before the cast rounds to the nearest.
  if (pixels <= 0) pixels = static_cast<int>(font.pointSizeF() * dpi_y / 72.0 + 0.5);
  out.height = static_cast<std::int16_t>(std::clamp(pixels, 1, 32767));
  out.weight = static_cast<std::int16_t>(font.weight());
  out.italic = font.italic() ? 1 : 0;
  out.underline = font.underline() ? 1 : 0;
  out.strikeout = font.strikeOut() ? 1 : 0;
  return out;
}

}  // namespace velmo::files::ui
