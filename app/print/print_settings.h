// The stored print settings: the printer of reports ("PrintData") and of wheels
// ("GraphPrintOpt") with the numbers that override its defaults, the page margins ("PageOpt",
// "PageOptGra") and the report print options, read from and written to "VELMOW.INI".
#pragma once

#include <string>
#include <string_view>

namespace velmo::print {

inline constexpr const char* kReportPrintSection = "PrintData";
inline constexpr const char* kWheelPrintSection = "GraphPrintOpt";
inline constexpr const char* kReportPageSection = "PageOpt";
inline constexpr const char* kWheelPageSection = "PageOptGra";
inline constexpr const char* kNoPrinterSelected = "No Printer Was Selected!";

inline constexpr int kNotSet = -1;
inline constexpr int kQualityNotSet = -999;  // -1 and the other negatives are quality levels

// A printer and the numbers that override its defaults; each number is "not set" until chosen.
// The device is the queue's name; driver and port are kept as stored so that a setting written
// elsewhere reads back unchanged.
struct PRINTER_SETTINGS {
  std::string device;  // empty: the system's default printer
  std::string driver;
  std::string port;
  int orientation = kNotSet;  // 1 portrait, 2 landscape
  int copies = kNotSet;
  int colour = kNotSet;  // 1 monochrome, 2 colour
  int y_resolution = kNotSet;
  int scale = kNotSet;  // percent
  int print_quality = kQualityNotSet;
  int duplex = kNotSet;  // 1 simplex, 2 long edge, 3 short edge
  int source = kNotSet;
  int paper_size = kNotSet;  // 1 Letter, 5 Legal, 9 A4, 11 A5 ... as the stored codes go

  // Every number back to "not set" (a printer was switched).
  void clear_numbers();
  bool operator==(const PRINTER_SETTINGS&) const = default;
};

// "%s,%s,%s" of device, driver and port; parsing takes the text up to the first comma as the
// device, the next field as the driver and the rest as the port.
std::string printer_text(const PRINTER_SETTINGS& s);
void set_printer_from_text(PRINTER_SETTINGS& s, std::string_view text);

// Reads "Printer" and the nine numbers of `section`; `default_device` is the system's default
// printer, taken when the key is absent.
PRINTER_SETTINGS load_printer_settings(std::string_view section,
                                       std::string_view default_device = {});
// Writes "Printer" and the numbers in the order Orient, Copies, Color, YRes, Quality, Scale,
// Duplex, Source, Size.
void save_printer_settings(std::string_view section, const PRINTER_SETTINGS& s);

// Page margins in hundredths of an inch.
struct MARGINS {
  int left = 75, top = 75, right = 75, bottom = 75;
  bool operator==(const MARGINS&) const = default;
};

// "Margins" of `section` ("%d %d %d %d": left, top, right, bottom; default "75 75 75 75").
MARGINS read_margins(std::string_view section);
void write_margins(std::string_view section, const MARGINS& m);
// The page setup dialog's field: "%01d.%02d" of value / 100 and value mod 100.
std::string margin_text(int value);
// The field read back: a decimal number times 100, truncated toward zero (1.5 gives 150, 0.29
// gives 28); false for text that is not a number or a margin outside 0 .. 10 inches.
bool parse_margin_text(std::string_view text, int& value);

struct PRINT_OPTIONS {
  bool header_on_page1 = false;
  int range = 0;  // 0 all pages, 1 from .. to
  int from = 1;
  int to = 1;
  bool centre_heads = true;
  bool operator==(const PRINT_OPTIONS&) const = default;
};

// "HeadP1" (default 0) and "CenterHeads" (default 1) of "PrintData"; the range is not stored and
// starts as all pages, 1 and 1.
PRINT_OPTIONS read_print_options();
void write_print_options(const PRINT_OPTIONS& o);
// What OK in the print options dialog stores: a range whose "to" page is 0 runs to 999.
PRINT_OPTIONS accepted_print_options(PRINT_OPTIONS o);
// Whether page `page` (from 1) is printed under the options.
bool page_in_range(const PRINT_OPTIONS& o, int page);

}  // namespace velmo::print
