// The format list and the writers of its formats.
#include "app/convert/format_list.h"

#include <array>
#include <cstdlib>

#include "app/convert/amipro_writer.h"
#include "app/convert/document_writer.h"
#include "app/convert/plain_writer.h"
#include "app/convert/rtf_writer.h"
#include "app/convert/wordperfect4_writer.h"
#include "app/convert/wordperfect5_writer.h"
#include "app/convert/wordstar_writer.h"

namespace velmo::convert {
namespace {

// Maps a format index to its row and its writer, and holds the hook through which PDF is exported
// instead. A row's position in the table equals its index, because format_info subscripts the
// table with it, so a new row belongs at the end, with a case in make_writer. find_format turns a
// name or a number into a row and leaves the range check to format_info.
constexpr std::array<FormatInfo, 21> kFormats = {{
    {0, "Plain ASCII Text (DOS)", "plain-dos", true, true, false, "TXT"},
    {1, "Plain ASCII Text (Windows)", "plain-windows", false, true, false, "TXT"},
    {2, "Plain ASCII No Line Breaks (DOS)", "plain-dos-nobreaks", true, false, false, "TXT"},
    {3, "Plain ASCII No Line Breaks (Windows)", "plain-windows-nobreaks", false, false, false,
     "TXT"},
    {4, "Coded ASCII Text (DOS)", "coded-dos", true, true, false, "TXT"},
    {5, "Coded ASCII Text (Windows)", "coded-windows", false, true, false, "TXT"},
    {6, "Coded ASCII No Line Breaks (DOS)", "coded-dos-nobreaks", true, false, false, "TXT"},
    {7, "Coded ASCII No Line Breaks (Windows)", "coded-windows-nobreaks", false, false, false,
     "TXT"},
    {8, "WordStar Version 3.x", "wordstar3", true, true, true, "WS"},
    {9, "WordStar Version 4.x", "wordstar4", true, true, true, "WS"},
    {10, "WordPerfect 4.x", "wordperfect4", true, true, true, "WP"},
    {11, "WordPerfect 5.x", "wordperfect5", true, true, true, "WP5"},
    {12, "XYWrite", "xywrite", true, true, false, "XY"},
    {13, "XYWrite No Line Breaks", "xywrite-nobreaks", true, false, false, "XY"},
    {14, "Microsoft Word DOS (RTF)", "rtf-dos", true, true, false, "RTF"},
    {15, "Microsoft Word Windows (RTF)", "rtf-windows", false, true, false, "RTF"},
    {16, "Windows Write", "write", false, false, false, "WRI"},
    {17, "Lotus AMI Pro", "amipro", false, true, false, "SAM"},
    {18, "OpenDocument Text", "odt", false, true, true, "odt"},
    {19, "HTML", "html", false, true, true, "html"},
    {20, "PDF", "pdf", false, true, true, "pdf"},
}};

// Being local to the function, the hook is constructed at the first call, so even an installation
// during static initialisation finds it ready.
PdfExport& pdf_hook() {
  static PdfExport hook;
  return hook;
}

}  // namespace

std::span<const FormatInfo> format_list() {
  return kFormats;
}

const FormatInfo* format_info(int index) {
  // The cast makes the comparison signed; -1 and 21 are turned away before the subscript.
  if (index < 0 || index >= static_cast<int>(kFormats.size())) return nullptr;
  return &kFormats[static_cast<std::size_t>(index)];
}

const FormatInfo* find_format(const std::string& s) {
  for (const auto& f : kFormats)
    if (s == f.cli_name) return &f;
  // Without the empty test, "" would pass the digit loop and atoi would give 0, the first format.
  // Three digits at most keep the number small: "18" finds OpenDocument Text, "007" finds index 7,
  // and "999" gets nullptr from format_info.
  if (s.empty() || s.size() > 3) return nullptr;
  for (char c : s)
    if (c < '0' || c > '9') return nullptr;
  return format_info(std::atoi(s.c_str()));
}

std::unique_ptr<FormatWriter> make_writer(int format, const WriterSetup& setup, Output& out) {
  switch (format) {
    case 0:
    case 1:
    case 2:
    case 3:
      return std::make_unique<PlainWriter>(setup, out);
    case 4:
    case 5:
    case 6:
    case 7:
      // The coded ASCII rows need no class of their own: their character set comes from
      // setup.output_oem and their line width from set_width.
      return std::make_unique<FormatWriter>(setup, out);
    case 8:
      return std::make_unique<WordStarWriter>(setup, out, false);
    case 9:
      return std::make_unique<WordStarWriter>(setup, out, true);
    case 10:
      return std::make_unique<WordPerfect4Writer>(setup, out);
    case 11:
      return std::make_unique<WordPerfect5Writer>(setup, out);
    case 12:
    case 13:
      return std::make_unique<XyWriteWriter>(setup, out);
    case 14:
      return std::make_unique<RtfWriter>(setup, out, true);
    case 15:
      return std::make_unique<RtfWriter>(setup, out, false);
    case 16:
      return std::make_unique<WriteWriter>(setup, out);
    case 17:
      return std::make_unique<AmiProWriter>(setup, out);
    case kFormatOdt:
      return std::make_unique<DocumentWriter>(setup, out, DocumentWriter::kOdt);
    case kFormatHtml:
      return std::make_unique<DocumentWriter>(setup, out, DocumentWriter::kHtml);
    default:
      // Index 20 ends here although it is listed, so a caller has to handle PDF before using the
      // result.
      return nullptr;
  }
}

void set_pdf_export(PdfExport hook) {
  pdf_hook() = std::move(hook);
}
// Empty until a hook is installed, and calling an empty std::function throws, so it is tested
// first.
const PdfExport& pdf_export() {
  return pdf_hook();
}

}  // namespace velmo::convert
