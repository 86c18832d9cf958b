// Reading and writing the conversion settings.
#include "app/convert/conv_options.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/ini_file.h"

namespace velmo::convert {
namespace {

// Moves the conversion settings between CONV_OPTIONS and the INI file, and turns hundredths of an
// inch into dialog text and back. Reading lays stored values over the ones already in the
// structure, so the caller fills in defaults first. Writing uses the same keys and the same marker
// limit.
constexpr const char* kSection = "ConvData";
constexpr const char* kMarkerSection = "SmartAscii";
// The order must be that of MarkerIndex, since one index picks both the key and the marker.
constexpr std::array<const char*, 6> kMarkerKeys = {"StartBold", "EndBold",   "StartScore",
                                                    "EndScore",  "StartHead", "EndHead"};

}  // namespace

void read_conv_options(const platform::IniFile& ini, CONV_OPTIONS& o) {
  o.left_margin = static_cast<int>(ini.get_int(kSection, "LeftMarg", o.left_margin));
  if (o.left_margin == 0) return;
  o.width = static_cast<int>(ini.get_int(kSection, "Width", o.width));
  o.file_format = static_cast<int>(ini.get_int(kSection, "FileFormat", o.file_format));
  o.center_heads = ini.get_int(kSection, "CenterHeads", o.center_heads ? 1 : 0) != 0;
  o.justify = ini.get_int(kSection, "Justify", o.justify ? 1 : 0) != 0;
  for (std::size_t i = 0; i < kMarkerKeys.size(); ++i) {
    // An empty entry counts as missing and keeps the marker already there; a longer one is cut to
    // the limit.
    if (auto v = ini.find(kMarkerSection, kMarkerKeys[i]); v && !v->empty())
      o.markers[i] = v->substr(0, kMarkerLimit);
  }
}

bool write_conv_options(platform::IniFile& ini, const CONV_OPTIONS& o) {
  // Keys written before a failure are not taken back.
  if (!ini.write_int(kSection, "LeftMarg", o.left_margin)) return false;
  if (!ini.write_int(kSection, "Width", o.width)) return false;
  if (!ini.write_int(kSection, "FileFormat", o.file_format)) return false;
  if (!ini.write_string(kSection, "CenterHeads", o.center_heads ? "1" : "0")) return false;
  if (!ini.write_string(kSection, "Justify", o.justify ? "1" : "0")) return false;
  for (std::size_t i = 0; i < kMarkerKeys.size(); ++i)
    if (!ini.write_string(kMarkerSection, kMarkerKeys[i], o.markers[i].substr(0, kMarkerLimit)))
      return false;
  return true;
}

std::string margin_text(int h) {
  char buf[32];
  // 105 gives "1.05"; width_text pads the inches too, so 600 gives "06.00".
  std::snprintf(buf, sizeof buf, "%01d.%02d", h / 100, h % 100);
  return buf;
}

std::string width_text(int h) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d.%02d", h / 100, h % 100);
  return buf;
}

int parse_inches(const std::string& text) {
  const char* s = text.c_str();
  char* end = nullptr;
  const double v = std::strtod(s, &end);
  // strtod also accepts "nan" and "inf", hence the finite test. The limit of 300 inches keeps the
  // result at 30000 or less, well within an int.
  if (end == s || !std::isfinite(v) || v < 0 || v > 300) return -1;
  while (*end == ' ') ++end;
  // Blanks may follow the number, but anything else, such as a unit, makes the entry invalid.
  if (*end != '\0') return -1;
  // A small allowance so that "6.00" read as 5.9999.. still gives 600.
  return static_cast<int>(v * 100 + 1e-6);
}

}  // namespace velmo::convert
