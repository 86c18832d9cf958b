/*
 * Registers the callback through which the converter writes PDFs; it runs the report print job
 * with the stored print options and shows failures in a box.
 */
#include "app/print/ui/pdf_conversion.h"

#include <string>

#include "app/convert/format_list.h"
#include "app/print/print_settings.h"
#include "app/print/ui/print_run.h"
#include "platform/message_sink.h"

namespace velmo::print::ui {

void install_pdf_conversion() {
  convert::set_pdf_export([](const convert::PdfRequest& request, platform::Progress&) {
    PRINT_OPTIONS options = read_print_options();
    // Overrides the stored choice for this conversion only.
    options.centre_heads = request.center_heads;
    std::string error;
    if (print_reports_to_pdf(request.inputs, request.output, options, &error)) return true;
    platform::alert_box("ERROR!!", "%s", error.c_str());
    return false;
  });
}

}  // namespace velmo::print::ui
