// The conversion's report styles.
#include "app/convert/conversion_styles.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/ini_file.h"

namespace velmo::convert {
namespace {

// Supplies the four report styles of the conversion: built-in defaults, and reading and writing
// them as a colour and a font line per style. Reading overlays the styles it is given one by one
// and stops at the first bad entry, so later styles keep what they had. Font heights are kept in
// screen units, and point_size turns them back into points.
constexpr const char* kSection = "ConvData";
// The order must match StyleIndex, because the position here is used as the index into the styles.
constexpr std::array<const char*, 4> kPrefixes = {"Reg", "Bold", "Head", "Ital"};

// Device height of a point size on the screen: dpi x tenths of a point / 720.
int screen_height(int points) {
  // 12 points give -16 and 16 points give -21, cut from 21.33. The minus sign marks a character
  // height.
  return -(kScreenDpi * points * 10 / 720);
}

bool parse_font(const std::string& text, StyleFont& f) {
  std::vector<std::string> parts;
  std::stringstream ss(text);
  std::string part;
  while (std::getline(ss, part, ',')) parts.push_back(part);
  // getline yields no part after a trailing comma, so a font line with an empty last field has six
  // parts and is refused.
  if (parts.size() != 7 || parts[0].empty()) return false;
  // Filled in on the side, so a field that fails leaves the caller's font unchanged.
  StyleFont out;
  out.face = parts[0].substr(0, 32);
  int* fields[] = {&out.pitch_family, &out.height, &out.weight};
  for (int i = 0; i < 3; ++i) {
    char* end = nullptr;
    *fields[i] =
        static_cast<int>(std::strtol(parts[static_cast<std::size_t>(i + 1)].c_str(), &end, 10));
    if (end == parts[static_cast<std::size_t>(i + 1)].c_str()) return false;
  }
  out.italic = std::atoi(parts[4].c_str()) != 0;
  out.underline = std::atoi(parts[5].c_str()) != 0;
  out.extra = std::atoi(parts[6].c_str());
  // The stored line has no character set, so the current one is carried over.
  out.char_set = f.char_set;
  f = out;
  return true;
}

}  // namespace

int ConversionStyle::point_size() const {
  const int h = std::abs(font.height);
  // Adding half the divisor rounds to the nearest point, which makes up for the cut in
  // screen_height: 21 gives (1512 + 48) / 96 = 16.
  return (h * 72 + kScreenDpi / 2) / kScreenDpi;
}

ConversionStyles default_conversion_styles() {
  ConversionStyles s;
  for (auto& style : s) {
    style.font.face = "Times New Roman";
    style.font.height = screen_height(12);
    style.font.pitch_family = 0x12;  // roman, variable pitch
  }
  s[kBold].font.weight = 700;
  s[kItalic].font.italic = true;
  s[kHeadline].font.face = "Arial";
  s[kHeadline].font.height = screen_height(16);
  s[kHeadline].font.weight = 700;
  s[kHeadline].font.pitch_family = 0x22;  // swiss, variable pitch
  return s;
}

void read_conversion_styles(const platform::IniFile& ini, ConversionStyles& styles) {
  for (std::size_t i = 0; i < kPrefixes.size(); ++i) {
    const std::string prefix = kPrefixes[i];
    auto colour = ini.find(kSection, prefix + "Color");
    if (!colour) return;
    char* end = nullptr;
    const unsigned long c = std::strtoul(colour->c_str(), &end, 16);
    if (end == colour->c_str()) return;
    // Red is the lowest byte: "8000ff" means red 255, green 0, blue 128. The colour is stored
    // before the font is read, so it stays even when the font line is bad.
    styles[i].red = static_cast<std::uint8_t>(c & 0xFF);
    styles[i].green = static_cast<std::uint8_t>((c >> 8) & 0xFF);
    styles[i].blue = static_cast<std::uint8_t>((c >> 16) & 0xFF);
    auto font = ini.find(kSection, prefix + "Font");
    if (!font || !parse_font(*font, styles[i].font)) return;
  }
}

bool write_conversion_styles(platform::IniFile& ini, const ConversionStyles& styles) {
  for (std::size_t i = 0; i < kPrefixes.size(); ++i) {
    const std::string prefix = kPrefixes[i];
    const auto& s = styles[i];
    char buf[128];
    // The value needs no leading zeros, since reading takes it as a hexadecimal number: black is
    // written as "0".
    std::snprintf(buf, sizeof buf, "%lx",
                  static_cast<unsigned long>(s.red | (s.green << 8) | (s.blue << 16)));
    if (!ini.write_string(kSection, prefix + "Color", buf)) return false;
    std::snprintf(buf, sizeof buf, "%s,%d,%d,%d,%d,%d,%d", s.font.face.c_str(), s.font.pitch_family,
                  s.font.height, s.font.weight, s.font.italic ? 1 : 0, s.font.underline ? 1 : 0,
                  s.font.extra);
    if (!ini.write_string(kSection, prefix + "Font", buf)) return false;
  }
  return true;
}

}  // namespace velmo::convert
