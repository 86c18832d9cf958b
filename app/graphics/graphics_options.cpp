// Reading and writing the wheel's settings.
#include "app/graphics/graphics_options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/ini_file.h"
#include "platform/paths.h"

namespace velmo::graphics {
namespace {

// Loads and stores the wheel's drawing mode, font size factor, font faces and palette in the
// settings file, and supplies the built-in palettes for screen and printer. Each read or write
// opens the settings anew through settings() and works on the section its caller names.
// read_graphics_mode and read_palette leave values they cannot read as they were, so a caller
// fills in defaults first. One key table serves the palette's reader, its writer and palette_key,
// which keeps names and indexes in step.
struct KeyedEntry {
  int index;
  const char* key;
};

// The order in which the palette keys are read and written.
constexpr KeyedEntry kPaletteKeys[] = {
    {kClrBack, "ClrBack"},   {kClrCirc, "ClrCirc"},     {kClrBPlan, "ClrBPlan"},
    {kClrPlan, "ClrPlan"},   {kClrSign, "ClrSign"},     {kClrBSign, "ClrBSign"},
    {kClrHous, "ClrHous"},   {kClrBHous, "ClrBHous"},   {kClrRise, "ClrRise"},
    {kClrBRise, "ClrBRise"}, {kClrBAspec, "ClrBAspec"},
};

platform::IniFile settings() {
  return platform::IniFile(platform::settings_file_path());
}

// A settings value as a whole number; false when it is missing, empty or not a number.
bool parse_long(const std::optional<std::string>& text, int base, long& out) {
  if (!text || text->empty()) return false;
  const char* s = text->c_str();
  char* end = nullptr;
  errno = 0;
  // Hexadecimal values go through strtoul because one from 80000000 up would overflow a 32-bit
  // long in strtol; read_palette casts the result back to unsigned.
  const long v =
      base == 16 ? static_cast<long>(std::strtoul(s, &end, 16)) : std::strtol(s, &end, 10);
  // No digits at all is a failure, but text after the number is ignored, so "100%" reads as 100.
  // out is written only on success.
  if (end == s || errno == ERANGE) return false;
  out = v;
  return true;
}

// Applied on reading and on writing alike, so neither side passes on a name longer than
// kMaxFaceName bytes.
std::string cut_face(std::string face) {
  if (face.size() > kMaxFaceName) face.resize(kMaxFaceName);
  return face;
}

}  // namespace

// Red sits in the lowest byte: {0, 16, 16} gives 0x101000.
std::uint32_t colour_value(const Colour& c) {
  return static_cast<std::uint32_t>(c.red) | (static_cast<std::uint32_t>(c.green) << 8) |
         (static_cast<std::uint32_t>(c.blue) << 16);
}

// Bits above the lowest 24 are dropped.
Colour colour_from_value(std::uint32_t v) {
  return Colour{static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>((v >> 8) & 0xFF),
                static_cast<std::uint8_t>((v >> 16) & 0xFF)};
}

// Entries without a line here keep Colour's initial black.
WHEEL_PALETTE screen_default_palette() {
  WHEEL_PALETTE p;
  p.entries[kClrBack] = {0, 0, 0};
  p.entries[kClrSign] = {0, 128, 0};
  p.entries[kClrHous] = {128, 0, 0};
  p.entries[kClrRise] = {128, 128, 0};
  p.entries[kClrPlan] = {160, 160, 160};
  p.entries[kClrCirc] = {128, 128, 128};
  p.entries[kClrBSign] = {0, 255, 0};
  p.entries[kClrBHous] = {255, 0, 0};
  p.entries[kClrBRise] = {255, 255, 0};
  p.entries[kClrBPlan] = {255, 255, 255};
  p.entries[kClrBAspec] = {0, 16, 16};
  return p;
}

WHEEL_PALETTE printer_default_palette() {
  WHEEL_PALETTE p;
  p.entries[kClrBack] = {255, 255, 255};
  p.entries[kClrSign] = {0, 255, 0};
  p.entries[kClrHous] = {255, 0, 0};
  p.entries[kClrRise] = {0, 255, 255};
  p.entries[kClrPlan] = {0, 0, 0};
  p.entries[kClrCirc] = {0, 0, 0};
  p.entries[kClrBSign] = {0, 255, 0};
  p.entries[kClrBHous] = {255, 0, 0};
  p.entries[kClrBRise] = {0, 255, 255};
  p.entries[kClrBPlan] = {0, 0, 0};
  p.entries[kClrBAspec] = {0, 16, 16};
  return p;
}

void read_graphics_mode(std::string_view section, std::uint16_t& mode, std::int16_t& factor) {
  const platform::IniFile ini = settings();
  // Both numbers are read into locals and checked before either is handed over, so the caller
  // never ends up with a new mode beside an old factor.
  long m = 0;
  long f = 0;
  if (!parse_long(ini.find(kPrintSection, "DrawMode"), 10, m)) return;
  if (!parse_long(ini.find(section, "FontSize"), 10, f)) return;
  // The casts below would wrap out-of-range numbers silently: 65537 would turn into mode 1.
  if (m < 0 || m > 0xFFFF || f < -32768 || f > 32767) return;
  mode = static_cast<std::uint16_t>(m);
  factor = static_cast<std::int16_t>(f);
}

void write_graphics_mode(std::string_view section, std::uint16_t mode, std::int16_t factor) {
  platform::IniFile ini = settings();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%u", static_cast<unsigned>(mode));
  ini.write_string(kPrintSection, "DrawMode", buf);
  ini.write_string(kScreenSection, "DrawMode", buf);
  std::snprintf(buf, sizeof buf, "%d", static_cast<int>(factor));
  ini.write_string(section, "FontSize", buf);
}

GraphicFontSettings read_fonts(std::string_view section) {
  const platform::IniFile ini = settings();
  GraphicFontSettings f;
  f.glyph_face = cut_face(ini.get_string(section, "GlyphFont", f.glyph_face));
  f.data_face = cut_face(ini.get_string(section, "DegFont", f.data_face));
  return f;
}

void write_fonts(std::string_view section, const GraphicFontSettings& fonts) {
  platform::IniFile ini = settings();
  ini.write_string(section, "GlyphFont", cut_face(fonts.glyph_face));
  ini.write_string(section, "DegFont", cut_face(fonts.data_face));
}

void read_palette(std::string_view section, WHEEL_PALETTE& palette) {
  const platform::IniFile ini = settings();
  for (const KeyedEntry& k : kPaletteKeys) {
    long v = 0;
    // Colours read before the bad key stay changed and the rest keep the caller's values. If
    // ClrSign is unreadable, only ClrBack, ClrCirc, ClrBPlan and ClrPlan have been replaced.
    if (!parse_long(ini.find(section, k.key), 16, v)) break;
    palette.entries[static_cast<std::size_t>(k.index)] =
        colour_from_value(static_cast<std::uint32_t>(static_cast<unsigned long>(v)));
  }
}

void write_palette(std::string_view section, const WHEEL_PALETTE& palette) {
  platform::IniFile ini = settings();
  for (const KeyedEntry& k : kPaletteKeys) {
    char buf[16];
    // Plain hexadecimal without prefix or leading zeros, as read_palette parses it: {0, 128, 0} is
    // written as 8000.
    std::snprintf(buf, sizeof buf, "%lx",
                  static_cast<unsigned long>(
                      colour_value(palette.entries[static_cast<std::size_t>(k.index)])));
    ini.write_string(section, k.key, buf);
  }
}

const char* palette_key(int index) {
  for (const KeyedEntry& k : kPaletteKeys)
    if (k.index == index) return k.key;
  return "";
}

}  // namespace velmo::graphics
