// The report styles and their settings keys.
#include "app/files/report_styles.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "platform/ini_file.h"
#include "platform/paths.h"

namespace velmo::files {
namespace {

// Supplies the built-in report styles and carries styles to and from the settings file as text.
// Reading changes the styles the caller passes in, so a caller can build the defaults first and
// lay the file's keys over them. A style has a colour key and a font key, and the functions that
// write and parse them must agree on the form, since one reads back what the other wrote.
constexpr std::uint8_t kRomanVariable = 0x12;  // FF_ROMAN | VARIABLE_PITCH
constexpr std::uint8_t kSwissVariable = 0x22;  // FF_SWISS | VARIABLE_PITCH

// Accepts one decimal number with blanks around it. from_chars must consume the rest, so "12x",
// "+5" and a number too large for long give false.
bool parse_int(std::string_view s, long& out) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

}  // namespace

const char* style_key_prefix(int index) {
  static const char* const kPrefixes[4] = {"Reg", "Bold", "Head", "Ital"};
  return index >= 0 && index < 4 ? kPrefixes[index] : "";
}

REPORT_STYLES default_report_styles(int dpi_y, bool with_colours, ReportColour background) {
  struct Default {
    const char* face;
    int tenths;
    int weight;
    bool italic;
    std::uint8_t family;
    ReportColour colour;
  };
  static const Default kDefaults[4] = {
      {"Times New Roman", 120, 400, false, kRomanVariable, {0, 0, 0}},
      {"Times New Roman", 120, 700, false, kRomanVariable, {255, 0, 0}},
      {"Arial", 160, 700, false, kSwissVariable, {0, 0, 255}},
      {"Times New Roman", 120, 400, true, kRomanVariable, {0, 255, 0}},
  };
  REPORT_STYLES out;
  for (int i = 0; i < 4; ++i) {
    const Default& d = kDefaults[i];
    ReportStyle& s = out.styles[static_cast<std::size_t>(i)];
    s.font.face = d.face;
    // At 96 dots per inch 120 tenths give 96 x 120 / 720 = 16 units and 160 give 21, the fraction
    // being dropped.
    s.font.height = static_cast<std::int16_t>(dpi_y * d.tenths / 720);
    s.font.weight = static_cast<std::int16_t>(d.weight);
    s.font.italic = d.italic ? 1 : 0;
    s.font.pitch_and_family = d.family;
    // Without colours the black that ReportColour starts with stays. With a blue background the
    // headline's {0, 0, 255} turns into {255, 255, 0}.
    if (with_colours) {
      s.colour = d.colour;
      // A text colour equal to the background would be invisible.
      if (s.colour == background)
        s.colour = {static_cast<std::uint8_t>(255 - s.colour.red),
                    static_cast<std::uint8_t>(255 - s.colour.green),
                    static_cast<std::uint8_t>(255 - s.colour.blue)};
    }
  }
  return out;
}

std::string colour_key_text(const ReportColour& c) {
  char buf[16];
  // Red sits in the low byte, so {255, 0, 0} becomes "ff" and {0, 0, 255} becomes "ff0000",
  // without leading zeros.
  const unsigned long v = static_cast<unsigned long>(c.red) |
                          (static_cast<unsigned long>(c.green) << 8) |
                          (static_cast<unsigned long>(c.blue) << 16);
  std::snprintf(buf, sizeof buf, "%lx", v);
  return buf;
}

bool parse_colour_key(std::string_view text, ReportColour& c) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  // from_chars takes no "0x" in base 16, so it is dropped here. A bare "0x" stays and fails below
  // at the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    text.remove_prefix(2);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  unsigned long v = 0;
  if (text.empty()) return false;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 16);
  if (ec != std::errc() || p != text.data() + text.size() || v > 0xFFFFFFul) return false;
  c = {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>((v >> 8) & 0xFF),
       static_cast<std::uint8_t>((v >> 16) & 0xFF)};
  return true;
}

std::string font_key_text(const ReportFont& f) {
  char buf[160];
  // Cut to the length parse_font_key accepts; a longer face would make the whole key unreadable.
  std::snprintf(buf, sizeof buf, "%s,%d,%d,%d,%d,%d,%d", f.face.substr(0, kMostFaceBytes).c_str(),
                f.pitch_and_family, f.height, f.weight, f.italic, f.underline, f.further);
  return buf;
}

bool parse_font_key(std::string_view text, ReportFont& f) {
  // The face may not hold a comma; the six numbers follow it.
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    // The end of the text counts as a comma, so the last field is stored too and an empty text
    // gives one empty field.
    if (i == text.size() || text[i] == ',') {
      fields.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  if (fields.size() != 7) return false;
  // Numbers go into a local array first; f changes only when the whole text has passed.
  long n[6];
  for (int i = 0; i < 6; ++i)
    if (!parse_int(fields[static_cast<std::size_t>(i) + 1], n[i])) return false;
  std::string_view face = fields[0];
  while (!face.empty() && face.front() == ' ') face.remove_prefix(1);
  while (!face.empty() && face.back() == ' ') face.remove_suffix(1);
  if (face.empty() || face.size() > kMostFaceBytes) return false;
  // These bounds fit the field types, so the casts below lose nothing; weight is held to 0 to
  // 1000.
  if (n[0] < 0 || n[0] > 255 || n[1] < -32768 || n[1] > 32767 || n[2] < 0 || n[2] > 1000 ||
      n[3] < 0 || n[3] > 255 || n[4] < 0 || n[4] > 255 || n[5] < -32768 || n[5] > 32767)
    return false;
  f.face = std::string(face);
  f.pitch_and_family = static_cast<std::uint8_t>(n[0]);
  f.height = static_cast<std::int16_t>(n[1]);
  f.weight = static_cast<std::int16_t>(n[2]);
  f.italic = static_cast<std::uint8_t>(n[3]);
  f.underline = static_cast<std::uint8_t>(n[4]);
  f.further = static_cast<std::int16_t>(n[5]);
  return true;
}

void read_report_styles(std::string_view section, REPORT_STYLES& styles) {
  const platform::IniFile ini(platform::settings_file_path());
  for (int i = 0; i < 4; ++i) {
    ReportStyle& s = styles.styles[static_cast<std::size_t>(i)];
    const std::string prefix = style_key_prefix(i);
    const auto colour = ini.find(section, prefix + "Color");
    if (!colour) continue;  // a missing key keeps the default
    // Styles already read keep their new values, while this font and the later styles keep the old
    // ones.
    if (!parse_colour_key(*colour, s.colour)) return;
    const auto font = ini.find(section, prefix + "Font");
    if (!font) continue;
    if (!parse_font_key(*font, s.font)) return;
  }
}

void write_report_styles(std::string_view section, const REPORT_STYLES& styles) {
  platform::IniFile ini(platform::settings_file_path());
  for (int i = 0; i < 4; ++i) {
    const ReportStyle& s = styles.styles[static_cast<std::size_t>(i)];
    const std::string prefix = style_key_prefix(i);
    ini.write_string(section, prefix + "Color", colour_key_text(s.colour));
    ini.write_string(section, prefix + "Font", font_key_text(s.font));
  }
}

// State 3, headline and bold together, gives bold; state 5, headline and italic, gives italic.
int style_for_state(std::uint8_t state) {
  if (state & 2) return kBoldStyle;
  if (state & 4) return kItalicStyle;
  if (state & 1) return kHeadlineStyle;
  return kRegularStyle;
}

}  // namespace velmo::files
