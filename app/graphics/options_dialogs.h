// The rules of the three graphics settings dialogs ("GRAPH_OPT", "GRA_FONT", "GRA_COLOR") as
// models without a window: the Qt dialogs show them, tests drive them directly. The system's
// font and colour choosers are passed in as functions.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/graphics/device_style.h"
#include "app/graphics/graphics_options.h"
#include "app/graphics/surface.h"

namespace velmo::graphics {

// The font chooser: preset with a face at height 14 and weight 400; the chosen face or nullopt.
using FontChooser = std::function<std::optional<std::string>(const FontSpec& preset)>;
// The colour chooser: preset with a colour; the chosen colour or nullopt.
using ColourChooser = std::function<std::optional<Colour>(const Colour& preset)>;

class GraFontDialog {
 public:
  static constexpr const char* kTitle = "Graphic Fonts.";
  enum Control : int { kGlyphFont = 101, kDataFont = 102 };

  explicit GraFontDialog(GraphicFontSettings fonts) : fonts_(std::move(fonts)) {}
  // Runs the chooser for one button; only the face name is taken over. False when cancelled.
  bool press(int control, const FontChooser& chooser);
  const GraphicFontSettings& fonts() const { return fonts_; }

 private:
  GraphicFontSettings fonts_;
};

class GraColorDialog {
 public:
  static constexpr const char* kTitle = "Graphics Colors";

  explicit GraColorDialog(WHEEL_PALETTE palette) : palette_(palette) {}
  // Buttons 101..117 stand for palette index control - 101.
  static int palette_index(int control) { return control - 101; }
  bool press(int control, const ColourChooser& chooser);
  const WHEEL_PALETTE& palette() const { return palette_; }

 private:
  WHEEL_PALETTE palette_;
};

class GraphOptDialog {
 public:
  static constexpr const char* kTitle = "Graphic Wheel Options.";
  enum Control : int { kFactorEdit = 114, kFontsButton = 115, kColoursButton = 117 };

  GraphOptDialog(std::uint16_t mode, std::int16_t factor, bool for_printing);

  const char* section() const { return for_printing_ ? kPrintSection : kScreenSection; }
  // The drawing mode bit of a check box (0 for other controls) and the box's text.
  static std::uint16_t bit_of(int control);
  static const char* check_box_text(int control);

  bool checked(int control) const;
  void set_checked(int control, bool on);
  const std::string& factor_text() const { return factor_text_; }
  void set_factor_text(std::string text) { factor_text_ = std::move(text); }

  // "&Fonts...": reads the section's fonts, runs GRA_FONT with `run` (which returns true on OK)
  // and writes the fonts back on OK.
  void fonts(const std::function<bool(GraFontDialog&)>& run);
  // "&Colors...": the surface the colours are for (the printer of "GraphPrintOpt" or the
  // screen). A monochrome surface gets "Only On Color Printers" and no dialog. On OK the
  // palette goes to the section. The cached style is dropped afterwards either way.
  void colours(const Surface& surface, const std::function<bool(GraColorDialog&)>& run);

  // OK: each box into its own bit (other bits kept), the factor from the edit field (a field
  // that is not a 16-bit number keeps the old factor).
  void ok(std::uint16_t& mode, std::int16_t& factor) const;

 private:
  std::uint16_t mode_;
  std::int16_t factor_;
  bool for_printing_;
  std::uint16_t boxes_ = 0;
  std::string factor_text_;
};

}  // namespace velmo::graphics
