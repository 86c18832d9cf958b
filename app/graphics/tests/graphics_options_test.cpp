// The wheel's settings and the rules of its three dialogs.
#include "app/graphics/graphics_options.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "app/graphics/device_style.h"
#include "app/graphics/options_dialogs.h"
#include "app/graphics/recording_surface.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::graphics {
namespace {

// The cases store values through one function or dialog and look for them in the settings file, or
// plant text in the file and check what the readers make of it. Each call of the helper below
// opens the file anew by its path, so what is checked is what reached the file, not what a dialog
// holds in memory. Screen and printer have a section each, and several cases write to one and then
// check that the other is unaffected. The dialogs get their user as a callback, whose return value
// stands for OK or Cancel.
platform::IniFile ini() {
  return platform::IniFile(platform::settings_file_path());
}

class GraphicsOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    std::remove(platform::settings_file_path().c_str());
    // The style is cached between calls, so without this a case could see the palette of the
    // settings file that was just deleted.
    drop_cached_style();
  }
};

TEST_F(GraphicsOptions, FreshSettingsGiveTheDefaults) {
  for (const char* section : {kScreenSection, kPrintSection}) {
    std::uint16_t mode = kDefaultDrawMode;
    std::int16_t factor = kDefaultFontFactor;
    read_graphics_mode(section, mode, factor);
    EXPECT_EQ(mode, 22);
    EXPECT_EQ(factor, 100);
    const GraphicFontSettings f = read_fonts(section);
    EXPECT_EQ(f.glyph_face, "VlmGlyphs");
    EXPECT_EQ(f.data_face, "Arial");
  }
}

TEST_F(GraphicsOptions, ModeIsSharedFactorIsPerSection) {
  write_graphics_mode(kScreenSection, 0x1234, 90);
  // The mode goes to both sections as decimal text, 0x1234 being 4660, while the factor goes only
  // to the section named in the call.
  EXPECT_EQ(ini().get_string(kPrintSection, "DrawMode", ""), "4660");
  EXPECT_EQ(ini().get_string(kScreenSection, "DrawMode", ""), "4660");
  EXPECT_EQ(ini().get_string(kScreenSection, "FontSize", ""), "90");
  EXPECT_FALSE(ini().find(kPrintSection, "FontSize"));

  // The screen's own DrawMode is never read; the printer's is.
  ini().write_string(kScreenSection, "DrawMode", "1");
  std::uint16_t mode = 0;
  std::int16_t factor = 0;
  read_graphics_mode(kScreenSection, mode, factor);
  EXPECT_EQ(mode, 0x1234);
  EXPECT_EQ(factor, 90);

  // A factor that cannot be read leaves both at the caller's values.
  std::uint16_t m2 = 7;
  std::int16_t f2 = 8;
  read_graphics_mode(kPrintSection, m2, f2);
  // The print section does hold a readable DrawMode of 4660 here. The 7 survives because the mode
  // is handed over only together with a readable factor.
  EXPECT_EQ(m2, 7);
  EXPECT_EQ(f2, 8);
}

TEST_F(GraphicsOptions, PaletteKeysAndDefaults) {
  // Colours are hexadecimal numbers with red in the lowest byte, then green, then blue. A short
  // text is a small number, so "ff" is 0x0000ff and fills only red.
  ini().write_string(kScreenSection, "ClrBack", "ff");
  ini().write_string(kScreenSection, "ClrCirc", "00ff00");
  WHEEL_PALETTE p = screen_default_palette();
  read_palette(kScreenSection, p);
  EXPECT_EQ(p.entries[kClrBack], (Colour{255, 0, 0}));  // "ff" is red
  EXPECT_EQ(p.entries[kClrCirc], (Colour{0, 255, 0}));
  EXPECT_EQ(p.entries[kClrPlan], (Colour{160, 160, 160}));
  EXPECT_EQ(p.entries[1], (Colour{0, 0, 0}));

  // Reading stops at the first key that cannot be read: ClrBPlan comes before ClrSign.
  ini().write_string(kScreenSection, "ClrBPlan", "zz");
  ini().write_string(kScreenSection, "ClrSign", "ffffff");
  WHEEL_PALETTE q = screen_default_palette();
  read_palette(kScreenSection, q);
  EXPECT_EQ(q.entries[kClrCirc], (Colour{0, 255, 0}));
  // The file holds ffffff for ClrSign, but reading has already stopped at "zz", so the default
  // stays. ClrCirc was read before the stop and keeps its stored value.
  EXPECT_EQ(q.entries[kClrSign], (Colour{0, 128, 0}));

  WHEEL_PALETTE w = printer_default_palette();
  w.entries[kClrBRise] = {1, 2, 3};
  write_palette(kPrintSection, w);
  // Written without leading zeros: blue 3, green 2, red 1 make 0x030201, stored as 30201.
  EXPECT_EQ(ini().get_string(kPrintSection, "ClrBRise", ""), "30201");
  EXPECT_EQ(ini().get_string(kPrintSection, "ClrBack", ""), "ffffff");
  EXPECT_EQ(ini().get_string(kPrintSection, "ClrBAspec", ""), "101000");
  WHEEL_PALETTE back = printer_default_palette();
  read_palette(kPrintSection, back);
  // Comparing the whole array proves that each entry survives the trip through the file, including
  // those left at their defaults.
  EXPECT_EQ(back.entries, w.entries);
}

TEST_F(GraphicsOptions, PaletteForSurface) {
  ini().write_string(kPrintSection, "ClrBack", "808080");
  RecordingSurface colour_printer(SurfaceKind::kPrinter, 256, 100, 100);
  EXPECT_EQ(compute_device_style(colour_printer).palette.entries[kClrBack],
            (Colour{128, 128, 128}));
  // No ClrRise key was stored, so this entry comes from the printer defaults although ClrBack was
  // replaced.
  EXPECT_EQ(compute_device_style(colour_printer).palette.entries[kClrRise], (Colour{0, 255, 255}));
  RecordingSurface screen(SurfaceKind::kScreen, 256, 100, 100, 96);
  const DEVICE_STYLE s = compute_device_style(screen);
  // The grey stored for the printer must not reach the screen, which keeps its own black
  // background.
  EXPECT_EQ(s.palette.entries[kClrBack], (Colour{0, 0, 0}));
  EXPECT_EQ(s.line_width, 1);
  RecordingSurface picture(SurfaceKind::kPicture, 2, 100, 100);
  // A picture is given 16 colours even though its surface reports 2, so it is not treated as
  // monochrome.
  EXPECT_EQ(compute_device_style(picture).colour_count, 16);
  RecordingSurface mono(SurfaceKind::kPrinter, 2, 100, 100, 300);
  EXPECT_TRUE(compute_device_style(mono).mono_printer);
  EXPECT_EQ(compute_device_style(mono).line_width, 6);

  // The cached style follows the surface.
  const DEVICE_STYLE& a = device_style_for(screen);
  // The result is a reference to the cached style, so it is checked while the screen is still the
  // last surface asked for.
  EXPECT_FALSE(a.printer);
  EXPECT_TRUE(device_style_for(mono).printer);
}

TEST_F(GraphicsOptions, OptionsDialogStoresEachBoxInItsBit) {
  // The last argument chooses the section, false for the screen and true for the printer. The mode
  // 0x8016 has the bits 0x8000, 0x0010, 0x0004 and 0x0002 set.
  GraphOptDialog d(0x8016, 100, false);
  EXPECT_STREQ(d.section(), kScreenSection);
  EXPECT_TRUE(d.checked(103));
  EXPECT_STREQ(GraphOptDialog::check_box_text(103), "Show House Cusp &Numbers.");
  d.set_checked(103, false);  // "Show House Cusp &Numbers." off clears 0x0004
  d.set_checked(121, true);
  d.set_factor_text("125");
  std::uint16_t mode = 0;
  std::int16_t factor = 0;
  d.ok(mode, factor);
  // Box 103 takes 0x0004 away, leaving 0x8012, and box 121 adds 0x2000, which gives 0xA012.
  EXPECT_EQ(mode, 0x8012 | 0x2000);  // the unknown bit 0x8000 is kept
  EXPECT_EQ(factor, 125);

  GraphOptDialog bad(22, 100, true);
  bad.set_factor_text("lots");
  bad.ok(mode, factor);
  // The variable still held 125 from the first dialog. Text that is no number makes ok() hand back
  // the 100 this dialog was opened with.
  EXPECT_EQ(factor, 100);
  EXPECT_STREQ(bad.section(), kPrintSection);
}

TEST_F(GraphicsOptions, FontsDialogTakesOnlyTheFaceName) {
  GraphOptDialog d(22, 100, true);
  FontSpec seen;
  d.fonts([&](GraFontDialog& f) {
    EXPECT_TRUE(f.press(GraFontDialog::kDataFont, [&](const FontSpec& preset) {
      seen = preset;
      return std::optional<std::string>("DejaVu Sans");
    }));
    // An empty optional means the user left the font chooser without a choice; press() then
    // reports false and the glyph face stays.
    EXPECT_FALSE(f.press(GraFontDialog::kGlyphFont,
                         [](const FontSpec&) { return std::optional<std::string>(); }));
    // Returning true accepts the dialog, and that is what lets the chosen face reach the settings.
    return true;
  });
  EXPECT_EQ(seen.face, "Arial");
  EXPECT_EQ(seen.height, 14);
  EXPECT_EQ(seen.weight, 400);
  EXPECT_EQ(read_fonts(kPrintSection).data_face, "DejaVu Sans");
  EXPECT_EQ(read_fonts(kPrintSection).glyph_face, "VlmGlyphs");
  EXPECT_EQ(read_fonts(kScreenSection).data_face, "Arial");
}

TEST_F(GraphicsOptions, ColoursDialogOnMonochromeAndColourSurfaces) {
  auto& sink = velmo::testing::recorded_messages();
  GraphOptDialog d(22, 100, true);
  RecordingSurface mono(SurfaceKind::kPrinter, 2, 100, 100);
  bool shown = false;
  // The callback only records that it ran. On a printer with two colours it must not be called at
  // all; a message takes its place.
  d.colours(mono, [&](GraColorDialog&) { return shown = true; });
  EXPECT_FALSE(shown);
  // The count of one needs the sink to be empty when this case begins.
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].text, "Only On Color Printers");
  EXPECT_FALSE(ini().find(kPrintSection, "ClrBack"));

  RecordingSurface colour(SurfaceKind::kPrinter, 256, 100, 100);
  d.colours(colour, [&](GraColorDialog& c) {
    EXPECT_EQ(GraColorDialog::palette_index(109), kClrCirc);
    EXPECT_TRUE(c.press(109, [](const Colour& preset) {
      EXPECT_EQ(preset, (Colour{0, 0, 0}));  // the printer default
      return std::optional<Colour>(Colour{10, 20, 30});
    }));
    // 150 is no colour button, so press() gives up before it would need the picker, which is empty
    // here.
    EXPECT_FALSE(c.press(150, {}));
    return true;
  });
  // 30, 20 and 10 are 1e, 14 and 0a, written blue first.
  EXPECT_EQ(ini().get_string(kPrintSection, "ClrCirc", ""), "1e140a");
  // Cancel writes nothing.
  GraphOptDialog screen(22, 100, false);
  RecordingSurface window(SurfaceKind::kScreen, 256, 100, 100);
  screen.colours(window, [](GraColorDialog& c) {
    // The colour is changed inside the dialog, so the missing key below is due to the false
    // returned by the callback and not to an unused dialog.
    c.press(101, [](const Colour&) { return std::optional<Colour>(Colour{1, 1, 1}); });
    return false;
  });
  EXPECT_FALSE(ini().find(kScreenSection, "ClrBack"));
}

}  // namespace
}  // namespace velmo::graphics
