// A report style's font record as a QFont and back. A face that is not installed is matched by
// Qt to an installed family; the record keeps the chosen name.
#pragma once

#include <QFont>

#include "app/files/report_styles.h"

namespace velmo::files::ui {

QFont qfont_of(const ReportFont& font);
// The record for a chosen QFont: face, pixel height, weight, italic and underline taken over,
// the other fields from `base`.
ReportFont report_font_of(const QFont& font, const ReportFont& base, int dpi_y);

}  // namespace velmo::files::ui
