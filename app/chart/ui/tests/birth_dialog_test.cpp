// The birth data entry dialog on the offscreen platform: the 12-hour display and the stored
// 24-hour time, today's date for an empty record, the range message that keeps the dialog open,
// the record widths and the Windows-1252 refusal, the two database menus with their enabling
// rules, a place chosen from the location database with its proposed zone, and a damaged birth
// database that leaves the dialog usable.
#include "app/chart/ui/birth_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <fstream>

#include "app/chart/birth_entry.h"
#include "app/chart/ui/dialog_help.h"
#include "app/db/birth_db.h"
#include "app/db/db_menus.h"
#include "app/db/location_rec.h"
#include "app/shell/startup.h"
#include "app/shell/ui/tests/qt_test_app.h"
#include "platform/directories.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::chart::ui {
namespace {

using velmo::testing::recorded_messages;

// Gives each test a started program, an empty birth database and an empty message list, with
// helpers to find controls and read the last message.
class BirthDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::ui::test_app();
    shell::start_up();
    // Each test starts with no persons stored.
    for (const char* f : {"NBIRTHBS.DAT", "NBIRTHBS.NDX", "NBIRTHBS.LST"})
      std::remove(platform::join_path(platform::directories().db, f).c_str());
    // Messages from the start-up are dropped, so that a test can count those of its own dialog.
    recorded_messages().clear();
  }

  // A person born in a place the atlas does not hold, so that no zone warning interferes.
  static BIRTH_REC person(int hour, int pm_flag = 0) {
    // Every field is valid here, so a test that spoils one value knows which check must refuse it.
    BIRTH_REC r = db::cleared_birth_rec();
    r.name = "Ada Example";
    r.birth_date = {3, 14, 1970};
    r.birth_time = {static_cast<std::int16_t>(hour), 30, 0};
    r.pm_flag = static_cast<std::int16_t>(pm_flag);
    r.latitude = {51, 30, 'N'};
    r.longitude = {0, 7, 'W'};
    r.zone_index = 7;  // Greenwich Mean
    return r;
  }

  // Gives null for a name the dialog does not have; callers that use the result directly must pass
  // a name that exists.
  static QComboBox* combo(BirthDialog& d, const char* name) {
    return d.findChild<QComboBox*>(QLatin1String(name));
  }
  // Without a message the text is empty, so it can be printed in a failure report at any point.
  static QString last_message() {
    const auto& m = recorded_messages().messages;
    return m.empty() ? QString() : QString::fromStdString(m.back().text);
  }
};

// One round trip: the stored hour and flag, what the dialog must show, and the hour the record
// must hold after OK.
struct HourCase {
  int stored;
  int pm_flag;
  const char* shown;
  const char* ampm;
  int stored_after_ok;
};

TEST_F(BirthDialogTest, StoredHoursShowInTwelveHourFormAndComeBackUnchanged) {
  // The display follows the hour and not the flag: hour 0 with flag 1 is still 12 AM, and noon
  // with flag 0 is PM. Hour 13 with flag 1 must come back as 13, so twelve is not added a second
  // time.
  const HourCase cases[] = {
      {0, 0, "12", "AM", 0},   {0, 1, "12", "AM", 0}, {12, 0, "12", "PM", 12},
      {23, 0, "11", "PM", 23}, {9, 0, "9", "AM", 9},  {13, 1, "1", "PM", 13},
  };
  for (const HourCase& c : cases) {
    SCOPED_TRACE(c.stored);
    BirthDialog d(BirthDialog::Person::kFirst, person(c.stored, c.pm_flag), RECT_REC{});
    EXPECT_EQ(d.field(kFieldHour)->text(), c.shown);
    EXPECT_EQ(combo(d, "ampm")->currentText(), c.ampm);
    d.accept();
    // Calling accept() directly sets the result without an event loop. The record is read only
    // after this check, since a refused entry may leave it half filled.
    ASSERT_EQ(d.result(), QDialog::Accepted) << last_message().toStdString();
    EXPECT_EQ(d.record().birth_time.hour, c.stored_after_ok);
    EXPECT_EQ(d.record().birth_time.minute, 30);
  }
}

TEST_F(BirthDialogTest, TypedHoursAreStoredByTheAmPmRule) {
  // The hour as typed, the row of the AM/PM list (0 is AM, 1 is PM) and the hour expected in the
  // record. PM adds 12 except to 12 itself, so 3 becomes 15 and 12 stays 12; 12 AM becomes 0.
  struct Typed {
    const char* hour;
    int ampm;
    int stored;
  };
  // 15 with AM passes the 0..90 range and is kept as typed.
  for (const Typed t : {Typed{"15", 0, 15}, Typed{"12", 1, 12}, Typed{"12", 0, 0},
                        Typed{"11", 1, 23}, Typed{"3", 1, 15}}) {
    SCOPED_TRACE(t.hour);
    BirthDialog d(BirthDialog::Person::kFirst, person(10), RECT_REC{});
    d.field(kFieldHour)->setText(t.hour);
    combo(d, "ampm")->setCurrentIndex(t.ampm);
    d.accept();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.record().birth_time.hour, t.stored);
  }
}

TEST_F(BirthDialogTest, AnEmptyRecordOpensOnTodaysDate) {
  // A cleared record has no birth date to show, so the three date fields must match the current
  // day.
  const DATES now = today();
  BirthDialog d(BirthDialog::Person::kFirst, db::cleared_birth_rec(), RECT_REC{});
  EXPECT_EQ(d.field(kFieldMonth)->text().toInt(), now.month);
  EXPECT_EQ(d.field(kFieldDay)->text().toInt(), now.day);
  EXPECT_EQ(d.field(kFieldYear)->text().toInt(), now.year);
  EXPECT_EQ(d.windowTitle(), "Birth Information.");
}

TEST_F(BirthDialogTest, AFieldOutOfRangeKeepsTheDialogOpenWithTheRangeMessage) {
  struct Bad {
    int field;
    const char* text;
    const char* message;
  };
  // Each value lies one step outside a limit, so a limit moved by one would be noticed: 13 for a
  // month up to 12, -14 for an offset down to -13.
  const Bad cases[] = {
      {kFieldMonth, "13", "Out of Range! Entry Must be within 1 and 12"},
      {kFieldDay, "0", "Out of Range! Entry Must be within 1 and 31"},
      {kFieldYear, "2301", "Out of Range! Entry Must be within -4200 and 2300"},
      {kFieldHour, "91", "Out of Range! Entry Must be within 0 and 90"},
      {kFieldMinute, "60", "Out of Range! Entry Must be within 0 and 59"},
      {kFieldLongitudeDegrees, "181", "Out of Range! Entry Must be within 0 and 180"},
      {kFieldLatitudeDegrees, "91", "Out of Range! Entry Must be within 0 and 90"},
      {kFieldOffsetHours, "-14", "Out of Range! Entry Must be within -13 and 13"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.text);
    recorded_messages().clear();
    BirthDialog d(BirthDialog::Person::kFirst, person(10), RECT_REC{});
    // The dialog has to be shown, because a dialog never shown counts as hidden and the check
    // below would fail for the wrong reason.
    d.show();
    if (c.field == kFieldOffsetHours) {  // typed offsets belong to the zone "Other"
      combo(d, "zone")->setCurrentIndex(21);
      // Setting the index in code does not send activated, which Qt keeps for a user's choice, so
      // the test sends it itself.
      Q_EMIT combo(d, "zone")->activated(21);
    }
    d.field(c.field)->setText(c.text);
    d.accept();
    EXPECT_FALSE(d.isHidden());
    EXPECT_NE(d.result(), QDialog::Accepted);
    // Exactly one message: the dialog stops at the field at fault and does not go on to complain
    // about others.
    ASSERT_EQ(recorded_messages().messages.size(), 1u);
    EXPECT_EQ(recorded_messages().messages[0].caption, "Error!");
    EXPECT_EQ(last_message(), c.message);
    EXPECT_EQ(d.focusWidget(), d.field(c.field));
    // Mended, the same dialog confirms.
    d.field(c.field)->setText(QString::number(
        birth_entry_values(person(10), today()).fields[static_cast<std::size_t>(c.field)]));
    // With the old value back, the same dialog must accept, which shows that the refusal left
    // nothing behind that blocks a second try.
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
  }
}

TEST_F(BirthDialogTest, AnInvalidDateFocusesTheDayField) {
  BirthDialog d(BirthDialog::Person::kFirst, person(10), RECT_REC{});
  d.show();
  // Month 2 and day 30 are each inside their own ranges, 1 to 12 and 1 to 31. Only a check of the
  // date as a whole can refuse 30 February.
  d.field(kFieldMonth)->setText("2");
  d.field(kFieldDay)->setText("30");
  d.accept();
  EXPECT_NE(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.focusWidget(), d.field(kFieldDay));
  EXPECT_FALSE(recorded_messages().messages.empty());
}

TEST_F(BirthDialogTest, TextFieldsStopAtTheirRecordWidths) {
  BirthDialog d(BirthDialog::Person::kFirst, person(10), RECT_REC{});
  // The editable lists must limit their text themselves, so that an entry fits the record before
  // OK is pressed.
  const std::pair<const char*, int> widths[] = {
      {"name", 50}, {"country", 30}, {"state", 30}, {"location", 41}};
  for (const auto& [name, width] : widths) {
    SCOPED_TRACE(name);
    EXPECT_EQ(combo(d, name)->lineEdit()->maxLength(), width);
  }
  // The limit also holds for text set in code: of 60 letters the first 50 stay.
  combo(d, "name")->setEditText(QString(60, QLatin1Char('x')));
  EXPECT_EQ(combo(d, "name")->currentText().size(), 50);
}

TEST_F(BirthDialogTest, ANameWindows1252CannotHoldIsRefusedNamingTheCharacter) {
  BirthDialog d(BirthDialog::Person::kFirst, person(10), RECT_REC{});
  // The first name mixes a letter that Windows-1252 has with one it lacks, and the message must
  // quote the one it lacks.
  combo(d, "name")->setEditText(QString::fromUtf8("Zoë Wang 王"));
  d.accept();
  EXPECT_NE(d.result(), QDialog::Accepted);
  EXPECT_TRUE(last_message().contains(QString::fromUtf8("\"王\""))) << last_message().toStdString();
  // Western European letters are kept as Windows-1252 bytes.
  combo(d, "name")->setEditText(QString::fromUtf8("Zoë Müller"));
  d.accept();
  ASSERT_EQ(d.result(), QDialog::Accepted);
  // The bytes EB and FC are the two accented letters. A hex escape runs on over following hex
  // digits; here a space and an l end it, but a name with a letter from a to f at that place would
  // need a split string.
  EXPECT_EQ(d.record().name, "Zo\xEB M\xFCller");
}

TEST_F(BirthDialogTest, TheBirthMenuFollowsTheNameAndTheLastFetch) {
  {
    // The inner block destroys the dialog, and with it its database object, before the test opens
    // the same files below.
    BirthDialog d(BirthDialog::Person::kFirst, person(15), RECT_REC{});
    // The menu is built anew on every call, so the answer reflects the name and the database at
    // that moment. Items are found by the number in their data, not by their text.
    const auto enabled = [&](int item) {
      for (QAction* a : d.birth_menu()->actions())
        if (a->data().toInt() == item) return a->isEnabled();
      ADD_FAILURE() << "no item " << item;
      return false;
    };
    // Without a name there is nothing to look up or store, so the four record items are off, while
    // Clear needs no name.
    combo(d, "name")->setEditText(QString());
    for (int item : {db::kBirthGet, db::kBirthAdd, db::kBirthReplace, db::kBirthDelete})
      EXPECT_FALSE(enabled(item)) << item;
    EXPECT_TRUE(enabled(db::kBirthClear));
    combo(d, "name")->setEditText("Ada Example");
    for (int item : {db::kBirthGet, db::kBirthAdd, db::kBirthReplace}) EXPECT_TRUE(enabled(item));
    // A name alone is not enough for Delete, which also needs a current person in the database.
    EXPECT_FALSE(enabled(db::kBirthDelete));

    // Adding makes the shown person the database's current one; a failed Get does not.
    d.run_birth_item(db::kBirthAdd);
    EXPECT_TRUE(enabled(db::kBirthDelete));
    combo(d, "name")->setEditText("Nobody Stored");
    d.run_birth_item(db::kBirthGet);
    EXPECT_FALSE(enabled(db::kBirthDelete));
    combo(d, "name")->setEditText("Ada Example");
    d.run_birth_item(db::kBirthGet);
    EXPECT_TRUE(enabled(db::kBirthDelete));
    // The fetched time 15:30 appears as 3 PM, just as when the record was first shown.
    EXPECT_EQ(d.field(kFieldHour)->text(), "3");
    EXPECT_EQ(combo(d, "ampm")->currentText(), "PM");
  }

  // The stored person has the 24-hour time, whatever the dialog showed.
  db::BIRTH_DB birth(platform::directories().db);
  // Zero means success for both open() and get(). A failure ends the test here, before an unfilled
  // record is compared.
  ASSERT_EQ(birth.open(), 0);
  BIRTH_REC stored;
  ASSERT_EQ(birth.get("Ada Example", stored, nullptr), 0);
  EXPECT_EQ(stored.birth_time.hour, 15);
  birth.close();
}

TEST_F(BirthDialogTest, ChoosingALocationFillsThePlaceAndProposesTheZone) {
  BIRTH_REC r = person(10);
  // The date falls in summer time on purpose: the proposed offset below must then be 4, where a
  // winter date would give 5.
  r.birth_date = {7, 4, 1990};
  BirthDialog d(BirthDialog::Person::kFirst, r, RECT_REC{});
  const auto location_enabled = [&](int item) {
    for (QAction* a : d.location_menu()->actions())
      if (a->data().toInt() == item) return a->isEnabled();
    return false;
  };
  // The sample person has no place name, so there is nothing to get yet.
  EXPECT_FALSE(location_enabled(db::kLocationGet));
  QComboBox* country = combo(d, "country");
  ASSERT_GE(country->findText("USA"), 0);
  // The choices go from country to state to location, because each list is filled from the choice
  // before it. Setting the index alone does not send textActivated, so each step sends it by hand.
  country->setCurrentIndex(country->findText("USA"));
  Q_EMIT country->textActivated("USA");
  QComboBox* state = combo(d, "state");
  ASSERT_GE(state->findText("New York"), 0) << state->count();
  state->setCurrentIndex(state->findText("New York"));
  Q_EMIT state->textActivated("New York");
  QComboBox* location = combo(d, "location");
  ASSERT_GE(location->findText("New York"), 0);
  // The list completes what is typed.
  QCompleter* completer = location->lineEdit()->completer();
  completer->setCompletionPrefix("New Y");
  EXPECT_EQ(completer->currentCompletion(), "New York");
  location->setCurrentIndex(location->findText("New York"));
  Q_EMIT location->textActivated("New York");

  // The coordinates of the sample person, 51 north and 0 west, must be replaced by those of the
  // chosen city.
  EXPECT_EQ(d.field(kFieldLatitudeDegrees)->text(), "40");
  EXPECT_EQ(d.field(kFieldLongitudeDegrees)->text(), "74");
  EXPECT_EQ(combo(d, "east_west")->currentText(), "West");
  EXPECT_TRUE(d.zone_text().contains("America/New_York")) << d.zone_text().toStdString();
  // Summer time in New York: four hours to add to the local time.
  EXPECT_EQ(d.field(kFieldOffsetHours)->text(), "4");
  EXPECT_TRUE(location_enabled(db::kLocationGet));
  EXPECT_TRUE(location_enabled(db::kLocationDelete));

  // The user may still override the zone fields.
  combo(d, "zone")->setCurrentIndex(21);
  Q_EMIT combo(d, "zone")->activated(21);
  // The offset field must open for typing once the zone is Other, or the 5 entered below could not
  // come from a user.
  EXPECT_TRUE(d.field(kFieldOffsetHours)->isEnabled());
  d.field(kFieldOffsetHours)->setText("5");
  d.accept();
  ASSERT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.record().zone_hours, 5);
  EXPECT_EQ(d.record().location, "New York");
  // Changing the zone by hand must leave the chosen place and its coordinates in the record.
  EXPECT_EQ(d.record().latitude.degrees, 40);
}

TEST_F(BirthDialogTest, ADamagedBirthDatabaseIsReportedAndTheDialogStaysUsable) {
  const std::string db = platform::directories().db;
  // The stream is a temporary, so the file is flushed and closed at the end of the statement,
  // before the dialog tries to open it.
  std::ofstream(platform::join_path(db, "NBIRTHBS.NDX"), std::ios::binary) << "not an index at all";
  std::ofstream(platform::join_path(db, "NBIRTHBS.DAT"), std::ios::binary) << "garbage";
  BirthDialog d(BirthDialog::Person::kFirst, person(10), RECT_REC{});
  // The damage is reported while the dialog is being constructed, without any menu item having
  // been used.
  EXPECT_FALSE(recorded_messages().messages.empty());
  recorded_messages().clear();
  // Get on the unreadable database must not wipe the entered person; the name is checked after OK.
  d.run_birth_item(db::kBirthGet);
  d.accept();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.record().name, "Ada Example");
}

TEST_F(BirthDialogTest, TheTransitEventDialogHasNoPersonControls) {
  BirthDialog d(BirthDialog::Person::kEvent, person(10), RECT_REC{});
  EXPECT_EQ(d.windowTitle(), "Transits Information.");
  // An event has no sex and no entry in the birth database, but it does have a place, so the
  // location menu stays.
  EXPECT_EQ(d.findChild<QComboBox*>("sex"), nullptr);
  EXPECT_EQ(d.findChild<QPushButton*>("birth_db_menu"), nullptr);
  EXPECT_NE(d.findChild<QPushButton*>("location_db_menu"), nullptr);
  bool found = false;
  // QLabel returns its text with the ampersand of the shortcut key, so the comparison includes it.
  for (QLabel* l : d.findChildren<QLabel*>()) found |= l->text() == "&Event of Interest:";
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace velmo::chart::ui

namespace velmo::chart::ui {
namespace {

// Enter has two possible receivers here, the completion list and the dialog's own confirmation. It
// must pick the list entry and not also accept the dialog.
TEST_F(BirthDialogTest, EnterInTheCompletionPopupTakesTheNameAndKeepsTheDialogOpen) {
  BirthDialog d(BirthDialog::Person::kFirst, person(10), RECT_REC{});
  d.show();
  QComboBox* country = combo(d, "country");
  country->lineEdit()->setFocus();
  country->lineEdit()->clear();
  QTest::keyClicks(country->lineEdit(), "USA");
  QAbstractItemView* popup = country->lineEdit()->completer()->popup();
  // The popup may open with a delay, so the test waits up to two seconds before sending keys to
  // it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, 2000));
  QTest::keyClick(popup, Qt::Key_Down);
  QTest::keyClick(popup, Qt::Key_Return);
  // Lets the event loop run, so that an acceptance arriving late would still be caught by the
  // checks below.
  QTest::qWait(50);
  EXPECT_EQ(country->currentText(), "USA");
  EXPECT_FALSE(d.isHidden());
  EXPECT_NE(d.result(), QDialog::Accepted);
  // The state list follows the chosen country.
  EXPECT_GE(combo(d, "state")->findText("New York"), 0);
}

}  // namespace
}  // namespace velmo::chart::ui

namespace velmo::chart::ui {
namespace {

// Chooses New York in a dialog on a date and clock time, answering the question about a skipped
// clock time with the reading `pick` (0 the earlier Greenwich time, 1 the later).
int offset_hours_chosen(const DATES& date, int hour, int pick, bool* asked) {
  // The record starts without a place or zone, so the offset returned comes from the choice of New
  // York and not from the sample data.
  BIRTH_REC r = db::cleared_birth_rec();
  r.name = "Clock Change";
  r.birth_date = date;
  r.birth_time = {static_cast<std::int16_t>(hour), 30, 0};
  BirthDialog d(BirthDialog::Person::kFirst, r, RECT_REC{});
  *asked = false;
  // The timer must be set before the choices, because a question box runs its own event loop and
  // the loop below stands still until it is answered. The timer fires inside that wait and clicks
  // the button.
  QTimer::singleShot(100, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        *asked = true;
        const auto buttons = box->buttons();
        // A reading without a button is not clicked, so the index cannot run past the list.
        if (pick < buttons.size()) buttons[pick]->click();
      }
  });
  // Same order as in the dialog, since the states depend on the country and the locations on the
  // state.
  for (const auto& [name, text] : {std::pair{"country", "USA"}, std::pair{"state", "New York"},
                                   std::pair{"location", "New York"}}) {
    QComboBox* c = d.findChild<QComboBox*>(QLatin1String(name));
    c->setCurrentIndex(c->findText(text));
    Q_EMIT c->textActivated(text);
  }
  return d.field(kFieldOffsetHours)->text().toInt();
}

TEST_F(BirthDialogTest, ASkippedClockTimeLetsTheUserPickTheReading) {
  // 2:30 AM on 1 April 1990 did not exist in New York: the clocks went from 2:00 to 3:00.
  bool asked = false;
  // With 4 hours 2:30 is 6:30 Greenwich time, and with 5 hours it is 7:30. The two answers must
  // give different offsets out of this pair; which button gives which is not checked.
  const int first = offset_hours_chosen({4, 1, 1990}, 2, 0, &asked);
  EXPECT_TRUE(asked);
  const int second = offset_hours_chosen({4, 1, 1990}, 2, 1, &asked);
  EXPECT_TRUE(asked);
  EXPECT_NE(first, second);
  for (int h : {first, second}) EXPECT_TRUE(h == 4 || h == 5) << h;
  // An ordinary time is not asked about.
  EXPECT_EQ(offset_hours_chosen({1, 15, 1990}, 10, 0, &asked), 5);
  EXPECT_FALSE(asked);
}

}  // namespace
}  // namespace velmo::chart::ui

namespace velmo::chart::ui {
namespace {

// Checks both ways to help, the button and F1, for each kind of dialog: the handler must get the
// same context from both.
TEST_F(BirthDialogTest, HelpAndF1AskForTheDialogsOwnPage) {
  std::vector<int> asked;
  help_handler() = [&](int context) { asked.push_back(context); };
  for (const auto& [who, context] :
       {std::pair{BirthDialog::Person::kFirst, kHelpBirthInfo},
        std::pair{BirthDialog::Person::kSecond, kHelpCompatInfo},
        std::pair{BirthDialog::Person::kEvent, kHelpTransitInfo}}) {
    // The list is emptied for each dialog, so exactly two entries are expected, one from the click
    // and one from the key.
    asked.clear();
    BirthDialog d(who, person(10), RECT_REC{});
    d.show();
    for (QPushButton* b : d.findChildren<QPushButton*>())
      if (b->text() == "Help") b->click();
    QTest::keyClick(&d, Qt::Key_F1);
    EXPECT_EQ(asked, (std::vector<int>{context, context}));
    // Asking for help must neither accept nor close the dialog.
    EXPECT_TRUE(d.isVisible());
  }
  // The hook outlives the test, while its function refers to the local list, so it has to be taken
  // out before the list is gone.
  help_handler() = nullptr;
}

}  // namespace
}  // namespace velmo::chart::ui
