// The birth and location databases, their pick lists, the database menus, the Utilities
// commands and the shipped location database.
#include <gtest/gtest.h>

#include "app/db/birth_db.h"
#include "app/db/db_folder.h"
#include "app/db/db_menus.h"
#include "app/db/db_utilities.h"
#include "app/db/location_db.h"
#include "app/db/location_lists.h"
#include "app/db/pick_list.h"
#include "app/db/pick_list_build.h"
#include "app/db/tests/db_test_support.h"
#include "app/db/time_zones.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::db {
namespace {

using testing::file_bytes;
using testing::shown;

// Runs the birth and location databases, their pick lists, the menu layer and the utility commands
// against real files in a scratch folder, then checks return codes, fields and file bytes. Records
// come from two small builders, go in through a database or a menu command, and are read back by
// key or from a pick-list block. Much of it turns on the fetched state and current key, which
// adding and getting set, which removing resets, and which decide what Replace acts on and whether
// Delete is offered. Pick lists are separate files, so a test makes them before it reads them.
chart::BIRTH_REC person(const std::string& name, int hour = 10) {
  chart::BIRTH_REC b = cleared_birth_rec();
  b.name = name;
  b.country = "USA";
  b.state = "Virginia";
  b.location = "Yorktown";
  b.latitude = DEG_MIN{37, 14, 'N'};
  b.longitude = DEG_MIN{76, 30, 'W'};
  b.zone_index = 2;
  b.zone_hours = 5;
  b.birth_date = DATES{10, 19, 1981};
  b.birth_time = TIM{static_cast<std::int16_t>(hour), 0, 0};
  return b;
}

// Longitude and zone are the same for each place, so the latitude is the field that tells two
// similar records apart. The zone hours are not set by hand: apply_gmt_offset fills them from
// zone_index, and zone 2 gives 5 hours.
LOCATION_REC place(const std::string& country, const std::string& state,
                   const std::string& location, int lat = 40) {
  LOCATION_REC p;
  p.country = country;
  p.state = state;
  p.location = location;
  p.latitude = DEG_MIN{static_cast<std::int16_t>(lat), 0, 'N'};
  p.longitude = DEG_MIN{74, 0, 'W'};
  p.zone_index = 2;
  apply_gmt_offset(p);
  return p;
}

// The tests share no files: SetUp asks for a fresh directory before each one, and the databases
// open there unless a test names another folder.
class DbTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = velmo::testing::fresh_directory("db"); }
  std::string dir_;
  platform::NullProgress progress_;
};

TEST_F(DbTest, BirthGetAddReplaceDeleteAndTheFetchedState) {
  BIRTH_DB db(dir_);
  ASSERT_EQ(db.open(), 0);
  chart::RECT_REC unknown;
  unknown.time_known = 0;
  unknown.method = 2;
  ASSERT_EQ(db.add(person("Grace Hopper"), &unknown), 0);
  EXPECT_EQ(db.fetched_state(), 2);
  EXPECT_EQ(db.current_key(), "Grace Hopper");
  // Cleared so that the 2 expected after get must come from get itself and is not left over from
  // add.
  db.set_fetched_state(0);
  chart::BIRTH_REC got = cleared_birth_rec();
  chart::RECT_REC rect;
  // The key is matched without regard to case, while the record comes back with the spelling it
  // was stored under.
  ASSERT_EQ(db.get("grace hopper", got, &rect), 0);
  EXPECT_EQ(db.fetched_state(), 2);
  EXPECT_EQ(got.name, "Grace Hopper");
  EXPECT_EQ(got.location, "Yorktown");
  EXPECT_EQ(got.birth_date.year, 1981);
  EXPECT_EQ(rect.time_known, 0);
  EXPECT_EQ(rect.method, 2);
  // Replace under a new name: the old key is the one last fetched.
  got.name = "Grace B. Hopper";
  got.birth_time.hour = 11;
  // The null pointer means no rectification data, so the time_known 0 and method 2 stored with the
  // first version must not survive the replace.
  ASSERT_EQ(db.replace(got, nullptr), 0);
  EXPECT_EQ(db.current_key(), "Grace B. Hopper");
  chart::BIRTH_REC again;
  EXPECT_EQ(db.get("Grace Hopper", again, &rect), -1);
  ASSERT_EQ(db.get("Grace B. Hopper", again, &rect), 0);
  EXPECT_EQ(again.birth_time.hour, 11);
  EXPECT_EQ(rect.time_known, 1) << "stored without rectification data now";
  ASSERT_EQ(db.remove("Grace B. Hopper"), 0);
  EXPECT_EQ(db.fetched_state(), 0);
  // The database is empty by now, and an empty name is answered as not found.
  EXPECT_EQ(db.get("", again, &rect), -1);
}

// Replace needs an old key from an earlier add or get. Without one it reports the shown name and
// adds the record, and the call still returns 0, so a caller learns of the fallback only from the
// message.
TEST_F(DbTest, BirthReplaceWithNothingFetchedUsesTheShownName) {
  BIRTH_DB db(dir_);
  ASSERT_EQ(db.open(), 0);
  ASSERT_EQ(db.replace(person("Ada Lovelace"), nullptr), 0);
  EXPECT_TRUE(shown("\"Ada Lovelace\" : OLD KEY NOT FOUND TO REPLACE ERROR, ADDING!!"));
  chart::BIRTH_REC got;
  ASSERT_EQ(db.get("Ada Lovelace", got, nullptr), 0);
}

// A location is keyed by country, state and place together. The cases cover trimming, case, keys
// that begin one another and a key that is too long.
TEST_F(DbTest, LocationKeysAndTheFetchedState) {
  LOCATION_DB db(dir_);
  ASSERT_EQ(db.open(), 0);
  LOCATION_REC p = place("USA  ", "New York ", "New York  ");
  // add takes the record by reference and trims it in place, so a caller's own record can change.
  ASSERT_EQ(db.add(p), 0);
  EXPECT_EQ(p.country, "USA") << "trailing blanks go from the record itself";
  EXPECT_EQ(db.fetched_state(), 1);
  // The key joins the three parts with a byte of value 1. In the literal the hex escape ends at
  // the N because N is no hex digit; a part starting with a digit or with A to F would be
  // swallowed into the escape.
  EXPECT_EQ(db.current_key(), std::string("USA\x01New York\x01New York"));
  LOCATION_REC q = place("USA", "New York", "New York Mills", 43);
  ASSERT_EQ(db.add(q), 0);
  LOCATION_REC got;
  // One key begins the other here, and the latitudes 40 and 43 show which record was found.
  ASSERT_EQ(db.get("usa", "new york", "new york", got), 0);
  EXPECT_EQ(got.latitude.degrees, 40) << "the equal key, not New York Mills";
  // An empty place is a key of its own and does not match the first place in the state.
  EXPECT_EQ(db.get("USA", "New York", "", got), -1);
  EXPECT_EQ(db.remove("USA", "New York", "New York Mills"), 0);
  EXPECT_EQ(db.fetched_state(), 0);
  // A key longer than the location database takes is refused with a message.
  LOCATION_REC too_long = place(std::string(30, 'c'), std::string(30, 's'), std::string(41, 'l'));
  // The parts have 30 + 30 + 41 = 101 characters, or 103 with the two separators.
  EXPECT_EQ(db.add(too_long), -1);
  EXPECT_TRUE(shown("KEY TOO LONG ERROR!!"));
}

TEST_F(DbTest, PickListBlockOfTwoNames) {
  PICK_LIST list(kBirthPickCapacity);
  list.add("AB");
  list.add("ABCD");
  // The block starts with two little-endian 16-bit numbers, the count 2 and the width 6. The width
  // is the longest name, 4, plus one blank and a zero byte. Each name is padded with blanks to 5
  // characters and closed by the zero, so the block takes 4 + 2 * 6 = 16 bytes.
  const std::vector<std::uint8_t> expected = {2,   0, 6,   0,   'A', 'B', ' ', ' ',
                                              ' ', 0, 'A', 'B', 'C', 'D', ' ', 0};
  EXPECT_EQ(list.encode(), expected);
  const std::string path = dir_ + "/T.LST";
  testing::write_bytes(path, expected);
  std::vector<std::string> items;
  // The second argument is the byte offset of the block in the file. The padding blanks are taken
  // off again on reading.
  ASSERT_EQ(read_pick_block(path, 0, items), 1);
  EXPECT_EQ(items, (std::vector<std::string>{"AB", "ABCD"}));
}

TEST_F(DbTest, AFullPickListWarnsForEveryNameLeftOut) {
  PICK_LIST list(kBirthPickCapacity);
  // Of the 502 names offered, 500 fit, and the two refused ones give one warning box each.
  for (int i = 0; i < 502; ++i) list.add("name " + std::to_string(i));
  EXPECT_EQ(list.count(), 500);
  const auto b = testing::boxes();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].caption, "WARNING!!");
  EXPECT_EQ(b[0].text, "Maximum Size of List Reached, No More Can Be Added!");
}

TEST_F(DbTest, BirthPickListHoldsEveryNameAndAnEmptyDatabaseLeavesTheFile) {
  const std::string lst = dir_ + "/NBIRTHBS.LST";
  // A hand-made block with one name, \"ol\", at width 3. It stands for an older list, so any
  // rewriting of the file would show.
  testing::write_bytes(lst, {1, 0, 3, 0, 'o', 'l', 0});
  BIRTH_DB db(dir_);
  // The database was not opened by the test: the call opens it, finds no names, returns 1 all the
  // same and closes it again.
  ASSERT_EQ(make_birth_pick_list(db, progress_), 1);
  EXPECT_EQ(file_bytes(lst), (std::vector<std::uint8_t>{1, 0, 3, 0, 'o', 'l', 0}));
  EXPECT_FALSE(db.is_open()) << "opened for the list, closed again";
  ASSERT_EQ(db.open(), 0);
  // Added out of order, so the sorted result below has to come from the index and not from the
  // order of adding.
  for (const char* n : {"Zed", "Amy Pond", "Rory"}) ASSERT_EQ(db.add(person(n), nullptr), 0);
  BirthDbMenu menu(db);
  chart::BIRTH_REC shown_person = person("Amy Pond");
  chart::RECT_REC rect = no_rectification();
  LOCATION_REC place_fields;
  const MenuOutcome out = menu.run(kBirthMakePopup, shown_person, rect, place_fields, progress_);
  EXPECT_TRUE(db.is_open()) << "the dialog's database stays open";
  EXPECT_TRUE(out.refill_names);
  EXPECT_EQ(out.names, (std::vector<std::string>{"Amy Pond", "Rory", "Zed"}));
  const auto b = file_bytes(lst);
  EXPECT_EQ(testing::le16(b, 0), 3);
  // The longest name, \"Amy Pond\", has 8 characters; with the blank and the zero byte the width
  // is 10.
  EXPECT_EQ(testing::le16(b, 2), 10);
}

// Builds a small location database: countries that begin one another, states, a country
// without states' names.
void fill_places(LOCATION_DB& db) {
  // Dayton goes in before Akron, so a list that followed the order of adding would be wrong. New
  // York is both a state and a place in it, and also begins New York Mills.
  for (const LOCATION_REC& p :
       {place("Guinea", "Conakry", "Conakry"), place("Guinea-Bissau", "Bissau", "Bissau"),
        place("Guinea-Bissau", "Gabu", "Gabu"), place("USA", "New York", "Albany"),
        place("USA", "New York", "New York"), place("USA", "New York", "New York Mills"),
        place("USA", "Ohio", "Dayton"), place("USA", "Ohio", "Akron"),
        place("Monaco", "", "Monaco")}) {
    // The elements of the braced list are const, while add needs a record it may trim.
    LOCATION_REC copy = p;
    // A failed ASSERT in this helper returns from the helper only; the test that called it goes
    // on.
    ASSERT_EQ(db.add(copy), 0) << p.location;
  }
}

TEST_F(DbTest, LocationPickListsFindEachCountrysStatesAndEachStatesPlaces) {
  {
    LOCATION_DB db(dir_);
    ASSERT_EQ(db.open(), 0);
    fill_places(db);
    platform::CancelAfter never(1 << 30);
    ASSERT_EQ(make_location_pick_lists(db, never), 1);
    EXPECT_EQ(never.last_message, "...LOCATIONS POPUPS COMPLETED...");
    // This closes a database that was open before the call, while the birth popup command leaves
    // its database open. The lists are therefore read through a second object.
    EXPECT_FALSE(db.is_open());
  }
  LOCATION_DB db(dir_);
  ASSERT_EQ(db.open(true), 0);
  std::vector<std::string> items;
  ASSERT_EQ(read_pick_block(db.pick_list_path(), 0, items), 1);
  EXPECT_EQ(items, (std::vector<std::string>{"Guinea", "Guinea-Bissau", "Monaco", "USA"}));
  // block_lookup turns a country into the byte offset of its block of states, and read_pick_block
  // reads there. A negative offset skips the read and gives an empty vector, so a missing block
  // shows up as a failed comparison.
  const auto states = [&](const std::string& country) {
    const std::int32_t at = db.block_lookup(country, nullptr, "1:");
    std::vector<std::string> out;
    if (at >= 0) {
      EXPECT_EQ(read_pick_block(db.pick_list_path(), at, out), 1);
    }
    return out;
  };
  // The state goes in as a pointer, so an empty state name, as for Monaco, differs from the null
  // that asks for a country's states.
  const auto places = [&](const std::string& country, const std::string& state) {
    const std::int32_t at = db.block_lookup(country, &state, "2:");
    std::vector<std::string> out;
    if (at >= 0) {
      EXPECT_EQ(read_pick_block(db.pick_list_path(), at, out), 1);
    }
    return out;
  };
  // Guinea also begins Guinea-Bissau. Conakry alone shows that the scan for one country stops
  // before the next.
  EXPECT_EQ(states("Guinea"), (std::vector<std::string>{"Conakry"}));
  EXPECT_EQ(states("Guinea-Bissau"), (std::vector<std::string>{"Bissau", "Gabu"}));
  EXPECT_EQ(states("usa"), (std::vector<std::string>{"New York", "Ohio"}));
  // A country without state names still has a block, holding one empty name. That is not the same
  // as having no block.
  EXPECT_EQ(states("Monaco"), (std::vector<std::string>{""}));
  EXPECT_EQ(places("USA", "New York"),
            (std::vector<std::string>{"Albany", "New York", "New York Mills"}));
  EXPECT_EQ(places("USA", "Ohio"), (std::vector<std::string>{"Akron", "Dayton"}));
  EXPECT_EQ(places("Monaco", ""), (std::vector<std::string>{"Monaco"}));
  // The dialog's lists: a country without a block leaves the state list as it was.
  std::vector<std::string> list = {"kept"};
  EXPECT_EQ(fill_states(db, "USA", list), ListFill::kFilled);
  EXPECT_EQ(list, (std::vector<std::string>{"New York", "Ohio"}));
  EXPECT_EQ(fill_locations(db, "Guinea-Bissau", "Gabu", list), ListFill::kFilled);
  EXPECT_EQ(list, (std::vector<std::string>{"Gabu"}));
  testing::clear_boxes();
  // The list still holds Gabu from the call before, so a caller has to look at the result and not
  // at the list to know whether it was filled.
  EXPECT_EQ(fill_states(db, "France", list), ListFill::kNoBlock);
  EXPECT_EQ(list, (std::vector<std::string>{"Gabu"}));
  EXPECT_EQ(fill_countries(db, list), ListFill::kFilled);
  EXPECT_EQ(list.size(), 4u);
  EXPECT_EQ(db.block_lookup("France", nullptr, "1:"), -1);
  EXPECT_TRUE(testing::boxes().empty()) << "a missing block is silent";
  EXPECT_EQ(db.current_key(), "") << "lookups leave the current key alone";
}

TEST_F(DbTest, LocationMenuEnablingAndActions) {
  LOCATION_DB db(dir_);
  ASSERT_EQ(db.open(), 0);
  fill_places(db);
  // The adds in fill_places leave the state set, which would offer Delete before anything is
  // fetched.
  db.set_fetched_state(0);
  LocationDbMenu menu(db);
  // With the place part empty the key is incomplete, so Get is off, while Clear needs no key.
  LOCATION_REC shown_place = place("USA", "Ohio", "");
  EXPECT_FALSE(menu.enabled(kLocationGet, shown_place));
  EXPECT_FALSE(menu.enabled(kLocationDelete, shown_place));
  EXPECT_TRUE(menu.enabled(kLocationClear, shown_place));
  shown_place.location = "Akron";
  // Set to a zone other than the stored 2, so that the check after Get proves the field was
  // overwritten.
  shown_place.zone_index = 0;
  EXPECT_TRUE(menu.enabled(kLocationGet, shown_place));
  MenuOutcome out = menu.run(kLocationGet, shown_place);
  ASSERT_EQ(out.status, 0);
  EXPECT_TRUE(out.refresh_fields);
  EXPECT_EQ(shown_place.zone_index, 2);
  EXPECT_EQ(shown_place.zone_hours, 5) << "recomputed from the zone";
  // The same place is now deletable because Get set the fetched state.
  EXPECT_TRUE(menu.enabled(kLocationDelete, shown_place));
  // Paste before any Copy clears the place.
  out = menu.run(kLocationPaste, shown_place);
  EXPECT_TRUE(out.refresh_lists);
  EXPECT_EQ(shown_place.location, "");
  EXPECT_EQ(shown_place.zone_hours, 3) << "zone 0, Eastern Atlantic";
  shown_place = place("USA", "Ohio", "Akron");
  menu.run(kLocationCopy, shown_place);
  // Emptied between Copy and Paste, so the Akron seen afterwards can only come from the copied
  // place.
  menu.run(kLocationClear, shown_place);
  EXPECT_EQ(shown_place.country, "");
  menu.run(kLocationPaste, shown_place);
  EXPECT_EQ(shown_place.location, "Akron");
  // With this zone the offset is the user's own entry. Hours -5 and minutes 45 are stored as
  // typed, and Replace reports the offset fields as editable.
  shown_place.zone_index = kZoneOther;
  shown_place.zone_hours = -5;
  shown_place.zone_minutes = 45;
  out = menu.run(kLocationReplace, shown_place);
  EXPECT_EQ(out.status, 0);
  EXPECT_TRUE(out.offset_editable);
  // Get brings the typed minutes back instead of an offset worked out from a listed zone.
  ASSERT_EQ(menu.run(kLocationGet, shown_place).status, 0);
  EXPECT_EQ(shown_place.zone_minutes, 45);
  out = menu.run(kLocationDelete, shown_place);
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(shown_place.location, "") << "Delete clears the place";
  EXPECT_EQ(db.fetched_state(), 0);
}

TEST_F(DbTest, BirthMenuEnablingAndActions) {
  BIRTH_DB db(dir_);
  ASSERT_EQ(db.open(), 0);
  BirthDbMenu menu(db);
  chart::BIRTH_REC p = cleared_birth_rec();
  chart::RECT_REC rect = no_rectification();
  // The place is held apart from the person: Add copies these fields into the person before
  // storing, and Get copies them out again.
  LOCATION_REC fields = place("USA", "Ohio", "Dayton");
  EXPECT_FALSE(menu.enabled(kBirthAdd, p));
  p.name = "Orville Wright  ";
  EXPECT_TRUE(menu.enabled(kBirthAdd, p));
  // A name is enough for Add, but Delete waits until a record has been added or fetched.
  EXPECT_FALSE(menu.enabled(kBirthDelete, p));
  p.name = "Orville Wright";
  ASSERT_EQ(menu.run(kBirthAdd, p, rect, fields, progress_).status, 0);
  EXPECT_EQ(p.location, "Dayton") << "the place fields go into the person";
  EXPECT_TRUE(menu.enabled(kBirthDelete, p));
  chart::BIRTH_REC shown_p = cleared_birth_rec();
  // The trailing blanks must not keep Get from finding the stored name.
  shown_p.name = "Orville Wright   ";
  LOCATION_REC shown_fields;
  MenuOutcome out = menu.run(kBirthGet, shown_p, rect, shown_fields, progress_);
  ASSERT_EQ(out.status, 0);
  EXPECT_TRUE(out.show_record);
  EXPECT_EQ(shown_fields.location, "Dayton");
  EXPECT_EQ(rect.time_known, 1);
  // Paste before any Copy gives the zero person.
  chart::BIRTH_REC pasted = person("x");
  menu.run(kBirthPaste, pasted, rect, shown_fields, progress_);
  // Comparing the encoded bytes checks the stored fields in one step.
  EXPECT_EQ(chart::encode_birth_rec(pasted), chart::encode_birth_rec(cleared_birth_rec()));
  // An empty copy buffer pastes time_known 0, whereas Clear below sets it to 1, the value for no
  // rectification. The two commands do not leave the same state.
  EXPECT_EQ(rect.time_known, 0);
  menu.run(kBirthCopy, shown_p, rect, shown_fields, progress_);
  menu.run(kBirthClear, shown_p, rect, shown_fields, progress_);
  EXPECT_EQ(shown_p.name, "");
  EXPECT_EQ(rect.time_known, 1);
  menu.run(kBirthPaste, shown_p, rect, shown_fields, progress_);
  EXPECT_EQ(shown_p.name, "Orville Wright");
  ASSERT_EQ(menu.run(kBirthDelete, shown_p, rect, shown_fields, progress_).status, 0);
  EXPECT_FALSE(menu.enabled(kBirthDelete, shown_p));
  EXPECT_STREQ(birth_menu_text(kBirthGet), "&Get A Birth From Database.");
  EXPECT_STREQ(location_menu_text(kLocationDelete), "&Delete A Location From Database.");
}

TEST_F(DbTest, UtilityCommandsReindexMakePopupsAndMerge) {
  {
    // The inner block ends both database objects before their files are changed from outside.
    BIRTH_DB b(dir_);
    ASSERT_EQ(b.open(), 0);
    for (const char* n : {"Ann", "Bea", "Cy"}) ASSERT_EQ(b.add(person(n), nullptr), 0);
    LOCATION_DB l(dir_);
    ASSERT_EQ(l.open(), 0);
    fill_places(l);
  }
  std::remove((dir_ + "/NBIRTHBS.NDX").c_str());
  // One index is missing and the other is 100 bytes of junk. Re-indexing has to manage from the
  // data files in both cases.
  testing::write_bytes(dir_ + "/NLOCATIN.NDX", std::vector<std::uint8_t>(100, 0xEE));
  // Returns no file name. The re-index and popup commands succeed with it, so they do not depend
  // on a choice.
  const FileChooser none = [](const char*, const char*) { return std::optional<std::string>{}; };
  platform::CancelAfter progress(1 << 30);
  ASSERT_EQ(run_utility_command(kReindexAll, dir_, none, progress), 0);
  // The last message names the birth database, so the command for both ends with that one.
  EXPECT_EQ(progress.last_message, "...RE-INDEXING BIRTH DATABASE...");
  ASSERT_EQ(run_utility_command(kPopupAll, dir_, none, progress), 0);
  std::vector<std::string> names;
  ASSERT_EQ(read_pick_block(dir_ + "/NBIRTHBS.LST", 0, names), 1);
  EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Bea", "Cy"}));
  ASSERT_EQ(read_pick_block(dir_ + "/NLOCATIN.LST", 0, names), 1);
  EXPECT_EQ(names.size(), 4u);

  const std::string other = velmo::testing::fresh_directory("db-other");
  {
    BIRTH_DB b(other);
    ASSERT_EQ(b.open(), 0);
    // Bea is in both databases and Dot only in this one, so the merge meets a duplicate as well as
    // a new name and still returns 0.
    for (const char* n : {"Bea", "Dot"}) ASSERT_EQ(b.add(person(n), nullptr), 0);
  }
  std::string title;
  const FileChooser choose = [&](const char* t, const char*) -> std::optional<std::string> {
    title = t;
    return other + "/NBIRTHBS.DAT";
  };
  ASSERT_EQ(run_utility_command(kMergeBirth, dir_, choose, progress), 0);
  EXPECT_EQ(title, "Birth Database File To Merge");
  EXPECT_EQ(progress.last_message, "...MERGING BIRTH DATABASE...");
  BIRTH_DB b(dir_);
  ASSERT_EQ(b.open(), 0);
  chart::BIRTH_REC got;
  EXPECT_EQ(b.get("Dot", got, nullptr), 0);
  // An unknown command number is refused with -1.
  EXPECT_EQ(run_utility_command(999, dir_, none, progress), -1);
}

TEST_F(DbTest, TheShippedLocationDatabaseIsCopiedOnceIntoAnEmptyFolder) {
  const std::string main = velmo::testing::fresh_directory("main");
  {
    LOCATION_DB db(main);
    ASSERT_EQ(db.open(), 0);
    fill_places(db);
    // The pick lists are built here because the installation copies four files: data, index, pick
    // list and pick index.
    ASSERT_EQ(make_location_pick_lists(db, progress_), 1);
  }
  const std::string user = velmo::testing::temp_home() + "/data/velmo-db";
  EXPECT_EQ(install_location_database(user, main), InstallResult::kInstalled);
  for (const char* f : {kLocationData, kLocationIndex, kLocationPickList, kLocationPickIndex})
    EXPECT_EQ(file_bytes(user + "/" + f), file_bytes(main + "/" + f)) << f;
  {
    LOCATION_DB db(user);
    ASSERT_EQ(db.open(), 0);
    // Toledo exists only in the user's copy. If the second installation copied again, the get
    // further down would fail.
    LOCATION_REC added = place("USA", "Ohio", "Toledo");
    ASSERT_EQ(db.add(added), 0) << "the user's copy takes new places";
  }
  EXPECT_EQ(install_location_database(user, main), InstallResult::kNothingToDo)
      << "the user's own file stays";
  LOCATION_DB db(user);
  ASSERT_EQ(db.open(), 0);
  LOCATION_REC got;
  EXPECT_EQ(db.get("USA", "Ohio", "Toledo", got), 0);
  // With the same folder as source and target there is nothing to copy.
  EXPECT_EQ(install_location_database(main, main), InstallResult::kNothingToDo);
  EXPECT_EQ(install_location_database(dir_ + "/x", dir_ + "/nothing"), InstallResult::kNotShipped);
}

}  // namespace
}  // namespace velmo::db
