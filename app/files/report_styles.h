// The four report text styles (regular, bold, headline, italic), each a font record and a text
// colour, as the text viewer ("ViewerData") and report printing ("PrintData") keep them in the
// settings file. No Qt here: the viewer and the printer turn a record into their own fonts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmo::files {

// A font as the settings file keeps it (the fields of a Windows logical font).
struct ReportFont {
  std::int16_t height = 0;  // device units: dots per inch x tenths of a point / 720
  std::int16_t width = 0;
  std::int16_t escapement = 0;
  std::int16_t orientation = 0;
  std::int16_t weight = 400;
  std::uint8_t italic = 0;
  std::uint8_t underline = 0;
  std::uint8_t strikeout = 0;
  std::uint8_t char_set = 0;
  std::uint8_t out_precision = 0;
  std::uint8_t clip_precision = 0;
  std::uint8_t quality = 0;
  std::uint8_t pitch_and_family = 0;
  std::string face;          // at most kMostFaceBytes bytes
  std::int16_t further = 0;  // kept as read, written back
  bool operator==(const ReportFont&) const = default;
};

struct ReportColour {
  std::uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const ReportColour&) const = default;
};

struct ReportStyle {
  ReportFont font;
  ReportColour colour;
  bool operator==(const ReportStyle&) const = default;
};

enum ReportStyleIndex : int {
  kRegularStyle = 0,
  kBoldStyle = 1,
  kHeadlineStyle = 2,
  kItalicStyle = 3
};

struct REPORT_STYLES {
  std::array<ReportStyle, 4> styles;
  bool operator==(const REPORT_STYLES&) const = default;
};

inline constexpr const char* kViewerSection = "ViewerData";
inline constexpr const char* kPrintDataSection = "PrintData";
inline constexpr std::size_t kMostFaceBytes = 31;

// The key prefix of a style ("Reg", "Bold", "Head", "Ital").
const char* style_key_prefix(int index);

// Default styles for a device of `dpi_y` dots per inch: Times New Roman 12 points regular, bold
// and italic, Arial 16 points bold headlines. With colours (the viewer) regular black, bold red,
// headline blue, italic green, and a colour equal to `background` becomes its inverse; without
// (printing) all black.
REPORT_STYLES default_report_styles(int dpi_y, bool with_colours,
                                    ReportColour background = {255, 255, 255});

// Reads Regular, Bold, Headline, Italic, each colour before font, from `section` of the settings
// file; stops at the first key that cannot be read. A missing key keeps what `styles` holds.
void read_report_styles(std::string_view section, REPORT_STYLES& styles);
void write_report_styles(std::string_view section, const REPORT_STYLES& styles);

// The forms of the two keys: colour "%lx" (0x00BBGGRR), font "face,pitch,height,weight,italic,
// underline,further". Parsing gives false for text that is not of the form.
std::string colour_key_text(const ReportColour& c);
bool parse_colour_key(std::string_view text, ReportColour& c);
std::string font_key_text(const ReportFont& f);
bool parse_font_key(std::string_view text, ReportFont& f);

// Which style's font paints text in style state `state` (1 headline, 2 bold, 4 italic): bold
// before italic before headline, regular when none is set.
int style_for_state(std::uint8_t state);

}  // namespace velmo::files
