// The program's icons: "VelmowIcon" (our SVG, drawn sharp at every size) and the list windows'
// "GraphList", "TextList" and "GraphTextList".
#pragma once

#include <QIcon>

namespace velmo::shell::ui {

QIcon app_icon();
QIcon list_icon(int kind);

}  // namespace velmo::shell::ui
