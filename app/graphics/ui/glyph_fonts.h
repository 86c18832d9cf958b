// The wheel's fonts on the Qt side: loading the glyph font the installation ships and mapping the
// face names of the settings to installed families.
#pragma once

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

}  // namespace velmo::graphics::ui
