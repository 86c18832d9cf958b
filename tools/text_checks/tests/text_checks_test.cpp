// The checks of the interpretation texts: what the natal report can select, the coverage of a
// compiled library, sentences repeated across entries and the words given to the spell checker.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "app/chart/body_fields.h"
#include "app/reports/text_library.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"
#include "tools/text_checks/natal_coverage.h"
#include "tools/text_checks/repeated_sentences.h"
#include "tools/text_checks/source_entries.h"
#include "tools/text_checks/spelling.h"

namespace velmo::text_checks {
namespace {

using reports::EntryIndex;

// The sum is 1024 + 512 + 256 + 64 + 32, one bit for each choice named. kEverything adds 2048 and
// 128, the bits for extended aspects and the Vertex, which gives 4064.
constexpr std::uint16_t kShipped = 1888;  // houses, aspects, summary, misc info, print text
constexpr std::uint16_t kEverything = kShipped | chart::kOptExtendedAspects | chart::kOptVertex;

// Orbs are in minutes of arc, so 120 is 2 degrees. The cusp switch is set because the counts below
// include cusps; the test that wants none turns it off in its own copy.
chart::AspectSettings shipped_like_settings() {
  chart::AspectSettings s = chart::default_aspect_settings();
  s.cusp_aspects = 1;
  s.cusp_orb = 120;
  return s;
}

// From 1888 the second kind keeps 1024 + 256 = 1280 and the third has 32 on top of that. From 4064
// the second kind gives 2048 + 1024 + 256 = 3328, so of the two added bits 2048 is kept and 128 is
// cleared.
TEST(NatalKindOptions, MasksOfTheFiveKinds) {
  struct Case {
    std::uint16_t word;
    std::array<std::uint16_t, 5> expected;
  };
  const Case cases[] = {
      {kShipped, {1888, 1280, 1312, 1888, 1888}},
      {kEverything, {4064, 3328, 3360, 4064, 4064}},
      // The complete chart forces houses, aspects and misc info and keeps extended info.
      {0x2400, {0x2400, 0x0400, 0x0420, 0x0460, 0x2660}},
  };
  for (const Case& c : cases) EXPECT_EQ(natal_kind_options(c.word), c.expected) << c.word;
}

TEST(SelectableEntries, SignsOnlyKeepsTheSummaryButNoHousesOrAspects) {
  EntrySet set;
  // Mask 1 of the shipped word is 1280: print text and the summary stay, houses, aspects and misc
  // info are cleared. The libraries that must be absent are tested with count, since operator[]
  // would create them.
  add_selectable_entries(natal_kind_options(kShipped)[1], shipped_like_settings(), set);
  EXPECT_FALSE(set.count("HOUSES"));
  EXPECT_FALSE(set.count("SIGHOUSE"));
  EXPECT_FALSE(set.count("ASPECTS"));
  // Signs of the 16 bodies and the retrograde planets; no decanates without misc info.
  EXPECT_EQ(set["PLANETS"].size(), 16u * 12 + 8);
  // Polarity, elements and qualities only: the house and aspect sections need their bits.
  EXPECT_EQ(set["SUMMARY"].size(), 2u + 4 + 3);
}

TEST(SelectableEntries, WithoutPrintTextNothing) {
  EntrySet set;
  add_selectable_entries(kEverything & ~chart::kOptPrintText, shipped_like_settings(), set);
  // The map itself must be empty: not even a library name without entries may be added when
  // nothing is printed.
  EXPECT_TRUE(set.empty());
}

TEST(SelectableEntries, CompleteChartWithVertex) {
  EntrySet set;
  add_selectable_entries(kEverything, shipped_like_settings(), set);
  auto& planets = set["PLANETS"];
  // 216 signs, 8 retrograde planets and 36 decanates make 260. Compared with the signs-only test,
  // the Vertex option brings two more bodies and misc info the decanates.
  EXPECT_EQ(planets.size(), 18u * 12 + 8 + 36);
  // An index is written minor, major, third. The signs take minor 0 to 11, so 12 is the place of
  // the retrograde text, and the major is the body.
  EXPECT_TRUE(planets.count({12, chart::kMercury, 0}));
  EXPECT_FALSE(planets.count({12, chart::kSun, 0}));  // the Sun is never retrograde
  EXPECT_TRUE(planets.count({11, 32, 0}));            // Pisces decanate 3
  auto& houses = set["HOUSES"];
  EXPECT_EQ(houses.size(), 15u * 12);  // not the Ascendant, Medium Coeli, Immum Coeli
  EXPECT_FALSE(houses.count({10, chart::kMediumCoeli, 0}));
  EXPECT_TRUE(houses.count({10, chart::kPartOfFortune, 0}));
  EXPECT_EQ(set["SIGHOUSE"].size(), 144u);
  // Five sections with houses and aspects: 2 + 4 + 3 + (1 + 9) oriental + 3 hemispheres + 5.
  EXPECT_EQ(set["SUMMARY"].size(), 27u);
  // A right total could still hide wrong indexes, so each one must also lead to a named entry.
  for (const EntryIndex& e : set["SUMMARY"])
    EXPECT_FALSE(reports::entry_name("SUMMARY", e).empty()) << e.minor << "," << e.major;
}

// The aspect number is not compared: true means at least one aspect between the two, false none at
// all. The order counts, as the listed body is the major index and its partner the minor; a pair
// stored the other way round is not found.
bool has_pair(const std::set<EntryIndex>& set, int listed, int other) {
  return std::any_of(set.begin(), set.end(),
                     [&](const EntryIndex& e) { return e.major == listed && e.minor == other; });
}

TEST(SearchableAspects, EveryPairTheSearchListsAndNoOther) {
  const auto all = searchable_aspects(kEverything, shipped_like_settings());
  // Bodies 0..15 listed against the later bodies up to 17, and against the cusps.
  const std::size_t body_pairs = 17 + 16 + 15 + 14 + 13 + 12 + 11 + 10 + 9 + 8 + 7 + 6 + 5 + 4 + 3 +
                                 2 - 2;  // without MC-IC and the nodes
  const std::size_t cusp_pairs = 16 * 12 - 2 - 4;
  // Body 0 has 17 later partners and body 15 has 2, in total 152, and 150 without the two
  // exceptions. 16 bodies against 12 cusps are 192, less 6 is 186. With extended aspects on, each
  // of these 336 pairs has 13 aspects, so 4368 entries are expected.
  EXPECT_EQ(all.size(), (body_pairs + cusp_pairs) * 13);
  EXPECT_FALSE(has_pair(all, chart::kMediumCoeli, chart::kImmumCoeli));
  EXPECT_FALSE(has_pair(all, chart::kNorthNode, chart::kSouthNode));
  // This and the next two pairs are among the 6 subtracted from the cusp pairs; the Ascendant with
  // cusp 2 shows that its other cusps are not lost with them.
  EXPECT_FALSE(has_pair(all, chart::kAscendant, chart::cusp_point(1)));
  EXPECT_FALSE(has_pair(all, chart::kAscendant, chart::cusp_point(7)));
  EXPECT_FALSE(has_pair(all, chart::kImmumCoeli, chart::cusp_point(10)));
  EXPECT_TRUE(has_pair(all, chart::kAscendant, chart::cusp_point(2)));
  EXPECT_FALSE(has_pair(all, chart::kVertex, chart::kEastPoint));  // the Vertex is never listed
  EXPECT_TRUE(all.count({chart::kVertex, chart::kSun, 8}));        // Sun quincunx Vertex
}

TEST(SearchableAspects, OnlyEnabledAspectsWithoutExtendedAndNoCuspsWhenTheRecordSaysSo) {
  chart::AspectSettings s = shipped_like_settings();
  s.cusp_aspects = 0;
  const auto found = searchable_aspects(kShipped, s);
  // With the extended option off, the default settings leave aspects 0 to 4. Minors 0 to 17 are
  // bodies, so a larger one would be a cusp. Without the Vertex option the Part of Fortune is the
  // last body and has no later partner, which makes the Immum Coeli the last one listed.
  for (const EntryIndex& e : found) {
    EXPECT_LT(e.third, 5) << reports::entry_name("ASPECTS", e);
    EXPECT_LT(e.minor, 18) << reports::entry_name("ASPECTS", e);
    EXPECT_LE(e.major, chart::kImmumCoeli) << reports::entry_name("ASPECTS", e);
  }
  // The loop above passes on an empty set without checking anything, so the set must be shown to
  // have entries.
  EXPECT_FALSE(found.empty());
}

TEST(SearchableAspects, AnAspectInsideAnEarlierOrbIsReachedOnlyBeyondIt) {
  // Semi-sextile first with 10 degrees: between two planets the decile at 36 degrees lies inside
  // its range and is found only when its own orb reaches past 40 degrees. A non-planet with a
  // planet tests every aspect with 5 degrees, so there the decile is reached.
  chart::AspectSettings s = chart::default_aspect_settings();
  // A row holds the aspect's number, its angle and its orb, the last two in minutes of arc. The
  // order of rows decides: the semi-sextile covers 1200 to 2400 and so takes the decile's whole
  // range, 2040 to 2280, before the decile's row is reached.
  s.table = {{{0, 0, 420},
              {5, 1800, 600},
              {12, 2160, 120},
              {1, 3600, 420},
              {2, 7200, 420},
              {3, 10800, 420},
              {4, 5400, 420},
              {6, 2700, 120},
              {7, 8100, 120},
              {8, 9000, 120},
              {9, 8640, 120},
              {10, 4320, 120},
              {11, 6480, 120}}};
  // Deciles between two planets (`planets`), or between a planet and a non-planet.
  auto deciles = [](const std::set<EntryIndex>& set, bool planets) {
    // A decile between two non-planets falls into neither count.
    return std::count_if(set.begin(), set.end(), [&](auto& e) {
      const bool both = chart::is_planet(e.major) && chart::is_planet(e.minor);
      const bool one = chart::is_planet(e.major) != chart::is_planet(e.minor);
      return e.third == 12 && (planets ? both : one);
    });
  };
  const auto narrow = searchable_aspects(kEverything, s);
  EXPECT_EQ(deciles(narrow, true), 0);
  EXPECT_EQ(deciles(narrow, false), 10);  // the Ascendant with each planet
  // Index 2 is the decile's row, not its aspect number. An orb of 300 widens its range to 1860 to
  // 2460, so the part beyond 2400 is no longer covered by the semi-sextile.
  s.table[2].orb = 300;
  // Ten planets form 10 * 9 / 2 = 45 pairs.
  EXPECT_EQ(deciles(searchable_aspects(kEverything, s), true), 45);  // every pair of planets
}

// A PLANETS library with Sun in Aries written, Sun in Taurus holding no letter, nothing else.
TEST(Coverage, TextMissingAndEmptyEntriesAndAMissingLibrary) {
  const std::string dir = testing::fresh_directory("coverage");
  const std::string txt = "The Sun in Aries.\n\n";
  // There are 13 minor by 33 major places, and those not set below stand for unwritten entries.
  // The two set ones hold start and length in the text: {0, 18} is the sentence of 17 characters
  // with its line break, {18, 1} the second line break alone.
  std::vector<reports::NdxEntry> entries(13 * 33);
  entries[static_cast<std::size_t>(reports::ndx_entry_number(2, 13, 33, 0, 0, 1, 0))] = {0, 18};
  entries[static_cast<std::size_t>(reports::ndx_entry_number(2, 13, 33, 0, 1, 1, 0))] = {18, 1};
  ASSERT_TRUE(platform::write_file_atomic(platform::join_path(dir, "PLANETS.TXT"), txt));
  ASSERT_TRUE(platform::write_file_atomic(platform::join_path(dir, "PLANETS.NDX"),
                                          reports::encode_ndx(2, 13, 33, 0, entries)));
  EntrySet want;
  want["PLANETS"] = {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
  // No SUMMARY files are written, yet this entry must still be listed as missing instead of being
  // passed over.
  want["SUMMARY"] = {{1, 1, 0}};
  const CoverageResult r = check_coverage(want, dir);
  // ASSERT stops the test on a wrong count, because the checks below index the list up to 3.
  ASSERT_EQ(r.entries.size(), 4u);
  EXPECT_EQ(r.entries[0].name, "Sun in Aries");
  EXPECT_EQ(r.entries[0].state, EntryState::kText);
  EXPECT_EQ(r.entries[1].name, "Sun in Taurus");
  EXPECT_EQ(r.entries[1].state, EntryState::kEmpty);
  EXPECT_EQ(r.entries[2].name, "Sun in Gemini");
  EXPECT_EQ(r.entries[2].state, EntryState::kMissing);
  EXPECT_EQ(r.entries[3].name, "Fire dominant = Houses 1 5 9 dominant");
  EXPECT_EQ(r.entries[3].state, EntryState::kMissing);
  // An unwritten entry and an absent library give the same state; this flag is what tells them
  // apart. at() also fails the test if a requested library has no flag.
  EXPECT_TRUE(r.library_found.at("PLANETS"));
  EXPECT_FALSE(r.library_found.at("SUMMARY"));
  EXPECT_TRUE(testing::recorded_messages().messages.empty());
}

SourceFolder library_folder(const char* name, const char* text) {
  SourceFolder f;
  f.name = name;
  f.entries = parse_source_text(std::string(name) + ".txt", text);
  return f;
}

TEST(SourceEntries, HeadingsInARowShareOneText) {
  auto entries = parse_source_text("x.txt",
                                   "// comment\n"
                                   "[Saturn in Capricorn]\n"
                                   "\n"
                                   "// between\n"
                                   "[Saturn in Aquarius]\n"
                                   "At home.\n"
                                   "\n"
                                   "[Sun in Leo]\n"
                                   "Warm.\n");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].headings,
            (std::vector<std::string>{"Saturn in Capricorn", "Saturn in Aquarius"}));
  EXPECT_EQ(entries[0].heading_line, 2);
  ASSERT_EQ(entries[0].lines.size(), 1u);
  EXPECT_EQ(entries[0].lines[0].number, 6);
  SourceFolder folder;
  folder.name = "PLANETS";
  EXPECT_EQ(entry_label(folder, entries[0]), "PLANETS: Saturn in Capricorn = Saturn in Aquarius");
}

TEST(SourceEntries, PlainText) {
  // A removed code or person word leaves one blank so that its neighbours do not run together:
  // "Born $R $P," yields four blanks before the comma, two typed and two from the codes. In the
  // library line, where table is false, $5 stays as it is; in the table line a dollar sign has to
  // be doubled.
  struct Case {
    const char* line;
    bool table;
    PersonWords words;
    const char* expected;
  };
  const Case cases[] = {
      {"**Bold** and *soft* ==head==", false, PersonWords::kDrop, "Bold and soft head"},
      {"# A headline", false, PersonWords::kDrop, "A headline"},
      {"{She} loves {his2} ways", false, PersonWords::kName, "{He} loves {his2} ways"},
      {"{He} loves", false, PersonWords::kDrop, "  loves"},
      {"5\\*3 \\{x\\} a\\ b\\sc", false, PersonWords::kDrop, "5*3 {x} a b c"},
      {"{columns 40: 10 20}Sun|Aries", true, PersonWords::kDrop, " Sun Aries"},
      {"Born $R $P, $^7 $$5 $A|North|South|", true, PersonWords::kDrop,
       "Born    ,   $5   North South "},
      {"costs $5 in a library", false, PersonWords::kDrop, "costs $5 in a library"},
      {"joined\\", false, PersonWords::kDrop, "joined"},
  };
  for (const Case& c : cases) EXPECT_EQ(plain_text(c.line, c.table, c.words), c.expected) << c.line;
}

TEST(RepeatedSentences, FoldsCasePersonWordsAndSharedTexts) {
  std::vector<SourceFolder> folders;
  folders.push_back(library_folder("PLANETS",
                                   "[Sun in Aries]\n"
                                   "{He} acts   first. Then {he} thinks!\n"
                                   "A line that runs\n"
                                   "on. Unique one.\n"
                                   "\n"
                                   "[Mars in Aries]\n"
                                   "[Mars in Leo]\n"
                                   "She acts first.\n"
                                   "Once. Once.\n"
                                   "[Moon in Leo]\n"
                                   "*A line* that runs on.\n"));
  folders.push_back(library_folder("HOUSES", "[Sun in house 1]\n{He} ACTS  FIRST?\n"));
  const auto found = find_repeated_sentences(folders, {}, 1);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].normalized, "he acts first");
  // The wording shown is that of the first place: person word and end mark are kept, the run of
  // blanks becomes one.
  EXPECT_EQ(found[0].text, "{He} acts first.");
  ASSERT_EQ(found[0].places.size(), 3u);  // the shared Mars text once; "Once." is in one entry
  EXPECT_EQ(found[0].places[0].entry, "PLANETS: Sun in Aries");
  EXPECT_EQ(found[0].places[0].line, 2);
  EXPECT_EQ(found[0].places[1].entry, "PLANETS: Mars in Aries = Mars in Leo");
  EXPECT_EQ(found[0].places[2].entry, "HOUSES: Sun in house 1");
  EXPECT_EQ(found[1].normalized, "a line that runs on");
  // A sentence that spans lines is placed where it starts.
  EXPECT_EQ(found[1].places[0].line, 3);
  // Accepted and short sentences are left alone.
  EXPECT_EQ(find_repeated_sentences(folders, {"he acts first"}, 1).size(), 1u);
  // The two repeats have 3 and 5 words, so a minimum of 6 leaves neither.
  EXPECT_TRUE(find_repeated_sentences(folders, {}, 6).empty());
}

TEST(Spelling, WordsOfALine) {
  // Tokens with digits, 29th and 15°, are left out. An apostrophe or hyphen inside a word stays,
  // quotes around it go, and the accented letter does not split its word.
  EXPECT_EQ(words_of("The semi-sextile's 29th degree, 'quoted' -- naïve 15°"),
            (std::vector<std::string>{"The", "semi-sextile's", "degree", "quoted", "naïve"}));
}

TEST(Spelling, AcceptedWords) {
  // Case, a plural s or es and a possessive ending are looked past, so base forms are enough in
  // the list. Part of a listed word is not: sextile does not pass because of semi-sextile.
  const std::set<std::string> list = {"decanate", "quincunx", "semi-sextile"};
  for (const char* w : {"Decanate", "decanates", "quincunxes", "Quincunx's", "semi-sextiles"})
    EXPECT_TRUE(accepted_word(w, list)) << w;
  for (const char* w : {"decanat", "quincunxy", "sextile"})
    EXPECT_FALSE(accepted_word(w, list)) << w;
}

TEST(Spelling, SourceWordsSkipHeadingsCommentsAndCodes) {
  SourceFolder table;
  table.name = "NATAL";
  table.table = true;
  table.entries = parse_source_text("t.txt",
                                    "// a commment with a typo\n"
                                    "[24 body in sign]\n"
                                    "@words she|her\n"
                                    "$1 in $4 {he} $B|drect|retro|\n");
  const auto words = source_words({table});
  std::vector<std::string> seen;
  for (const auto& w : words) seen.push_back(w.word);
  EXPECT_EQ(seen, (std::vector<std::string>{"in", "drect", "retro"}));
  EXPECT_EQ(words[0].line, 4);
}

TEST(Spelling, HunspellFindsTheUnknownWords) {
  if (!platform::file_exists(VELMO_HUNSPELL) ||
      !platform::file_exists(std::string(VELMO_HUNSPELL_DICTIONARY) + ".dic"))
    GTEST_SKIP() << "hunspell is not installed; the test text_spelling says so";
  SourceFolder lib = library_folder("PLANETS",
                                    "[Sun in Aries]\n"
                                    "The colour of a quincunx and a brigth\n"
                                    "semi-sextile, well-known.\n");
  std::string error;
  // No result means hunspell could not do the check, an empty list that it knew the words. The
  // result is therefore tested before it is dereferenced.
  auto found = find_misspellings({lib}, {"quincunx", "semi-sextile"}, VELMO_HUNSPELL,
                                 VELMO_HUNSPELL_DICTIONARY, &error);
  ASSERT_TRUE(found) << error;
  ASSERT_EQ(found->size(), 2u);
  EXPECT_EQ((*found)[0].word, "colour");  // the dictionary is American English
  EXPECT_EQ((*found)[1].word, "brigth");
  EXPECT_EQ((*found)[1].line, 2);
  // A program that cannot be started must not look like a text without mistakes.
  EXPECT_FALSE(
      find_misspellings({lib}, {}, "/nonexistent/hunspell", VELMO_HUNSPELL_DICTIONARY, &error));
}

}  // namespace
}  // namespace velmo::text_checks
