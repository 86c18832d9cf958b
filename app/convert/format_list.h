// The format list: the eighteen word-processor and text formats (indices 0 to 17, the order of
// the dialog's list and of "FileFormat" in the settings) and the three after them (OpenDocument
// Text, HTML, PDF).
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/convert/format_writer.h"

namespace velmo::platform {
class Progress;
}

namespace velmo::convert {

struct FormatInfo {
  int index;
  const char* name;       // as the dialog lists it
  const char* cli_name;   // `velmo convert --format`
  bool oem;               // character set of the output
  bool line_breaks;       // false: a line width of 32000, nothing wrapped
  bool binary;            // opened "wb" (bytes as written) rather than "wt"
  const char* extension;  // proposed for the output file
};

inline constexpr int kFormatOdt = 18;
inline constexpr int kFormatHtml = 19;
inline constexpr int kFormatPdf = 20;

std::span<const FormatInfo> format_list();
// The format of an index, or nullptr.
const FormatInfo* format_info(int index);
// A format by its command-line name or its index as text; nullptr when there is none.
const FormatInfo* find_format(const std::string& name_or_index);

// A new writer of the format (not for PDF, which the print job writes).
std::unique_ptr<FormatWriter> make_writer(int format, const WriterSetup& setup, Output& out);

// PDF goes through the report print job: the print module installs this hook. It renders the
// report files `inputs` (in order, one document) into the file `output` with the margins and
// width of `options`; false when it failed (having reported why).
struct PdfRequest {
  std::vector<std::string> inputs;
  std::string output;
  int left_margin = 100, width = 600;  // hundredths of an inch
  bool center_heads = true, justify = false;
};
using PdfExport = std::function<bool(const PdfRequest& request, platform::Progress& progress)>;
void set_pdf_export(PdfExport hook);
const PdfExport& pdf_export();

}  // namespace velmo::convert
