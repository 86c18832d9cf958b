// Rules of the graphics settings dialogs.
#include "app/graphics/options_dialogs.h"

#include <cerrno>
#include <cstdlib>

#include "platform/message_sink.h"

namespace velmo::graphics {
namespace {

// Applies the rules behind the font, colour and wheel option dialogs, with choosers and nested
// dialogs passed in as functions. The options dialog works on its own copy of the mode bits and
// the factor text, and the caller's values change only when the OK step writes them out. Fonts and
// colours take another path: a nested dialog edits a copy, which goes to the settings section as
// soon as that dialog is accepted, whatever happens to the outer one. The table ties control
// numbers to mode bits and texts, and both lookups and the OK step walk it.
struct CheckBox {
  int control;
  std::uint16_t bit;
  const char* text;
};

constexpr CheckBox kCheckBoxes[] = {
    {101, kShowSignNames, "Show &Sign Names."},
    {102, kShowCuspDegrees, "Show &House Cusp Degrees."},
    {103, kShowCuspNumbers, "Show House Cusp &Numbers."},
    {105, kShowAspectLines, "Show &Aspect Lines."},
    {106, kUseGlyphs, "Use &Glyphs."},
    {104, kShowSignLines, "Show Sign &Lines."},
    {110, kSignTickWheel, "S&ign Tick Wheel."},
    {111, kDecanTickWheel, "D&ecan Tick Wheel."},
    {112, kDegreeTickWheel, "&Degree Tick Wheel."},
    {107, kHouseNumbersOutside, "House Numbers &Outside."},
    {108, kPlotClassically, "Plot &Classically."},
    {121, kShowPlanetDegrees, "Show Planet Degrees."},
};

}  // namespace

bool GraFontDialog::press(int control, const FontChooser& chooser) {
  if (control != kGlyphFont && control != kDataFont) return false;
  std::string& face = control == kGlyphFont ? fonts_.glyph_face : fonts_.data_face;
  FontSpec preset{face, 14, 0, 400, 0};
  // An empty chooser counts as a cancelled one, so the face stays unchanged.
  const std::optional<std::string> chosen = chooser ? chooser(preset) : std::nullopt;
  if (!chosen) return false;
  face = chosen->substr(0, kMaxFaceName);
  return true;
}

bool GraColorDialog::press(int control, const ColourChooser& chooser) {
  const int index = palette_index(control);
  // Control 101 maps to entry 0, and a number below it turns negative, so both ends are checked
  // before the cast and the indexing.
  if (index < 0 || index >= static_cast<int>(palette_.entries.size())) return false;
  Colour& entry = palette_.entries[static_cast<std::size_t>(index)];
  const std::optional<Colour> chosen = chooser ? chooser(entry) : std::nullopt;
  if (!chosen) return false;
  entry = *chosen;
  return true;
}

GraphOptDialog::GraphOptDialog(std::uint16_t mode, std::int16_t factor, bool for_printing)
    : mode_(mode), factor_(factor), for_printing_(for_printing), boxes_(mode) {
  factor_text_ = std::to_string(factor);
}

std::uint16_t GraphOptDialog::bit_of(int control) {
  for (const CheckBox& b : kCheckBoxes)
    if (b.control == control) return b.bit;
  return 0;
}

const char* GraphOptDialog::check_box_text(int control) {
  for (const CheckBox& b : kCheckBoxes)
    if (b.control == control) return b.text;
  return "";
}

bool GraphOptDialog::checked(int control) const {
  return (boxes_ & bit_of(control)) != 0;
}

void GraphOptDialog::set_checked(int control, bool on) {
  // An unknown control yields bit 0, which makes either branch leave the boxes unchanged.
  const std::uint16_t bit = bit_of(control);
  if (on)
    boxes_ = static_cast<std::uint16_t>(boxes_ | bit);
  else
    boxes_ = static_cast<std::uint16_t>(boxes_ & ~bit);
}

void GraphOptDialog::fonts(const std::function<bool(GraFontDialog&)>& run) {
  GraFontDialog dialog(read_fonts(section()));
  if (run && run(dialog)) write_fonts(section(), dialog.fonts());
}

void GraphOptDialog::colours(const Surface& surface,
                             const std::function<bool(GraColorDialog&)>& run) {
  const DEVICE_STYLE style = compute_device_style(surface);
  if (style.colour_class == ColourClass::kMonochrome) {
    platform::alert_box("", "Only On Color Printers");
  } else {
    GraColorDialog dialog(style.palette);
    if (run && run(dialog)) write_palette(section(), dialog.palette());
  }
  drop_cached_style();
}

void GraphOptDialog::ok(std::uint16_t& mode, std::int16_t& factor) const {
  // Starting from the original mode keeps bits that have no check box; the loop then sets or
  // clears only those in the table.
  std::uint16_t m = mode_;
  for (const CheckBox& b : kCheckBoxes) {
    if (boxes_ & b.bit)
      m = static_cast<std::uint16_t>(m | b.bit);
    else
      m = static_cast<std::uint16_t>(m & ~b.bit);
  }
  mode = m;
  const char* s = factor_text_.c_str();
  char* end = nullptr;
  // strtol sets errno on overflow but never clears it, so an old ERANGE would make a good number
  // look out of range.
  errno = 0;
  const long v = std::strtol(s, &end, 10);
  // An empty field leaves end at s and keeps the old factor, as does 40000, which does not fit 16
  // bits. Parsing stops at the first character that is not part of the number, so "120%" gives
  // 120.
  if (end != s && errno != ERANGE && v >= -32768 && v <= 32767)
    factor = static_cast<std::int16_t>(v);
  else
    factor = factor_;
}

}  // namespace velmo::graphics
