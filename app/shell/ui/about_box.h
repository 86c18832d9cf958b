// The About box ("About VELMO", command 805): the version, and the licences of the shipped glyph
// font and atlas data, read from the installation.
#pragma once

class QWidget;

namespace velmo::shell::ui {

void show_about_box(QWidget* parent);

}  // namespace velmo::shell::ui
