// The wheel's fonts on the Qt side: loading the glyph font the installation ships and mapping the
// face names of the settings to installed families.
#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace velmo::graphics::ui {

// The glyph font file of the installation: <main directory>/fonts/VlmGlyphs.ttf.
std::string glyph_font_path();

// Loads the glyph font once per process (QFontDatabase::addApplicationFont); false when the file
// is missing or unreadable. Needs a QGuiApplication.
bool load_glyph_font();

// The installed family to draw a settings face with: the face itself when installed (or loaded),
// else an installed sans family (a data face such as "Arial" or "Helv" on a system without it).
QString resolve_family(const std::string& face);

// An SVG document with the glyph font embedded (an @font-face rule with the font file as a data
// address), so that its texts stay text and still show the glyphs where the font is not
// installed. The document unchanged when the font file cannot be read.
QByteArray with_embedded_glyph_font(const QByteArray& svg);

}  // namespace velmo::graphics::ui
