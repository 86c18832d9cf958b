// The stored print settings.
#include "app/print/print_settings.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/ini_file.h"
#include "platform/paths.h"

namespace velmo::print {
namespace {

// Reads and writes the print settings in the settings file and converts them to and from text. One
// table pairs each key with a field of the printer settings; loading, saving and clearing all loop
// over it, so a number added there takes part in all three. Functions that touch the file build
// their own IniFile and pass a default for keys that are absent. The margin text and page range
// functions work on their arguments alone.
struct NumberKey {
  const char* key;
  int PRINTER_SETTINGS::*field;
};

// The order the settings are written in.
constexpr NumberKey kNumberKeys[] = {
    {"Orient", &PRINTER_SETTINGS::orientation},    {"Copies", &PRINTER_SETTINGS::copies},
    {"Color", &PRINTER_SETTINGS::colour},          {"YRes", &PRINTER_SETTINGS::y_resolution},
    {"Quality", &PRINTER_SETTINGS::print_quality}, {"Scale", &PRINTER_SETTINGS::scale},
    {"Duplex", &PRINTER_SETTINGS::duplex},         {"Source", &PRINTER_SETTINGS::source},
    {"Size", &PRINTER_SETTINGS::paper_size},
};

platform::IniFile settings() {
  return platform::IniFile(platform::settings_file_path());
}

}  // namespace

void PRINTER_SETTINGS::clear_numbers() {
  // Values come from a fresh object because print_quality has its own "not set" number. Device,
  // driver and port are left alone.
  const PRINTER_SETTINGS fresh;
  for (const NumberKey& k : kNumberKeys) this->*k.field = fresh.*k.field;
}

std::string printer_text(const PRINTER_SETTINGS& s) {
  return s.device + "," + s.driver + "," + s.port;
}

void set_printer_from_text(PRINTER_SETTINGS& s, std::string_view text) {
  // Without a comma the whole text becomes the device, and driver and port end up empty. "A,B,C,D"
  // gives "A", "B" and "C,D". The text must not point into the strings of s, which are overwritten
  // while it is still being read.
  const auto first = text.find(',');
  s.device = std::string(text.substr(0, first));
  s.driver.clear();
  s.port.clear();
  if (first == std::string_view::npos) return;
  const std::string_view rest = text.substr(first + 1);
  const auto second = rest.find(',');
  s.driver = std::string(rest.substr(0, second));
  if (second != std::string_view::npos) s.port = std::string(rest.substr(second + 1));
}

PRINTER_SETTINGS load_printer_settings(std::string_view section, std::string_view default_device) {
  PRINTER_SETTINGS s;
  s.device = std::string(default_device);
  const platform::IniFile ini = settings();
  // The device is set beforehand so that this fallback text carries it through the same parsing as
  // a stored one.
  const std::string text = ini.get_string(section, "Printer", printer_text(s));
  set_printer_from_text(s, text);
  for (const NumberKey& k : kNumberKeys)
    s.*k.field = static_cast<int>(ini.get_int(section, k.key, s.*k.field));
  return s;
}

void save_printer_settings(std::string_view section, const PRINTER_SETTINGS& s) {
  platform::IniFile ini = settings();
  ini.write_string(section, "Printer", printer_text(s));
  // Numbers that are not set are written too, as -1 or -999, and read back as not set.
  for (const NumberKey& k : kNumberKeys) ini.write_int(section, k.key, s.*k.field);
}

MARGINS read_margins(std::string_view section) {
  MARGINS m;
  const std::string text = settings().get_string(section, "Margins", "75 75 75 75");
  int l = 0, t = 0, r = 0, b = 0;
  // All four numbers must be readable; "50 60" leaves every margin at 75.
  if (std::sscanf(text.c_str(), "%d %d %d %d", &l, &t, &r, &b) == 4) m = MARGINS{l, t, r, b};
  return m;
}

void write_margins(std::string_view section, const MARGINS& m) {
  char text[64];
  std::snprintf(text, sizeof text, "%d %d %d %d", m.left, m.top, m.right, m.bottom);
  settings().write_string(section, "Margins", text);
}

std::string margin_text(int value) {
  char text[32];
  // The remainder of a negative value is negative as well; abs makes -150 read "-1.50".
  std::snprintf(text, sizeof text, "%01d.%02d", value / 100, std::abs(value % 100));
  return text;
}

bool parse_margin_text(std::string_view text, int& value) {
  const std::string s(text);
  const char* begin = s.c_str();
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it, so an earlier error would otherwise
  // reject a good number.
  errno = 0;
  const double inches = std::strtod(begin, &end);
  if (end == begin || errno != 0) return false;
  while (*end == ' ') ++end;
  // Trailing spaces pass, but "1.5in" does not. Written as a negated range test so that NaN, which
  // fails every comparison, is refused too. On any refusal value stays as it was.
  if (*end != '\0' || !(inches >= 0.0 && inches < 10.0)) return false;
  // Truncated toward zero as the dialog always stored it: 0.29 gives 28.
  value = static_cast<int>(inches * 100.0);
  return true;
}

PRINT_OPTIONS read_print_options() {
  const platform::IniFile ini = settings();
  PRINT_OPTIONS o;
  o.header_on_page1 = ini.get_int(kReportPrintSection, "HeadP1", 0) != 0;
  o.centre_heads = ini.get_int(kReportPrintSection, "CenterHeads", 1) != 0;
  return o;
}

void write_print_options(const PRINT_OPTIONS& o) {
  platform::IniFile ini = settings();
  ini.write_int(kReportPrintSection, "HeadP1", o.header_on_page1 ? 1 : 0);
  ini.write_int(kReportPrintSection, "CenterHeads", o.centre_heads ? 1 : 0);
}

PRINT_OPTIONS accepted_print_options(PRINT_OPTIONS o) {
  if (o.range != 0 && o.to == 0) o.to = 999;
  return o;
}

bool page_in_range(const PRINT_OPTIONS& o, int page) {
  if (o.range == 0) return true;
  // Repeats the rule of accepted_print_options, so options that did not pass through it behave
  // alike: from 3 to 0 prints pages 3 to 999.
  const int to = o.to == 0 ? 999 : o.to;
  return page >= o.from && page <= to;
}

}  // namespace velmo::print
