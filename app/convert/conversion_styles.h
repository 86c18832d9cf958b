// The conversion's own set of report styles (Regular, Bold, Headline, Italic) of section
// "ConvData", which the RTF and Ami Pro writers turn into fonts, colours and attributes. The
// styles are made for the screen (96 dots per inch).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace velmo::platform {
class IniFile;
}

namespace velmo::convert {

inline constexpr int kScreenDpi = 96;

struct StyleFont {
  int height = 0;  // device units of the screen; negative: character height
  int weight = 400;
  bool italic = false;
  bool underline = false;
  int char_set = 0;      // 2: the symbol set
  int pitch_family = 0;  // family in the high nibble (1 roman, 2 swiss, ...)
  std::string face;      // at most 32 characters
  int extra = 0;         // the further 16-bit value of the stored font
};

struct ConversionStyle {
  StyleFont font;
  std::uint8_t red = 0, green = 0, blue = 0;
  bool bold() const { return font.weight > 400; }
  bool black() const { return red == 0 && green == 0 && blue == 0; }
  // (|height| x 72 + r/2) / r for the screen's r dots per inch.
  int point_size() const;
};

enum StyleIndex { kRegular, kBold, kHeadline, kItalic };

using ConversionStyles = std::array<ConversionStyle, 4>;

// The default styles: Times New Roman 12 points (Bold: weight 700; Italic: italic), Arial 16
// points bold for the headline, all black.
ConversionStyles default_conversion_styles();
// Reads prefix + "Color" ("%lx", 0x00BBGGRR) and prefix + "Font" ("face,pitch and family,
// height,weight,italic,underline,further value") for "Reg", "Bold", "Head", "Ital" in that
// order, colour before font; reading stops at the first key that cannot be read.
void read_conversion_styles(const platform::IniFile& ini, ConversionStyles& styles);
bool write_conversion_styles(platform::IniFile& ini, const ConversionStyles& styles);

}  // namespace velmo::convert
