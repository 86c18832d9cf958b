// The four report text styles (Regular, Bold, Headline, Italic): a font record and a colour
// each, made for a device, stored under prefix + "Color" and prefix + "Font" in the caller's
// section ("PrintData" for printing, "ViewerData" for the viewer).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmo::print {

enum ReportStyleIndex { kRegularStyle = 0, kBoldStyle = 1, kHeadlineStyle = 2, kItalicStyle = 3 };

// The font record as the settings keep it; the height is in the device units of the device the
// styles were made for.
struct ReportFont {
  int height = 0;
  int width = 0;
  int escapement = 0;
  int orientation = 0;
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  int char_set = 0;
  int out_precision = 0;
  int clip_precision = 0;
  int quality = 0;
  int pitch_family = 0;  // 0x12 roman variable pitch, 0x22 swiss variable pitch
  std::string face;      // at most 32 characters
  int further = 0;
  bool operator==(const ReportFont&) const = default;
};

struct ReportStyle {
  ReportFont font;
  std::uint32_t colour = 0;  // 0x00BBGGRR
  bool operator==(const ReportStyle&) const = default;
};

using REPORT_STYLES = std::array<ReportStyle, 4>;

// "Reg", "Bold", "Head", "Ital".
const char* style_key_prefix(int index);

// Device height of `tenths_of_point` on a device of `dpi_y` dots per inch.
int device_font_height(int dpi_y, int tenths_of_point);

// Regular, Bold and Italic "Times New Roman" 12 points, Headline "Arial" 16 points bold, for a
// device of `dpi_y`. With colours (the viewer) 0,0,0 / 255,0,0 / 0,0,255 / 0,255,0, a colour
// equal to `window_background` inverted; without (printing) all black.
REPORT_STYLES make_default_styles(int dpi_y, bool with_colours,
                                  std::uint32_t window_background = 0x00FFFFFF);

// Reads Regular, Bold, Headline, Italic, colour before font, over the given styles; stops at the
// first key that is missing or cannot be read, the rest keeping what they had.
void read_styles(std::string_view section, REPORT_STYLES& styles);
void write_styles(std::string_view section, const REPORT_STYLES& styles);

// The font key's text: "%s,%d,%d,%d,%d,%d,%d" of face, pitch and family, height, weight,
// italic, underline and the further value; and its reading (false when malformed).
std::string font_key_text(const ReportFont& font);
bool parse_font_key_text(std::string_view text, ReportFont& font);

// The style that draws a style state (1 headline, 2 bold, 4 italic): bold before italic before
// headline, regular without any.
int style_for_state(std::uint8_t state);

}  // namespace velmo::print
