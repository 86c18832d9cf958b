// The chart wheel's settings: the drawing mode word with the font size factor, the two font
// faces and the 17-colour WHEEL_PALETTE, each kept once for the screen ("GraphicsOptions") and
// once for printing ("GraphPrintOpt") in the settings file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmo::graphics {

inline constexpr const char* kScreenSection = "GraphicsOptions";
inline constexpr const char* kPrintSection = "GraphPrintOpt";

// Bits of the drawing mode word.
enum DrawModeBit : std::uint16_t {
  kShowSignNames = 0x0001,
  kShowCuspDegrees = 0x0002,
  kShowCuspNumbers = 0x0004,
  kShowAspectLines = 0x0010,
  kUseGlyphs = 0x0020,
  kShowSignLines = 0x0040,
  kSignTickWheel = 0x0100,
  kDecanTickWheel = 0x0200,
  kDegreeTickWheel = 0x0400,
  kHouseNumbersOutside = 0x0800,
  kPlotClassically = 0x1000,
  kShowPlanetDegrees = 0x2000,
};

inline constexpr std::uint16_t kDefaultDrawMode = 0x0016;
inline constexpr std::int16_t kDefaultFontFactor = 100;

struct Colour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Colour&) const = default;
};

// 0x00BBGGRR, the settings file's form of a colour.
std::uint32_t colour_value(const Colour& c);
Colour colour_from_value(std::uint32_t v);

// Palette indexes the wheel draws with (named after their settings keys).
enum PaletteIndex : int {
  kClrBack = 0,
  kClrSign = 2,
  kClrHous = 4,
  kClrRise = 6,
  kClrPlan = 7,
  kClrCirc = 8,
  kClrBSign = 10,
  kClrBHous = 12,
  kClrBRise = 14,
  kClrBPlan = 15,
  kClrBAspec = 16,
};

struct WHEEL_PALETTE {
  std::array<Colour, 17> entries{};
};

WHEEL_PALETTE screen_default_palette();
WHEEL_PALETTE printer_default_palette();

// Drawing mode and font size factor. The mode is one value for screen and printing: read from
// "GraphPrintOpt" always; the factor from the caller's section. A key that cannot be read
// leaves both values as passed in.
void read_graphics_mode(std::string_view section, std::uint16_t& mode, std::int16_t& factor);
// Writes the mode to both sections and the factor to the caller's.
void write_graphics_mode(std::string_view section, std::uint16_t mode, std::int16_t factor);

struct GraphicFontSettings {
  std::string glyph_face = "VlmGlyphs";
  std::string data_face = "Arial";
};

inline constexpr std::size_t kMaxFaceName = 99;

GraphicFontSettings read_fonts(std::string_view section);
void write_fonts(std::string_view section, const GraphicFontSettings& fonts);

// Keys in reading order; reading stops at the first key that cannot be read.
void read_palette(std::string_view section, WHEEL_PALETTE& palette);
void write_palette(std::string_view section, const WHEEL_PALETTE& palette);

// The settings key of a palette index ("" for the six unnamed black entries).
const char* palette_key(int index);

}  // namespace velmo::graphics
