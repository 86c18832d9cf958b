// Text the databases store: Windows-1252 only, no control characters, no names of blanks only;
// each refusal names the character, on the command line's JSON, in the databases and in a merge.
#include "app/db/stored_text.h"

#include <gtest/gtest.h>

#include "app/db/birth_db.h"
#include "app/db/birth_record.h"
#include "app/db/location_db.h"
#include "app/db/record_json.h"
#include "app/db/tests/db_test_support.h"
#include "platform/test_support/test_environment.h"

namespace velmo::db {
namespace {

TEST(StoredText, EachRefusalNamesTheCharacter) {
  struct Case {
    const char* utf8;
    const char* problem;  // a part of the message; empty: accepted
  } cases[] = {
      {"Zo\xC3\xAB M\xC3\xBCller", ""},                          // ë, ü: Windows-1252 holds them
      {"Fran\xC3\xA7ois \xE2\x82\xAC \xE2\x80\x94", ""},         // ç, €, em dash
      {"Zo\xC3\xAB \xE6\x9D\x8E", "\"\xE6\x9D\x8E\" (U+674E)"},  // 李
      {"\xF0\x9F\x99\x82", "U+1F642"},                           // an emoji
      {"Ann\nSmith", "control character U+000A"},
      {"Ann\tSmith", "control character U+0009"},
      {"Ann\x7F", "control character U+007F"},
      {"Ann\xC2\x85", "control character U+0085"},  // a C1 control in UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    const std::string p = utf8_text_problem(c.utf8);
    if (*c.problem == 0)
      EXPECT_EQ(p, "");
    else
      EXPECT_NE(p.find(c.problem), std::string::npos) << p;
  }
  EXPECT_NE(name_problem("   ").find("blanks only"), std::string::npos);
  EXPECT_EQ(name_problem("Ann "), "");
  EXPECT_NE(ansi_text_problem("a\rb").find("U+000D"), std::string::npos);
}

TEST(StoredText, TheDatabasesRefuseWhatTheyCouldNotGiveBack) {
  const std::string dir = velmo::testing::fresh_directory("stored-text");
  BIRTH_DB births(dir);
  ASSERT_EQ(births.open(), 0);
  chart::BIRTH_REC b = cleared_birth_rec();
  for (const char* name : {"   ", "Ann\nSmith", "Ann\tSmith"}) {
    SCOPED_TRACE(name);
    b.name = name;
    testing::clear_boxes();
    EXPECT_EQ(births.add(b, nullptr), -1);
    EXPECT_EQ(births.replace(b, nullptr), -1);
    ASSERT_FALSE(testing::boxes().empty());
    EXPECT_EQ(testing::boxes()[0].caption, "DATABASE ERROR!!");
  }
  b.name = "Ann";
  b.location = "Lyon\x01";
  EXPECT_EQ(births.add(b, nullptr), -1) << "the place's names too";
  LOCATION_DB places(dir);
  ASSERT_EQ(places.open(), 0);
  LOCATION_REC p;
  p.country = "France";
  p.location = "Ly\x0Bon";
  EXPECT_EQ(places.add(p), -1);
  // The command line's records: the character is named before anything is stored.
  chart::BIRTH_REC in = cleared_birth_rec();
  chart::RECT_REC rect{};
  std::string error;
  EXPECT_FALSE(
      birth_from_json(nlohmann::json{{"name", "Zo\xC3\xAB \xE7\x8E\x8B"}}, in, rect, error));
  EXPECT_NE(error.find("U+738B"), std::string::npos) << error;
}

TEST(StoredText, AMergeSkipsRecordsWithTextThatCannotBeStored) {
  const std::string from = velmo::testing::fresh_directory("stored-from");
  const std::string into = velmo::testing::fresh_directory("stored-into");
  {
    testing::KeyRecordDb db(from);
    ASSERT_EQ(db.open(), 0);
    for (const char* k : {"good", "tab\there", "   "})
      ASSERT_EQ(db.add(testing::key_record(k), k), 0);
  }
  testing::KeyRecordDb db(into);
  platform::NullProgress progress;
  const std::string file = from + "/TEST.DAT";
  ASSERT_EQ(
      db.merge(
          "...", "...", [&](const char*, const char*) { return std::optional(file); }, progress),
      0);
  ASSERT_EQ(db.open(), 0);
  EXPECT_EQ(db.get("good"), 0);
  testing::clear_boxes();
  EXPECT_EQ(db.get("tab\there"), -1);
}

}  // namespace
}  // namespace velmo::db
