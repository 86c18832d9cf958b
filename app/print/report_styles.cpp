// The report text styles.
#include "app/print/report_styles.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/ini_file.h"
#include "platform/paths.h"

namespace velmo::print {
namespace {

// Indexed by ReportStyleIndex, so the order must match that enum; it is also the order in which
// the settings are read and written.
constexpr const char* kPrefixes[] = {"Reg", "Bold", "Head", "Ital"};
constexpr int kRomanVariable = 0x12;
constexpr int kSwissVariable = 0x22;
constexpr std::size_t kFaceLimit = 32;

// The fields after the face, as integers; false unless exactly six are there.
bool parse_ints(std::string_view text, int (&out)[6]) {
  std::size_t n = 0;
  std::size_t pos = 0;
  // The bound is `<=` so that a text ending in a comma still yields a last, empty field, which
  // strtol then refuses.
  while (pos <= text.size()) {
    const auto comma = text.find(',', pos);
    const std::string field(
        text.substr(pos, comma == std::string_view::npos ? text.npos : comma - pos));
    // Checked before the store, so a seventh field is refused and never written past the end of
    // `out`.
    if (n >= 6) return false;
    char* end = nullptr;
    const long v = std::strtol(field.c_str(), &end, 10);
    if (end == field.c_str()) return false;
    while (*end == ' ') ++end;
    if (*end != '\0') return false;
    out[n++] = static_cast<int>(v);
    if (comma == std::string_view::npos) break;
    pos = comma + 1;
  }
  return n == 6;
}

}  // namespace

const char* style_key_prefix(int index) {
  return index >= 0 && index < 4 ? kPrefixes[index] : "";
}

int device_font_height(int dpi_y, int tenths_of_point) {
  // A point is 1/72 inch, hence 720 tenths to the inch. The division truncates: at 600 dpi 120
  // tenths give 100 and 160 give 133.
  return dpi_y * tenths_of_point / 720;
}

REPORT_STYLES make_default_styles(int dpi_y, bool with_colours, std::uint32_t window_background) {
  REPORT_STYLES s;
  for (int i = 0; i < 4; ++i) {
    ReportFont& f = s[i].font;
    const bool head = i == kHeadlineStyle;
    f.face = head ? "Arial" : "Times New Roman";
    f.height = device_font_height(dpi_y, head ? 160 : 120);
    f.weight = (i == kBoldStyle || head) ? 700 : 400;
    f.italic = i == kItalicStyle;
    f.pitch_family = head ? kSwissVariable : kRomanVariable;
  }
  if (with_colours) {
    constexpr std::uint32_t kColours[] = {0x000000, 0x0000FF, 0xFF0000, 0x00FF00};
    for (int i = 0; i < 4; ++i) {
      std::uint32_t c = kColours[i];
      // The top byte of the background is masked off before comparing, and off the inverted colour
      // too: blue 0xFF0000 on blue becomes 0x00FFFF.
      if (c == (window_background & 0xFFFFFF)) c = ~c & 0xFFFFFF;
      s[i].colour = c;
    }
  }
  return s;
}

std::string font_key_text(const ReportFont& f) {
  // Six integers of up to 11 characters, six commas and the terminator need 73 bytes at most.
  char tail[96];
  std::snprintf(tail, sizeof tail, ",%d,%d,%d,%d,%d,%d", f.pitch_family, f.height, f.weight,
                f.italic ? 1 : 0, f.underline ? 1 : 0, f.further);
  return f.face + tail;
}

bool parse_font_key_text(std::string_view text, ReportFont& font) {
  // The face may not hold a comma, so the face ends at the sixth comma from the end.
  std::size_t cut = text.size();
  for (int i = 0; i < 6; ++i) {
    // Once `cut` is 0 the search finds the same leading comma again; such a text is refused
    // further down, for too few numbers or for an empty face. "x,1" fails here on the second
    // search.
    cut = text.rfind(',', cut == 0 ? 0 : cut - 1);
    if (cut == std::string_view::npos) return false;
  }
  int v[6];
  if (!parse_ints(text.substr(cut + 1), v)) return false;
  const std::string_view face = text.substr(0, cut);
  if (face.empty() || face.size() > kFaceLimit) return false;
  // The font is written only after every check has passed, so a refused text leaves it untouched.
  // Fields that the text does not carry, such as width and strikeout, keep their values.
  font.face = std::string(face);
  font.pitch_family = v[0];
  font.height = v[1];
  font.weight = v[2];
  font.italic = v[3] != 0;
  font.underline = v[4] != 0;
  font.further = v[5];
  return true;
}

void read_styles(std::string_view section, REPORT_STYLES& styles) {
  const platform::IniFile ini(platform::settings_file_path());
  for (int i = 0; i < 4; ++i) {
    const std::string prefix = kPrefixes[i];
    const auto colour = ini.find(section, prefix + "Color");
    if (!colour || colour->empty()) return;
    char* end = nullptr;
    const unsigned long c = std::strtoul(colour->c_str(), &end, 16);
    if (end == colour->c_str()) return;
    // The colour is stored before the font key is read, so a bad font key leaves this style with
    // its new colour and its old font.
    styles[i].colour = static_cast<std::uint32_t>(c & 0xFFFFFFFFul);
    const auto font = ini.find(section, prefix + "Font");
    if (!font || !parse_font_key_text(*font, styles[i].font)) return;
  }
}

void write_styles(std::string_view section, const REPORT_STYLES& styles) {
  platform::IniFile ini(platform::settings_file_path());
  for (int i = 0; i < 4; ++i) {
    const std::string prefix = kPrefixes[i];
    char colour[16];
    // Hexadecimal without prefix or padding, matching the base 16 that read_styles uses; black is
    // stored as "0".
    std::snprintf(colour, sizeof colour, "%lx", static_cast<unsigned long>(styles[i].colour));
    ini.write_string(section, prefix + "Color", colour);
    ini.write_string(section, prefix + "Font", font_key_text(styles[i].font));
  }
}

int style_for_state(std::uint8_t state) {
  // The order of the tests sets the precedence: state 3 (headline and bold) gives bold, state 5
  // (headline and italic) gives italic.
  if (state & 2) return kBoldStyle;
  if (state & 4) return kItalicStyle;
  if (state & 1) return kHeadlineStyle;
  return kRegularStyle;
}

}  // namespace velmo::print
