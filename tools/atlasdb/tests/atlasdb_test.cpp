// The atlas compiler: its strict reading of the CSV, the names in Windows-1252, and the
// location database it builds.
#include <gtest/gtest.h>

#include "app/db/location_db.h"
#include "app/db/pick_list.h"
#include "platform/test_support/test_environment.h"
#include "tools/atlasdb/atlas_build.h"
#include "tools/atlasdb/atlas_csv.h"
#include "tools/atlasdb/latin_transliteration.h"

namespace velmo::atlasdb {
namespace {

// Tests the atlas compiler from its smallest step up to the finished database: names converted one
// string at a time, lines split into fields, whole CSV texts refused at a given line, and last a
// fixture atlas that is built and read back through the database's own reading code. This helper
// serves the name test; it starts from zero counts on each call and overwrites the caller's, so a
// check sees the figures of one name. The build test depends on its order: read, build, open, look
// up.
std::string ansi(const std::string& utf8, TransliterationCounts* counts = nullptr) {
  TransliterationCounts c;
  std::string out;
  std::string error;
  // ASSERT_TRUE cannot be used in a function that returns a value, so a refused name is recorded
  // here and the comparison in the caller still runs.
  EXPECT_TRUE(utf8_to_windows_1252(utf8, out, c, error)) << error;
  if (counts) *counts = c;
  return out;
}

TEST(AtlasNames, Windows1252KeepsItsLettersAndOthersLoseTheirMarks) {
  EXPECT_EQ(ansi("Krak\xC3\xB3w"), "Krak\xF3w");
  EXPECT_EQ(ansi("Z\xC3\xBCrich"), "Z\xFCrich");
  EXPECT_EQ(ansi("\xC5\xA0ibenik"),
            "\x8A"
            "ibenik")
      << "S caron is in Windows-1252";
  TransliterationCounts c;
  // Two of the four letters count as transliterated: the first becomes L and the last z, while the
  // accented o keeps its own code F3. The literal is cut before the d because a hex escape would
  // take it in as one more digit.
  EXPECT_EQ(ansi("\xC5\x81\xC3\xB3"
                 "d\xC5\xBA",
                 &c),
            "L\xF3"
            "dz");
  EXPECT_EQ(c.transliterated, 2);
  EXPECT_EQ(ansi("\xC5\x9E"
                 "anl\xC4\xB1"
                 "urfa"),
            "Sanliurfa");
  // The first o carries two marks and loses both at once; the accented i is in the code page as ED
  // and stays.
  EXPECT_EQ(ansi("H\xE1\xBB\x93 Ch\xC3\xAD Minh"), "Ho Ch\xED Minh");
  // One letter can become two, so the output may hold more characters than the name had.
  EXPECT_EQ(ansi("\xC5\x8B"
                 "a"),
            "nga");
  // U+02BB, a letter-like turned comma, is spelled as the plain apostrophe instead of being
  // dropped.
  EXPECT_EQ(ansi("O\xCA\xBB"
                 "zbekiston"),
            "O'zbekiston");
  EXPECT_EQ(ansi("Ba\xC5\x9F"
                 "ak\xC5\x9F"
                 "ehir"),
            "Basaksehir");
  // The e and its separate mark are not joined into the code page's E9, although that letter
  // exists there.
  EXPECT_EQ(ansi("e\xCC\x81"), "e") << "a combining mark alone is dropped";
  // Seven Cyrillic letters in fourteen bytes: the count is of characters, not bytes.
  ansi("\xD0\x97\xD1\x83\xD1\x83\xD0\xBD\xD0\xBC\xD0\xBE\xD0\xB4", &c);
  EXPECT_EQ(c.dropped, 7);
  std::string out;
  std::string error;
  // C3 announces a second byte that does not follow, so the text ends inside a character.
  EXPECT_FALSE(utf8_to_windows_1252("\xC3", out, c, error));
  EXPECT_FALSE(utf8_to_windows_1252("\xC0\x80", out, c, error)) << "overlong";
  EXPECT_FALSE(utf8_to_windows_1252("a\tb", out, c, error));
  // This holds for a letter that is replaced as well as for one that is dropped.
  for (char ch : ansi("\xC4\x80\xC4\x81\xE1\xBA\xA0\xC6\x8F\xC9\x99")) EXPECT_NE(ch, '?');
}

TEST(AtlasCsv, FieldsFollowRfc4180) {
  std::vector<std::string> f;
  std::string error;
  // A comma inside quotes belongs to the field, a doubled quote stands for one quote, and two
  // commas in a row give an empty field.
  ASSERT_TRUE(split_csv_line("a,\"b,c\",\"d \"\"e\"\"\",,f", f, error));
  EXPECT_EQ(f, (std::vector<std::string>{"a", "b,c", "d \"e\"", "", "f"}));
  // The three faults are a quote left open, a quote inside an unquoted field, and text after a
  // closing quote.
  EXPECT_FALSE(split_csv_line("a,\"b", f, error));
  EXPECT_FALSE(split_csv_line("a,b\"c", f, error));
  EXPECT_FALSE(split_csv_line("a,\"b\"c", f, error));
}

TEST(AtlasCsv, EveryBadLineStopsWithItsLineAndReason) {
  const std::string header = std::string(kAtlasHeader) + "\n";
  const std::string good = "USA,Ohio,Dayton,39N46,84W12,2,5,0,America/New_York,140407\n";
  const struct {
    std::string line;
    const char* reason;
  } cases[] = {
      {"USA,Ohio,Dayton,39N46,84W12,2,5,0,America/New_York\n", "has 9 fields instead of 10"},
      {",Ohio,Dayton,39N46,84W12,2,5,0,America/New_York,1\n", "country is empty"},
      {"USA,Ohio,,39N46,84W12,2,5,0,America/New_York,1\n", "place is empty"},
      {"USA ,Ohio,Dayton,39N46,84W12,2,5,0,America/New_York,1\n",
       "country begins or ends with a blank"},
      {"USA,Ohio," + std::string(42, 'x') + ",39N46,84W12,2,5,0,America/New_York,1\n",
       "longer than 41 characters"},
      {std::string(31, 'c') + ",Ohio,Dayton,39N46,84W12,2,5,0,America/New_York,1\n",
       "longer than 30 characters"},
      {"USA,Ohio,Dayton,39X46,84W12,2,5,0,America/New_York,1\n", "latitude \"39X46\""},
      {"USA,Ohio,Dayton,91N00,84W12,2,5,0,America/New_York,1\n", "latitude \"91N00\""},
      {"USA,Ohio,Dayton,39N60,84W12,2,5,0,America/New_York,1\n", "latitude \"39N60\""},
      {"USA,Ohio,Dayton,39N46,184W12,2,5,0,America/New_York,1\n", "longitude \"184W12\""},
      {"USA,Ohio,Dayton,39N46,84N12,2,5,0,America/New_York,1\n", "longitude \"84N12\""},
      {"USA,Ohio,Dayton,39N46,84W1,2,5,0,America/New_York,1\n", "longitude \"84W1\""},
      {"USA,Ohio,Dayton,39N46,84W12,22,5,0,America/New_York,1\n", "zone_index \"22\""},
      {"USA,Ohio,Dayton,39N46,84W12,2,6,0,America/New_York,1\n",
       "are not those of time zone 2 \"Eastern Standard\""},
      {"India,Goa,Panaji,15N29,73E49,18,5,30,Asia/Kolkata,1\n",
       "are not those of time zone 18 \"India\" (-5,30)"},
      {"USA,Ohio,Dayton,39N46,84W12,21,5,75,America/New_York,1\n", "zone_minutes \"75\""},
      {"USA,Ohio,Dayton,39N46,84W12,2,5,0,,1\n", "tz_name \"\""},
      {"USA,Ohio,Dayton,39N46,84W12,2,5,0,America/New_York,lots\n", "population \"lots\""},
      {"USA,Ohio,Da\"yton,39N46,84W12,2,5,0,America/New_York,1\n",
       "a quote inside an unquoted field"},
      {"USA,Ohio,Day\xC3ton,39N46,84W12,2,5,0,America/New_York,1\n", "place not valid UTF-8"},
      {"\n", "empty line"},
      {"usa,ohio,DAYTON,39N46,84W12,2,5,0,America/New_York,1\n",
       "the same country, state and place as line 2"},
  };
  for (const auto& c : cases) {
    AtlasSource source;
    std::string error;
    const std::string after = "USA,Ohio,Akron,41N05,81W31,2,5,0,America/New_York,190469\n";
    EXPECT_FALSE(read_atlas_text(header + good + c.line + after, "atlas.csv", source, error))
        << c.line;
    EXPECT_NE(error.find("atlas.csv:3: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  AtlasSource source;
  std::string error;
  EXPECT_FALSE(read_atlas_text("country,state\n", "atlas.csv", source, error));
  EXPECT_NE(error.find("atlas.csv:1: the header"), std::string::npos);
  // The source and error left by the refused read are used again, and the same Dayton row is then
  // read twice into that source; neither may make a later read fail.
  ASSERT_TRUE(read_atlas_text(header + good, "atlas.csv", source, error)) << error;
  ASSERT_TRUE(read_atlas_text(
      header + "USA,Ohio,Dayton,39N46,84W12,2,5,0,America/New_York,140407\r\n", "x", source, error))
      << "CRLF line ends are read";
}

TEST(AtlasBuild, TheFixtureBecomesALocationDatabaseWithPickLists) {
  AtlasSource source;
  std::string error;
  ASSERT_TRUE(read_atlas(VELMO_ATLAS_FIXTURE, source, error)) << error;
  EXPECT_EQ(source.counts.transliterated, 2) << "the L with stroke and the z with acute of Lodz";
  const std::string out = velmo::testing::fresh_directory("atlas-out");
  AtlasBuildReport report;
  ASSERT_TRUE(build_atlas(source, "fixture", out, report, error)) << error;
  EXPECT_EQ(report.places, 14);
  EXPECT_EQ(report.countries, 8);
  EXPECT_EQ(report.states, 11);

  db::LOCATION_DB loc(out);
  // The database calls return 0 for success, while read_pick_block below returns 1.
  ASSERT_EQ(loc.open(true), 0);
  db::LOCATION_REC p;
  ASSERT_EQ(loc.get("USA", "New York", "New York", p), 0);
  EXPECT_EQ(p.latitude.degrees, 40);
  EXPECT_EQ(p.latitude.minutes, 43);
  EXPECT_EQ(p.latitude.direction, 'N');
  EXPECT_EQ(p.longitude.degrees, 74);
  EXPECT_EQ(p.longitude.direction, 'W');
  EXPECT_EQ(p.zone_index, 2);
  EXPECT_EQ(p.zone_hours, 5);
  // New York is the beginning of this name, so the two lookups show that the whole place name is
  // matched and not a prefix.
  ASSERT_EQ(loc.get("USA", "New York", "New York Mills", p), 0);
  EXPECT_EQ(p.latitude.degrees, 43);
  ASSERT_EQ(loc.get("Australia", "New South Wales", "Sydney", p), 0);
  EXPECT_EQ(p.longitude.minutes, 13) << "Sydney itself, not its business district";
  // Lookups take the stored Windows-1252 bytes: F3 for the accented o, and a plain z for the
  // marked one.
  ASSERT_EQ(loc.get("Poland", "Lodz Voivodeship",
                    "L\xF3"
                    "dz",
                    p),
            0);
  ASSERT_EQ(loc.get("Poland", "Lesser Poland", "Krak\xF3w", p), 0);
  ASSERT_EQ(loc.get("Nepal", "Bagmati Province", "Kathmandu", p), 0);
  // Zones east of Greenwich have negative hours but positive minutes: 5 h 45 min ahead is held as
  // -5 and 45, whereas New York has 5.
  EXPECT_EQ(p.zone_index, 21);
  EXPECT_EQ(p.zone_hours, -5);
  EXPECT_EQ(p.zone_minutes, 45);
  ASSERT_EQ(loc.get("Cote d'Ivoire", "Abidjan", "Abidjan \"Plateau\"", p), 0);

  std::vector<std::string> items;
  // The block at position 0 is the country list, sorted by name; its eight entries agree with
  // report.countries.
  ASSERT_EQ(db::read_pick_block(loc.pick_list_path(), 0, items), 1);
  EXPECT_EQ(items,
            (std::vector<std::string>{"Australia", "Canada", "Cote d'Ivoire", "India", "Nepal",
                                      "Poland", "Saint Vincent & the Grenadines", "USA"}));
  const std::string ny = "New York";
  const std::int32_t at = loc.block_lookup("USA", &ny, "2:");
  // A negative position would mean that no such list was found, and it must not reach the read
  // below.
  ASSERT_GE(at, 0);
  // The vector still holds the eight countries, so the comparison also requires the read to
  // replace its contents.
  ASSERT_EQ(db::read_pick_block(loc.pick_list_path(), at, items), 1);
  EXPECT_EQ(items, (std::vector<std::string>{"Buffalo", "New York", "New York Mills"}));
}

}  // namespace
}  // namespace velmo::atlasdb
