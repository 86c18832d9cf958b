// The stored print settings: defaults of a fresh settings file, the page setup fields, the print
// options and the printer's numbers as they go to "VELMOW.INI" and back.
#include "app/print/print_settings.h"

#include <gtest/gtest.h>

#include "app/print/report_styles.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

namespace velmo::print {
namespace {

class PrintSettings : public ::testing::Test {
 protected:
  // Removing the settings file before each test keeps values written by one test out of the next;
  // the result is ignored because the file may not exist yet.
  void SetUp() override { std::remove(platform::settings_file_path().c_str()); }
  std::string ini_value(const char* section, const char* key) {
    return platform::IniFile(platform::settings_file_path()).get_string(section, key, "<none>");
  }
};

TEST_F(PrintSettings, AFreshSettingsFileGivesTheDefaults) {
  for (const char* section : {kReportPageSection, kWheelPageSection})
    EXPECT_EQ(read_margins(section), (MARGINS{75, 75, 75, 75})) << section;
  const PRINT_OPTIONS o = read_print_options();
  EXPECT_FALSE(o.header_on_page1);
  EXPECT_TRUE(o.centre_heads);
  EXPECT_EQ(o.range, 0);
  EXPECT_EQ(o.from, 1);
  EXPECT_EQ(o.to, 1);
  const PRINTER_SETTINGS s = load_printer_settings(kReportPrintSection, "office");
  EXPECT_EQ(s.device, "office");
  EXPECT_EQ(s.orientation, -1);
  EXPECT_EQ(s.paper_size, -1);
  // Quality has a default of its own, unlike the -1 of the other numbers, because -1 is a quality
  // that can be stored, as the round trip test below shows.
  EXPECT_EQ(s.print_quality, -999);
}

TEST_F(PrintSettings, MarginFieldsAreHundredthsTruncated) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  };
  // 0.29 has no exact binary form; times 100 it comes to just under 29, so truncation gives 28
  // where rounding would give 29. Negative values, trailing characters and 12.00 are refused,
  // while 0 is accepted.
  for (const Case& c :
       {Case{"1.5", true, 150}, Case{"0.29", true, 28}, Case{"0.75", true, 75},
        Case{"2.00", true, 200}, Case{"0", true, 0}, Case{"abc", false, 0}, Case{"", false, 0},
        Case{"-1.00", false, 0}, Case{"1.5x", false, 0}, Case{"12.00", false, 0}}) {
    // No accepted case yields -7, so a parser that returned true without storing a value would be
    // caught.
    int v = -7;
    EXPECT_EQ(parse_margin_text(c.text, v), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(v, c.value) << c.text;
  }
  EXPECT_EQ(margin_text(75), "0.75");
  EXPECT_EQ(margin_text(150), "1.50");
  // The hundredths are padded to two digits; without the zero, 5 would read back as half an inch.
  EXPECT_EQ(margin_text(5), "0.05");
}

TEST_F(PrintSettings, MarginsGoToTheirOwnSection) {
  // Four different values show up any swap of fields, and the wheel section must still read as the
  // defaults afterwards.
  write_margins(kReportPageSection, {100, 50, 125, 200});
  EXPECT_EQ(ini_value("PageOpt", "Margins"), "100 50 125 200");
  EXPECT_EQ(read_margins(kReportPageSection), (MARGINS{100, 50, 125, 200}));
  EXPECT_EQ(read_margins(kWheelPageSection), (MARGINS{}));
}

TEST_F(PrintSettings, ARangeToPageZeroRunsThroughPage999) {
  PRINT_OPTIONS o;
  o.range = 1;
  o.from = 3;
  // Zero as the last page stands for an open end; accepting the options turns it into 999 in the
  // returned copy, while `o` keeps its 0.
  o.to = 0;
  const PRINT_OPTIONS stored = accepted_print_options(o);
  EXPECT_EQ(stored.to, 999);
  EXPECT_FALSE(page_in_range(stored, 2));
  EXPECT_TRUE(page_in_range(stored, 3));
  EXPECT_TRUE(page_in_range(stored, 999));
  EXPECT_FALSE(page_in_range(stored, 1000));
  // With range 0 the from and to fields are not consulted: page 1000 is in range although `to` is
  // still 0.
  o.range = 0;
  EXPECT_EQ(accepted_print_options(o).to, 0) << "all pages keep the fields as they are";
  EXPECT_TRUE(page_in_range(o, 1000));
}

TEST_F(PrintSettings, PrintOptionsKeepOnlyTheirTwoKeys) {
  PRINT_OPTIONS o;
  o.header_on_page1 = true;
  o.centre_heads = false;
  // The range fields are set away from their defaults to show that writing drops them; only the
  // header and heading choices come back.
  o.range = 1;
  o.from = 4;
  o.to = 6;
  write_print_options(o);
  EXPECT_EQ(ini_value("PrintData", "HeadP1"), "1");
  EXPECT_EQ(ini_value("PrintData", "CenterHeads"), "0");
  const PRINT_OPTIONS back = read_print_options();
  EXPECT_TRUE(back.header_on_page1);
  EXPECT_FALSE(back.centre_heads);
  EXPECT_EQ(back.range, 0) << "the range starts as all pages every time";
}

TEST_F(PrintSettings, PrinterNumbersRoundTripAndQualityMinusOneIsKept) {
  PRINTER_SETTINGS s;
  s.device = "Office_Laser";
  s.driver = "cups";
  s.port = "ipp://host/printers/office";
  // -1 must survive the trip as a real value and not be taken for an unset quality.
  s.print_quality = -1;
  s.copies = 2;
  s.orientation = 2;
  s.paper_size = 9;
  save_printer_settings(kWheelPrintSection, s);
  EXPECT_EQ(ini_value("GraphPrintOpt", "Printer"), "Office_Laser,cups,ipp://host/printers/office");
  EXPECT_EQ(ini_value("GraphPrintOpt", "Quality"), "-1");
  EXPECT_EQ(load_printer_settings(kWheelPrintSection), s);
  EXPECT_EQ(load_printer_settings(kReportPrintSection).copies, -1) << "the sections are apart";

  // The keys go out in the order the settings file has always had them.
  const std::string text = platform::IniFile(platform::settings_file_path()).text();
  // Each key has to be found beyond the one before it. Only one section has been written since
  // SetUp, so the first match of a key is the one just saved.
  std::size_t last = 0;
  for (const char* key : {"Printer=", "Orient=", "Copies=", "Color=", "YRes=", "Quality=", "Scale=",
                          "Duplex=", "Source=", "Size="}) {
    const auto at = text.find(key);
    // This has to stop the test: npos is the largest position and would pass the order check
    // below.
    ASSERT_NE(at, std::string::npos) << key;
    EXPECT_GT(at, last) << key;
    last = at;
  }
  // Clearing resets the numbers to their unset values but leaves the chosen printer in place.
  s.clear_numbers();
  EXPECT_EQ(s.print_quality, -999);
  EXPECT_EQ(s.copies, -1);
  EXPECT_EQ(s.device, "Office_Laser");
}

TEST_F(PrintSettings, APrinterTextSplitsAtItsFirstTwoCommas) {
  struct Case {
    const char* text;
    const char* device;
    const char* driver;
    const char* port;
  };
  // Only the first two commas split, so "a,b,c,d" leaves "c,d" as the port, and missing parts come
  // out empty.
  for (const Case& c :
       {Case{"a,b,c", "a", "b", "c"}, Case{"a", "a", "", ""}, Case{"a,b", "a", "b", ""},
        Case{"a,b,c,d", "a", "b", "c,d"}, Case{",,", "", "", ""}}) {
    PRINTER_SETTINGS s;
    set_printer_from_text(s, c.text);
    EXPECT_EQ(s.device, c.device) << c.text;
    EXPECT_EQ(s.driver, c.driver) << c.text;
    EXPECT_EQ(s.port, c.port) << c.text;
  }
}

TEST_F(PrintSettings, ReportStylesRoundTripAndReadingStopsAtABadKey) {
  REPORT_STYLES made = make_default_styles(600, false);
  EXPECT_EQ(made[kRegularStyle].font.height, 100);  // 12 points at 600 dpi
  // 600 * 160 / 720 is 133.3, truncated to 133.
  EXPECT_EQ(made[kHeadlineStyle].font.height, 133);
  EXPECT_EQ(made[kHeadlineStyle].font.face, "Arial");
  EXPECT_EQ(made[kBoldStyle].font.weight, 700);
  EXPECT_TRUE(made[kItalicStyle].font.italic);
  for (const auto& s : made) EXPECT_EQ(s.colour, 0u) << "printing styles are black";
  // The background is the same blue as the viewer's headline colour, so only that style is
  // inverted; bold keeps its red.
  const REPORT_STYLES viewer = make_default_styles(96, true, 0x00FF0000);
  EXPECT_EQ(viewer[kBoldStyle].colour, 0x0000FFu);
  EXPECT_EQ(viewer[kHeadlineStyle].colour, 0x00FFFFu) << "blue on blue is inverted";

  REPORT_STYLES edited = made;
  edited[kBoldStyle].font.face = "DejaVu Serif";
  edited[kBoldStyle].font.height = 120;
  edited[kItalicStyle].colour = 0x123456;
  write_styles(kReportPrintSection, edited);
  // 18 is the roman pitch and family value 0x12 in decimal; height, weight, italic, underline and
  // the further value follow.
  EXPECT_EQ(ini_value("PrintData", "BoldFont"), "DejaVu Serif,18,120,700,0,0,0");
  EXPECT_EQ(ini_value("PrintData", "ItalColor"), "123456");
  // Reading starts from the unedited styles, so equality with `edited` proves that each changed
  // field came from the file.
  REPORT_STYLES back = made;
  read_styles(kReportPrintSection, back);
  EXPECT_EQ(back, edited);

  // One comma where the parser needs six makes the headline font unreadable. The italic colour
  // 0x123456 is still stored behind it, so finding italic unchanged shows that reading stopped
  // there.
  platform::IniFile(platform::settings_file_path()).write_string("PrintData", "HeadFont", "x,1");
  back = made;
  read_styles(kReportPrintSection, back);
  EXPECT_EQ(back[kBoldStyle], edited[kBoldStyle]);
  EXPECT_EQ(back[kHeadlineStyle].font, made[kHeadlineStyle].font);
  EXPECT_EQ(back[kItalicStyle], made[kItalicStyle]) << "reading stopped at the bad key";
}

}  // namespace
}  // namespace velmo::print
