// The names of library entries, person words and table keys.
#include "app/reports/entry_names.h"

#include <gtest/gtest.h>

#include <set>

#include "app/reports/text_library.h"

namespace velmo::reports {
namespace {

// Index bases differ by library: house 4 in HOUSES is 4, but house 7 in COMPAHSE is 6. Cusps
// follow the 18 bodies in ASPECTS, so cusp 7 is 24 and cusp 10 is 27. ASPECTS gives one entry for
// either order of two bodies, while COMPTASP keeps the order, since the bodies belong to different
// persons: Venus trine Mars is (5,4,2), Mars trine Venus (4,5,2).
TEST(EntryNames, ExamplesResolveToTheReportsIndices) {
  struct Case {
    const char* library;
    const char* name;
    EntryIndex want;
  } cases[] = {
      {"PLANETS", "Sun in Aries", {0, 1, 0}},
      {"PLANETS", "  sun   IN aries ", {0, 1, 0}},
      {"PLANETS", "Asc in Leo", {4, 0, 0}},
      {"PLANETS", "Mars retrograde", {12, 5, 0}},
      {"PLANETS", "Pisces decanate 3", {11, 32, 0}},
      {"HOUSES", "Moon in house 4", {4, 2, 0}},
      {"HOUSES", "Part of Fortune in house 12", {12, 15, 0}},
      {"SIGHOUSE", "Leo on cusp 5", {4, 5, 0}},
      {"ASPECTS", "Sun trine Moon", {2, 1, 2}},
      {"ASPECTS", "Moon trine Sun", {2, 1, 2}},
      {"ASPECTS", "Venus square Pluto", {10, 4, 4}},
      {"ASPECTS", "Mars opposition cusp 7", {24, 5, 3}},
      {"ASPECTS", "Sun Conjunct Tenth House Cusp", {27, 1, 0}},
      {"SUMMARY", "Fire dominant", {1, 1, 0}},
      {"SUMMARY", "Houses 1 5 9 dominant", {1, 1, 0}},
      {"SUMMARY", "Houses 3/7/11 dominant", {1, 2, 0}},
      {"SUMMARY", "Below the horizon dominant", {4, 4, 0}},
      {"SUMMARY", "Above the horizon dominant", {4, 4, 0}},
      {"SUMMARY", "Squares dominant", {0, 4, 0}},
      {"SUMMARY", "Oriental planet Pluto", {5, 10, 0}},
      {"SUMMARY", "No oriental planet", {5, 0, 0}},
      {"COMPAHSE", "Sun in house 7", {6, 1, 0}},
      {"COMPTASP", "Venus trine Mars", {5, 4, 2}},
      {"COMPTASP", "Mars trine Venus", {4, 5, 2}},
      {"COMPASUM", "Fire with Water", {0, 4, 0}},
      {"COMPASUM", "Eastern with Below the horizon", {8, 3, 0}},
      {"COMPASUM", "Houses 4 8 12 with Houses 1 5 9", {15, 1, 0}},
      {"COMPASUM", "Polarity alike", {7, 1, 0}},
      {"TRANSHSE", "Transiting Saturn", {12, 7, 0}},
      {"TRANSHSE", "Saturn in house 10", {9, 7, 0}},
      {"TRANSASP", "Saturn square Sun", {1, 7, 4}},
  };
  for (const Case& c : cases) {
    auto got = find_entry(c.library, c.name);
    // Must stop the test on failure, because the next line dereferences the result.
    ASSERT_TRUE(got) << c.library << " " << c.name;
    EXPECT_EQ(*got, c.want) << c.library << " " << c.name;
  }
}

// Besides misspellings and numbers out of range, this covers well-formed names that have no entry:
// a body with itself, the Ascendant or MC with its own cusp, the two nodes in opposition, and a
// cusp named before the body. Septile is refused here although the GLOBAL table has a key for it.
TEST(EntryNames, RefusedNames) {
  struct Case {
    const char* library;
    const char* name;
  } cases[] = {
      {"PLANETS", "Sun in Aires"},
      {"HOUSES", "Ascendant in house 1"},
      {"HOUSES", "Medium Coeli in house 10"},
      {"HOUSES", "Sun in house 13"},
      {"ASPECTS", "North Node opposition South Node"},
      {"ASPECTS", "Ascendant conjunct cusp 1"},
      {"ASPECTS", "MC conjunct cusp 10"},
      {"ASPECTS", "cusp 1 trine Sun"},
      {"ASPECTS", "Sun conjunct Sun"},
      {"ASPECTS", "Sun septile Moon"},
      {"SUMMARY", "Oriental planet Sun"},
      {"NOSUCH", "Sun in Aries"},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(find_entry(c.library, c.name)) << c.library << " " << c.name;
}

// Every canonical name leads back to its own entry, lies inside the library's dimensions, and
// no two entries share a canonical name.
TEST(EntryNames, CanonicalNamesRoundTrip) {
  // Looping over the shapes means that a library added to the list is checked without a change
  // here.
  for (const LibraryShape& shape : library_shapes()) {
    std::set<std::string> seen;
    auto entries = named_entries(shape.name);
    EXPECT_FALSE(entries.empty()) << shape.name;
    for (const NamedEntry& e : entries) {
      // Names are normalized before they are compared, so two that differ only in ways the lookup
      // ignores count as duplicates. The insertion reports false for a name already seen.
      EXPECT_TRUE(seen.insert(normalize_entry_name(e.name)).second) << shape.name << " " << e.name;
      auto back = find_entry(shape.name, e.name);
      ASSERT_TRUE(back) << e.name;
      EXPECT_EQ(*back, e.index) << shape.name << " " << e.name;
      // The reverse direction: the index has to give back the very same spelling, not another name
      // accepted for that entry.
      EXPECT_EQ(entry_name(shape.name, e.index), e.name);
      EXPECT_GE(ndx_entry_number(shape.dimensions, shape.dim1, shape.dim2, shape.dim3,
                                 e.index.minor, e.index.major, e.index.third),
                0)
          << shape.name << " " << e.name;
    }
  }
  // One entry can carry several meanings; both of these names resolve to (1,1,0) in the first
  // test.
  EXPECT_EQ(entry_meanings("SUMMARY", {1, 1, 0}),
            (std::vector<std::string>{"Fire dominant", "Houses 1 5 9 dominant"}));
  // 216 entries for 18 bodies in 12 signs, 18 for the bodies retrograde and 36 for three decanates
  // in each sign, 270 in all.
  EXPECT_EQ(named_entries("PLANETS").size(), 18u * 12 + 18 + 36);
}

// The male and female forms share a word number, so "he" and "she" are both 0. Capitalized
// pronouns have numbers of their own, five higher in the cases here: "he" 0 and "He" 5, "his" 1
// and "His" 6. A final 2 selects person 2.
TEST(EntryNames, PersonWords) {
  struct Case {
    const char* name;
    int person, word;
  } cases[] = {{"he", 1, 0},       {"she", 1, 0}, {"his", 1, 1},   {"him", 1, 2}, {"himself", 1, 3},
               {"herself", 1, 3},  {"man", 1, 4}, {"He", 1, 5},    {"She", 1, 5}, {"His", 1, 6},
               {"brother", 1, 15}, {"he2", 2, 0}, {"wife2", 2, 12}};
  for (const Case& c : cases) {
    auto w = find_person_word(c.name, nullptr);
    ASSERT_TRUE(w) << c.name;
    EXPECT_EQ(w->person, c.person) << c.name;
    EXPECT_EQ(w->word, c.word) << c.name;
  }
  std::string why;
  // "her" could stand for either "his" (1) or "him" (2), so it is refused, and the reason has to
  // offer the unambiguous spelling, with the 2 kept for person 2.
  EXPECT_FALSE(find_person_word("her", &why));
  EXPECT_NE(why.find("{his}"), std::string::npos);
  EXPECT_FALSE(find_person_word("Her2", &why));
  EXPECT_NE(why.find("{his2}"), std::string::npos);
  EXPECT_FALSE(find_person_word("HE", nullptr)) << "names are case-sensitive";
  EXPECT_FALSE(find_person_word("it", nullptr));
  // The word number and the sex together pick the text: word 1 is "her" for a female and "his" for
  // a male.
  EXPECT_STREQ(default_person_word(1, true), "her");
  EXPECT_STREQ(default_person_word(1, false), "his");
}

// Purposes are looked up per table, ignoring case and repeated blanks. Two purposes may share a
// key: in GLOBAL both "aspect Septile" and "sign abbreviation Aries" are 126, which is why that
// key lists two purposes below.
TEST(EntryNames, TableKeys) {
  EXPECT_EQ(find_table_key("NATAL", "body in sign"), 24);
  EXPECT_EQ(find_table_key("NATAL", "Body  In Sign"), 24);
  EXPECT_EQ(find_table_key("GLOBAL", "sign Leo"), 49);
  EXPECT_EQ(find_table_key("GLOBAL", "person words male"), 9);
  EXPECT_EQ(find_table_key("GLOBAL", "aspect Septile"), 126);
  EXPECT_EQ(find_table_key("GLOBAL", "sign abbreviation Aries"), 126);
  EXPECT_EQ(find_table_key("TRANSITR", "house 12 without text"), 171);
  EXPECT_EQ(find_table_key("SUMMARY", "house kinds"), 8);
  EXPECT_FALSE(find_table_key("COSUMMR", "oriental planet"));
  EXPECT_FALSE(find_table_key("NATAL", "planet in sign"));
  EXPECT_EQ(table_key_purposes("GLOBAL", 126).size(), 2u);
  EXPECT_TRUE(table_key_purposes("NATAL", 7).empty());
  EXPECT_TRUE(table_listed("COMPAT"));
  EXPECT_FALSE(table_listed("FIXTURE"));
}

}  // namespace
}  // namespace velmo::reports
