// The conversion's PDF format goes through the report print job: this installs the print job as
// the converter's PDF writer (velmow at start-up, velmo before a conversion).
#pragma once

namespace velmo::print::ui {

void install_pdf_conversion();

}  // namespace velmo::print::ui
