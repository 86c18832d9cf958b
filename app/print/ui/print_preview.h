// Drawing a print run on a Qt printer: what the print preview shows, page for page the pages the
// print job sends to a printer or a PDF file.
#pragma once

#include <string>

#include "app/print/ui/print_run.h"

class QPrinter;

namespace velmo::print::ui {

// Draws the request's files on `printer` (its resolution is set to the job's); false with
// `error` when a file cannot be read or laid out.
bool preview_pages(QPrinter& printer, const PrintRequest& request, std::string* error);

}  // namespace velmo::print::ui
