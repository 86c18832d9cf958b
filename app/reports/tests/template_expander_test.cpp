// Template expansion, the shared substitutions and contexts, and the person header.
#include "app/reports/template_expander.h"

#include <gtest/gtest.h>

#include "app/reports/report_contexts.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::reports {
namespace {

using testing::recorded_messages;

// The person behind most expected strings. Single-digit values such as latitude 5, minutes 7 and
// seconds 5 make padding visible, and the title in the name exercises the first-name rule.
chart::BIRTH_REC person() {
  chart::BIRTH_REC p;
  p.name = "Mrs. Ann Lee";
  p.sex = 1;
  p.country = "USA";
  p.state = "NY";
  p.location = "New York";
  p.latitude = {5, 7, 'N'};
  p.longitude = {74, 0, 'W'};
  p.birth_date = {1, 15, 1990};
  p.birth_time = {10, 30, 5};
  p.zone_hours = 5;
  p.zone_minutes = 0;
  p.zone_index = 2;
  p.special_code = 2;
  return p;
}

// Expands a template into memory and checks that the expander returned 0. With ansi set, names
// keep their ANSI bytes; otherwise they are written in the OEM set.
std::string expand(std::string_view tmpl, const TemplateContext& context, bool ansi = false) {
  MemoryReportStream out;
  TemplateExpander e(out, ansi);
  EXPECT_EQ(e.expand(tmpl, context), 0);
  return out.bytes();
}

// Each row pairs a template with its output. "$" and a code insert a value; "$^" changes the form
// of that one value, to capitals for text and to a fixed width for numbers. A choice such as "$A"
// takes the character after the code as its separator. "$$" writes one dollar sign, unknown codes
// write nothing, and "$" before a line end stops the expansion.
TEST(TemplateExpander, BirthData) {
  const auto ctx = birth_data_context(person(), IntlFormats{});
  struct Case {
    const char* tmpl;
    std::string want;
  } cases[] = {
      // date, time, byte 0x80; the x after "_" is dropped
      {"Born $2 at $3$_x", "Born 1/15/90 at 10:30 AM\x80"},
      {"$^1", "MRS.~ ANN~ LEE"},
      {"$1", "Mrs.~ Ann~ Lee"},
      {"$^7", " 5"},
      {"$7", "5"},
      {"$8", "07"},
      {"$^8", "07"},
      {"$9 $d", "N W"},
      {"$A|north|south|", "north"},
      {"$E/west/east/ and on", "west and on"},
      {"$F, $G", "Eastern Standard, Daylight Savings"},
      {"$H:$I $J:$K $^J", "5:0 5:00 05"},
      {"$L", "10:30:05"},
      {"$M $N $O $^M", "10 30 05 10"},
      {"$P $^P", "January JANUARY"},
      {"$Q/$R/$S $^Q", "1/15/1990 01"},
      {"$T $^T", "Ann ANN"},
      {"$6, $5, $4", "New~ York, NY, USA"},
      {"cost $$5", "cost $5"},
      {"$Z$?$", ""},
      {"one$\ntwo", "one"},
      {"$^$1", "MRS.~ ANN~ LEE"},
      {"$^ ok", "ok"},  // the blank is read as the code after "$^"
      {"$^1 $1", "MRS.~ ANN~ LEE Mrs.~ Ann~ Lee"},
  };
  for (const Case& c : cases) EXPECT_EQ(expand(c.tmpl, ctx), c.want) << c.tmpl;

  // Direction 'S' has to select the second segment of the same choice that gave "north" above.
  chart::BIRTH_REC south = person();
  south.latitude.direction = 'S';
  EXPECT_EQ(expand("$A|north|south|", birth_data_context(south, IntlFormats{})), "south");
  // An unterminated choice writes what it has and stops at the end.
  EXPECT_EQ(expand("$A|north", ctx), "north");
  // With no separator after the code there is no segment to copy, so just the text before it
  // remains.
  EXPECT_EQ(expand("x$A", ctx), "x");
}

// In these cases the result is the first word that doesn't end in a period, which skips titles and
// leading initials alike: "J. Smith" gives "Smith", while "John Q. Public" stops at "John". An
// empty name gives an empty result.
TEST(TemplateExpander, FirstNames) {
  struct Case {
    const char* name;
    const char* first;
  } cases[] = {{"Mrs. Ann Lee", "Ann"},    {"J. Smith", "Smith"},
               {"Madonna", "Madonna"},     {"Mr. John Smith", "John"},
               {"Ms. Jo Ng", "Jo"},        {"Mme. Curie", "Curie"},
               {"John Q. Public", "John"}, {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(first_name_of(c.name), c.first) << c.name;
}

TEST(TemplateExpander, NamesAreEscapedForTheReaders) {
  // The name under test becomes "$1"; "B" and "C" fill "$2" and "$3", and "$4" is the first name
  // derived from it.
  const auto title = [](std::string a) { return title_line_context(a, "B", "C"); };
  EXPECT_EQ(expand("$1", title("A<B")), "A~<B");
  // Every character of this name except x and y gets a "~" before it, the tilde itself included,
  // so data from a person's name can't be read as markup.
  EXPECT_EQ(expand("$1", title("{x}[y]~|^")), "~{x~}~[y~]~~~|~^");
  // ANSI é (0xE9) is OEM 0x82, escaped so it does not read as a character-plus-space byte.
  EXPECT_EQ(expand("$1", title("Ren\xE9")), "Ren~\x82");
  // In ANSI mode the byte stays 0xE9, but the escape is written all the same.
  EXPECT_EQ(expand("$1", title("Ren\xE9"), true), "Ren~\xE9");
  EXPECT_EQ(expand("$4 $2 $3", title("J. Smith")), "Smith B C");
}

TEST(TemplateExpander, AspectLineAndHouseCusps) {
  // Same aspect and body with orbs of 0, 5 and 9, so that only the orb decides between the three
  // segments of "$6".
  const AspectItem exact{2, 2, 0}, close{2, 2, 5}, wide{2, 2, 9};
  const char* tmpl = "$0 $1 $2 ($^3) $6/exact/close/wide/ $7/never/always/ $4 $8$b";
  // Body numbers start at 1 for the Sun, so body 1 with aspect code 2 and body 2 reads "Sun Trine
  // Moon". "$^3" pads the orb with a blank to two places, giving " 0".
  EXPECT_EQ(expand(tmpl, aspect_line_context(1, exact, "Ann", "Bob")),
            "Sun Trine Moon ( 0) exact always Ann BobBob");
  EXPECT_EQ(expand("$6/exact/close/wide/", aspect_line_context(1, close, "A", "")), "close");
  EXPECT_EQ(expand("$6/exact/close/wide/", aspect_line_context(1, wide, "A", "")), "wide");

  // Thirteen elements let the house number serve as the index.
  std::array<std::int16_t, 13> cusps{};
  // Longitudes are counted in minutes of arc, 1800 to a sign: 4 * 1800 + 15 * 60 + 7 = 8107 is 15
  // degrees 7 minutes of the fifth sign, printed "15LEO07". One context covers the given house and
  // the next one.
  cusps[1] = 4 * 1800 + 15 * 60 + 7;
  cusps[2] = 5 * 1800;
  EXPECT_EQ(expand("$1:$2|$3:$4|", house_cusp_context(1, cusps)), "1:15LEO07|2:00VIR00|");
  // A house number is padded with a zero, where the orb above is padded with a blank.
  EXPECT_EQ(expand("$^1", house_cusp_context(1, cusps)), "01");
}

TEST(TemplateExpander, RectificationHouseSystemAndTransitLines) {
  chart::RECT_REC r;
  // The birth time is not known, so the method applies; 4 is the one that starts from a known
  // angle and needs the angle fields below.
  r.time_known = 0;
  r.method = 4;
  r.time = {14, 5, 0};
  r.angle_index = 13;  // the engine's number of the Ascendant
  r.angle_longitude = 4 * 1800 + 15 * 60 + 7;
  const IntlFormats intl;
  // Choice segments are copied without "$" expansion.
  EXPECT_EQ(expand("$2 $3 $4/by $5/-/ $5 $7 $9", rectification_context("J. Smith", r, intl)),
            "Use Known Angle 2:05 PM by $5 Ascendant 15LEO07 Smith");
  // Method 0 uses no angle: "$4" now selects its empty second segment, and "$5" and "$7" write
  // nothing.
  r.method = 0;
  EXPECT_EQ(expand("$2$4/ by $5//$5$7", rectification_context("x", r, intl)), "Solar Chart Method");

  // Bit 0 of the flags selects the first segment, sidereal; the last argument is the house system,
  // 2 for Placidus and 0 for Equal House.
  EXPECT_EQ(expand("$3, $2/sidereal/tropical/", house_system_context("x", 1u, 2)),
            "Placidus, sidereal");
  EXPECT_EQ(expand("$3, $2/sidereal/tropical/", house_system_context("x", 0u, 0)),
            "Equal House, tropical");

  // Twelve bytes hold six 16-bit numbers, low byte first: 5 charts, bodies 1 to 10, a step of 1
  // month and 15 days.
  std::array<std::uint8_t, 12> td = {5, 0, 1, 0, 10, 0, 1, 0, 15, 0, 0, 0};
  const TransitParameters p = decode_transit_parameters(td);
  EXPECT_EQ(expand("$^1 charts, $2 to $3, every $4 months $^5 days, $7",
                   transit_parameters_context(p, "Mr. Bo Day")),
            " 5 charts, Sun to Pluto, every 1 months 15 days, Bo");
}

TEST(TemplateExpander, WindowsDateAndTimeFormats) {
  IntlFormats f;
  const DATES d{3, 7, 2005};
  EXPECT_EQ(format_short_date(f, d), "3/7/05");
  f.short_date = "dd.MM.yyyy";
  EXPECT_EQ(format_short_date(f, d), "07.03.2005");
  // Twelve-hour clock edges: hour 0 is printed as 12 AM and hour 12 as 12 PM.
  EXPECT_EQ(format_time(f, 0, 5), "12:05 AM");
  EXPECT_EQ(format_time(f, 12, 0), "12:00 PM");
  f.twenty_four_hour = true;
  // The leading zero applies to the hour; the minute has two digits with or without it.
  f.leading_zero = true;
  f.time_separator = ".";
  EXPECT_EQ(format_time(f, 7, 9), "07.09");

  // The formats are read from the "intl" section of the settings file, where iTime 1 means the
  // 24-hour clock.
  platform::IniFile ini(platform::settings_file_path());
  ini.write_string("intl", "sShortDate", "yyyy-MM-dd");
  ini.write_string("intl", "iTime", "1");
  const IntlFormats read = read_intl_formats();
  EXPECT_EQ(format_short_date(read, d), "2005-03-07");
  EXPECT_EQ(format_time(read, 17, 45), "17:45");
  // The settings file outlives this test, so the keys are taken out again. EXPECT doesn't stop the
  // test, so this runs even after a failed comparison.
  ini.remove_key("intl", "sShortDate");
  ini.remove_key("intl", "iTime");
}

class PersonHeaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::fresh_directory("header");
    string_tables().set_directory(dir_);
  }
  void write(const std::string& name, std::vector<std::pair<int, std::string>> strings) {
    ASSERT_TRUE(
        platform::write_file_atomic(platform::join_path(dir_, name + ".TBL"), encode_tbl(strings)));
  }
  std::string dir_;
};

// Key 8 serves a nonzero sex and key 9 sex 0. Both words come from the report table only if it has
// both keys; NATAL lacks key 9, so its ";elle;" is passed over. Otherwise two persons could get
// words from lists that don't match.
TEST_F(PersonHeaderTest, PersonWordsComeByTheSexFromOneTable) {
  write("GLOBAL", {{8, ",she,her,"}, {9, ",he,his,"}});
  write("NATAL", {{8, ";elle;"}});  // no key 9: both words from GLOBAL
  write("COMPAT", {{8, "/F/"}, {9, "/M/"}});
  ReportTables natal = open_report_tables("NATAL");
  ASSERT_TRUE(natal.ok());
  MemoryReportStream out;
  chart::BIRTH_REC p = person();
  EXPECT_EQ(write_person_words(out, natal, 1, p), StepResult::kOk);
  p.sex = 0;
  EXPECT_EQ(write_person_words(out, natal, 2, p), StepResult::kOk);
  EXPECT_EQ(out.bytes(), "^1,she,her,^2,he,his,");
  close_report_tables(natal);

  // COMPAT has both keys and so replaces GLOBAL's words; p still has sex 0, which selects key 9.
  ReportTables compat = open_report_tables("COMPAT");
  MemoryReportStream out2;
  EXPECT_EQ(write_person_words(out2, compat, 1, p), StepResult::kOk);
  EXPECT_EQ(out2.bytes(), "^1/M/");
  close_report_tables(compat);
}

TEST_F(PersonHeaderTest, HeaderSteps) {
  // The key numbers don't give the order of output: the words (8 or 9) come first, then the title
  // line (3), birth data (2), rectification (4) and house system (6). Key 2 comes from GLOBAL.
  write("GLOBAL", {{8, ",she,"}, {9, ",he,"}, {2, "Born $2.\n"}});
  write("NATAL", {{3, "[$1 / $3]\n"}, {4, "Rectified: $2\n"}, {6, "Houses: $3\n"}});
  ReportTables t = open_report_tables("NATAL");
  ASSERT_TRUE(t.ok());
  chart::BIRTH_REC p = person();
  chart::RECT_REC r;
  r.time_known = 0;
  // Bit 12 of the options asks for the rectification line, 2 is the house system, with -1 for
  // none, and bit 3 of the last value asks for the title line.
  PersonHeaderArgs args{&p, &r, "Natal", 1u << 12, 2, 1u << 3};
  MemoryReportStream out;
  EXPECT_EQ(write_person_header(out, t, args), StepResult::kOk);
  EXPECT_EQ(out.bytes(),
            "^1,she,[Mrs.~ Ann~ Lee / Natal]\nBorn 1/15/90.\nRectified: Solar Chart Method\n"
            "Houses: Placidus\n");

  // Without the flags: no title line, no rectification line, no house system line.
  PersonHeaderArgs plain{&p, &r, "Natal", 0, -1, 0};
  MemoryReportStream out2;
  EXPECT_EQ(write_person_header(out2, t, plain), StepResult::kOk);
  EXPECT_EQ(out2.bytes(), "^1,she,Born 1/15/90.\n");

  // A known birth time skips the rectification line even with bit 12.
  r.time_known = 1;
  MemoryReportStream out3;
  EXPECT_EQ(write_person_header(out3, t, PersonHeaderArgs{&p, &r, "", 1u << 12, -1, 0}),
            StepResult::kOk);
  EXPECT_EQ(out3.bytes(), "^1,she,Born 1/15/90.\n");

  // Two persons: both words, then each person's lines, then the first person's house system.
  chart::BIRTH_REC q = person();
  q.name = "Bob";
  q.sex = 0;
  MemoryReportStream two;
  // The title lines appear although bit 3 is not set for either person. The house system is the
  // first person's 0, Equal House; the second person's 3 is not used.
  EXPECT_EQ(write_two_person_header(two, t, PersonHeaderArgs{&p, &r, "", 0, 0, 0},
                                    PersonHeaderArgs{&q, &r, "", 0, 3, 0}),
            StepResult::kOk);
  EXPECT_EQ(two.bytes(),
            "^1,she,^2,he,[Mrs.~ Ann~ Lee / ]\nBorn 1/15/90.\n[Bob / ]\nBorn 1/15/90.\n"
            "Houses: Equal House\n");
  EXPECT_TRUE(recorded_messages().messages.empty());

  // A write error and a missing key end the header.
  MemoryReportStream full(5);
  EXPECT_EQ(write_person_header(full, t, plain), StepResult::kWriteError);
  close_report_tables(t);
  write("NATAL", {{1, "x"}});
  t = open_report_tables("NATAL");
  // GLOBAL is unloaded by hand and its handle set to -1, so no table is left that could supply key
  // 8, the first key the header asks for.
  string_tables().unload(t.global);
  t.global = -1;
  MemoryReportStream out4;
  EXPECT_EQ(write_person_header(out4, t, plain), StepResult::kMissingKey);
  ASSERT_EQ(recorded_messages().messages.size(), 1u);
  EXPECT_EQ(recorded_messages().messages[0].text,
            "Error in Report--Key 8 Not Found see REPORT.SYM");
}

}  // namespace
}  // namespace velmo::reports
