// The rectification record as the RECT_DATA dialog shows and stores it, the copy buffer, the
// field rules by method, the known angle's numbering, and the TRANS_DATA dialog's rules.
#include "app/chart/rectification.h"

#include <gtest/gtest.h>

#include "app/chart/chart_calc.h"
#include "app/chart/trans_data.h"
#include "platform/test_support/test_environment.h"

namespace velmo::chart {
namespace {

// Drives RectDialog and TransDataDialog through their setters and reads back the records they
// would store. RectDialog shows a 12-hour time with an AM/PM choice but stores a 24-hour one;
// typed numbers wait in the dialog until ok or copy checks and converts them, so a bad entry
// leaves the record alone. Copy and paste hand the encoded record from one dialog to another
// through a shared buffer. The remaining tests cover the numbering of the known angles and the way
// TransDataDialog fills gaps, keeps its planet range in order and applies its limits.
const TIM kBirthTime{9, 20, 0};

// Takes the hour in the stored 24-hour form, so 15 opens as 3 PM. An hour of 0 makes the dialog
// open on the birth time instead.
RECT_REC stored(int hour, int minute, int method = kTrialAndError) {
  RECT_REC r;
  r.time_known = 0;
  r.method = static_cast<std::int16_t>(method);
  r.time = {static_cast<std::int16_t>(hour), static_cast<std::int16_t>(minute), 0};
  return r;
}

// Twelve is the special case in both halves of the day: 12 PM stays 12 and 12 AM becomes 0, while
// other PM hours gain 12, so 3 PM is stored as 15.
struct HourCase {
  int shown;
  bool pm;
  int stored;
};

class RectHours : public ::testing::TestWithParam<HourCase> {};

// What the user enters is stored in 24-hour form and shown again as entered on reopening; 12 AM
// is stored as 0, which reopening takes for an unset time.
TEST_P(RectHours, StoreAndReopen) {
  const HourCase c = GetParam();
  RectDialog dialog(stored(0, 0), kBirthTime);
  dialog.set_hour(c.shown);
  // Differs from the 20 minutes of the birth time, so reopening shows which of the two times the
  // dialog used.
  dialog.set_minute(5);
  dialog.choose_pm(c.pm);
  ASSERT_TRUE(dialog.ok());
  EXPECT_EQ(dialog.record().time.hour, c.stored);
  EXPECT_EQ(dialog.record().pm_flag, c.pm ? 1 : 0);

  RectDialog reopened(dialog.record(), kBirthTime);
  if (c.stored == 0) {
    EXPECT_EQ(reopened.hour(), 9);  // the person's birth time, 9:20 AM
    EXPECT_EQ(reopened.minute(), 20);
    EXPECT_EQ(reopened.pm_selection(), 0);
  } else {
    EXPECT_EQ(reopened.hour(), c.shown);
    EXPECT_EQ(reopened.minute(), 5);
    EXPECT_EQ(reopened.pm_selection(), c.pm ? 1 : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Hours, RectHours,
                         ::testing::Values(HourCase{12, true, 12}, HourCase{3, true, 15},
                                           HourCase{12, false, 0}, HourCase{11, true, 23},
                                           HourCase{1, false, 1}, HourCase{11, false, 11}));

TEST(RectDialog, OpeningTakesAnUnsetHourFromTheBirthTimeAndShowsTwelveHours) {
  RectDialog afternoon(stored(0, 0), {17, 45, 0});
  EXPECT_EQ(afternoon.hour(), 5);
  EXPECT_EQ(afternoon.minute(), 45);
  EXPECT_EQ(afternoon.pm_selection(), 1);
  // A birth hour of 0 is a real midnight hour here and shows as 12 AM; it is only in the
  // rectification record that 0 counts as unset.
  RectDialog midnight_birth(stored(0, 0), {0, 30, 0});
  EXPECT_EQ(midnight_birth.hour(), 12);
  EXPECT_EQ(midnight_birth.pm_selection(), 0);
}

TEST(RectDialog, SolarAndFlatMethodsStoreNoon) {
  RectDialog dialog(stored(7, 45), kBirthTime);
  EXPECT_EQ(dialog.hour(), 7);
  EXPECT_EQ(dialog.pm_selection(), 0);
  // Choosing the method changes the shown time at once, before OK.
  dialog.choose_method(kFlatChart);
  EXPECT_EQ(dialog.hour(), 12);
  EXPECT_EQ(dialog.minute(), 0);
  EXPECT_EQ(dialog.pm_selection(), 1);
  // Even a time typed afterwards is replaced by 12:00 PM on OK.
  dialog.set_hour(8);
  dialog.choose_pm(false);
  ASSERT_TRUE(dialog.ok());
  EXPECT_EQ(dialog.record().time.hour, 12);
  EXPECT_EQ(dialog.record().time.minute, 0);
  EXPECT_EQ(dialog.record().pm_flag, 1);
}

TEST(RectDialog, KnownAngleLongitudeAndControlsByMethod) {
  RectDialog dialog(stored(10, 0), kBirthTime);
  EXPECT_TRUE(dialog.time_controls_enabled());
  EXPECT_FALSE(dialog.angle_controls_enabled());
  dialog.choose_method(kUseKnownAngle);
  EXPECT_TRUE(dialog.angle_controls_enabled());
  EXPECT_FALSE(dialog.time_controls_enabled());
  // Takes a position in the list, which counts from 0; the record stores the position plus one,
  // 13.
  dialog.choose_angle(12);  // "Ascendant"
  dialog.choose_sign(1);    // "TAU"
  dialog.set_angle_degrees(15);
  dialog.set_angle_minutes(30);
  ASSERT_TRUE(dialog.ok());
  // Sign 1 at 15 degrees 30 minutes: 1 * 1800 + 15 * 60 + 30 = 2730.
  EXPECT_EQ(dialog.record().angle_longitude, 2730);
  EXPECT_EQ(dialog.record().angle_index, 13);
  EXPECT_EQ(known_angle_number(dialog.record()), 13);
  dialog.choose_method(kSunriseBirthTime);
  EXPECT_TRUE(dialog.time_controls_enabled());
}

TEST(RectDialog, OutOfRangeFieldsKeepTheDialogOpenAndConvertNothing) {
  struct Field {
    // A pointer to the setter, so one loop can put a single bad value into different fields.
    void (RectDialog::*set)(long);
    long value;
    const char* text;
  };
  for (const Field& f :
       {Field{&RectDialog::set_hour, 13, "1 and 12"}, Field{&RectDialog::set_hour, 0, "1 and 12"},
        Field{&RectDialog::set_minute, 60, "0 and 59"},
        Field{&RectDialog::set_angle_degrees, 30, "0 and 29"},
        Field{&RectDialog::set_angle_minutes, -1, "0 and 59"}}) {
    // Cleared for each row, so that boxes[0] is the message this row raised.
    testing::recorded_messages().clear();
    RectDialog dialog(stored(15, 10), kBirthTime);
    const RECT_REC before = dialog.record();
    (dialog.*f.set)(f.value);
    EXPECT_FALSE(dialog.ok());
    EXPECT_FALSE(dialog.copy());
    // Compares the encoded bytes, which covers the stored fields together: the hour must still be
    // 15 and not the 3 shown on screen.
    EXPECT_EQ(encode_rect_rec(dialog.record()), encode_rect_rec(before));
    const auto& boxes = testing::recorded_messages().messages;
    // Asks for at least one box and not exactly one, because both ok and copy have been tried by
    // now.
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].caption, "Error!");
    EXPECT_EQ(boxes[0].text, std::string("Out of Range! Entry Must be within ") + f.text);
  }
}

TEST(RectDialog, CopyAndPasteShareOneBufferForTheRun) {
  // The buffer outlives the dialogs, so it is emptied before the test and again at its end to keep
  // other tests independent of it.
  rect_copy_buffer() = {};
  RectDialog first(stored(0, 0), kBirthTime);
  first.set_hour(3);
  first.set_minute(15);
  first.choose_pm(true);
  first.choose_method(kTrialAndError);
  ASSERT_TRUE(first.copy());
  // The buffer holds encoded bytes, not a RECT_REC, and has to be decoded before its fields can be
  // read.
  RECT_REC in_buffer;
  ASSERT_TRUE(decode_rect_rec(rect_copy_buffer(), in_buffer));
  EXPECT_EQ(in_buffer.time.hour, 15);  // the stored form
  EXPECT_EQ(in_buffer.method, kTrialAndError);

  // Opens with another hour, method and birth time than the first dialog, so the values seen after
  // the paste can only come from the buffer.
  RectDialog second(stored(8, 0, kSolarChart), {20, 0, 0});
  second.paste();
  // Shown as on opening: 3:15 PM, with the pasted method.
  EXPECT_EQ(second.hour(), 3);
  EXPECT_EQ(second.minute(), 15);
  EXPECT_EQ(second.pm_selection(), 1);
  EXPECT_EQ(second.method_selection(), kTrialAndError);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second.record().time.hour, 15);
  rect_copy_buffer() = {};
}

TEST(KnownAngleNumbering, ListPositionAndStoredValueAgree) {
  RECT_REC r;
  for (int position = 0; position < kKnownAngleCount; ++position) {
    // Positions count from 0 and stored numbers from 1, which leaves 0 free to mean that no angle
    // is selected.
    r.angle_index = angle_index_of_position(position);
    EXPECT_EQ(angle_list_position(r), position);
    EXPECT_EQ(known_angle_number(r), position + 1);
  }
  EXPECT_STREQ(known_angle_list_name(12), "Ascendant");
  EXPECT_STREQ(known_angle_list_name(15), "Imum Coeli/Nadir");
  // No selection, and any value a damaged record may hold, names no angle anywhere.
  for (int v : {0, -1, 17, 300}) {
    r.angle_index = static_cast<std::int16_t>(v);
    EXPECT_EQ(angle_list_position(r), -1) << v;
    EXPECT_EQ(known_angle_number(r), 0) << v;
  }
  EXPECT_EQ(angle_index_of_position(-1), 0);
  RectDialog dialog(stored(10, 0, kUseKnownAngle), kBirthTime);
  dialog.choose_angle(-1);
  // The choice of angle reaches the record at once, without ok.
  EXPECT_EQ(dialog.record().angle_index, 0);
  EXPECT_EQ(dialog.angle_selection(), -1);
}

TEST(TransDataDialog, OpeningFillsTheGaps) {
  TransDataDialog d(TRANS_DATA{});
  EXPECT_EQ(d.record().start_planet, 1);
  EXPECT_EQ(d.record().end_planet, 10);
  EXPECT_EQ(d.record().count, 1);
  EXPECT_EQ(d.record().months, 0);
  EXPECT_EQ(d.record().days, 1);
  TransDataDialog kept(TRANS_DATA{12, 3, 7, 1, 0, 0});
  EXPECT_EQ(kept.record().start_planet, 3);
  EXPECT_EQ(kept.record().end_planet, 7);
  // A days value of 0 is kept in this filled record, while the empty record above gets 1, so 0
  // days is not a gap by itself.
  EXPECT_EQ(kept.record().days, 0);
}

TEST(TransDataDialog, StartNotBelowEndMovesTheEndAndBeeps) {
  TransDataDialog d(TRANS_DATA{12, 1, 10, 1, 0, 0});
  // True means the range had to be adjusted, not that the choice was simply taken. The end must
  // lie above the start, so a start of 10 pushes the end from 10 to 11.
  EXPECT_TRUE(d.choose_start(10));       // Pluto while Pluto ends the range
  EXPECT_EQ(d.record().end_planet, 11);  // North Node
  EXPECT_FALSE(d.choose_end(14));
  // 3 lies below the start of 10, so the end goes to the first body after the start, 11, and not
  // to 3.
  EXPECT_TRUE(d.choose_end(3));
  EXPECT_EQ(d.record().end_planet, 11);
  // Nothing follows the East Point: the range becomes Vertex .. East Point.
  EXPECT_TRUE(d.choose_start(17));
  EXPECT_EQ(d.record().start_planet, 16);
  EXPECT_EQ(d.record().end_planet, 17);
}

TEST(TransDataDialog, RangesOnOk) {
  TransDataDialog d(TRANS_DATA{12, 1, 10, 1, 0, 0});
  d.set_count(126);
  EXPECT_FALSE(d.ok());
  ASSERT_EQ(testing::recorded_messages().messages.size(), 1u);
  EXPECT_EQ(testing::recorded_messages().messages[0].text,
            "Out of Range! Entry Must be within 1 and 125");
  // The refused 126 stays in the dialog; the record keeps the count it was opened with.
  EXPECT_EQ(d.record().count, 12);
  d.set_count(125);
  d.set_months(13);
  EXPECT_FALSE(d.ok());
  d.set_months(12);
  d.set_days(32);
  EXPECT_FALSE(d.ok());
  d.set_days(31);
  ASSERT_TRUE(d.ok());
  // 125 was entered before two refused OKs and is stored only now, together with the months and
  // days. The upper limits 125, 12 and 31 are themselves allowed.
  EXPECT_EQ(d.record().count, 125);
  EXPECT_EQ(d.record().months, 12);
  EXPECT_EQ(d.record().days, 31);
}

}  // namespace
}  // namespace velmo::chart
