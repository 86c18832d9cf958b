// The rectification record's conversions and the RECT_DATA dialog's rules.
#include "app/chart/rectification.h"

#include "app/chart/field_range.h"

namespace velmo::chart {
namespace {

// Converts a rectification record between its stored form and the 12-hour form of the dialog, and
// holds the dialog's working state. Opening converts the record and fills four separate number
// fields; list choices go straight into the record, while typed numbers wait for OK or Copy. Those
// two check the fields, move them into the record and convert it to the stored form. Copy and
// paste pass that stored form through one buffer shared by all dialogs.
constexpr const char* kMethods[kRectMethodCount] = {"Solar Chart Method", "Flat Chart Method",
                                                    "Sunrise Birth-Time", "Trial & Error",
                                                    "Use Known Angle"};

constexpr const char* kAngles[kKnownAngleCount] = {
    "1st House/Asc.",   "2nd House",       "3rd House", "4th House/IC", "5th House",
    "6th House",        "7th House/Desc.", "8th House", "9th House",    "10th House/MC",
    "11th House",       "12th House",      "Ascendant", "Descendant",   "Medium Coeli/Midheaven",
    "Imum Coeli/Nadir"};

std::int16_t i16(long v) {
  return static_cast<std::int16_t>(v);
}

}  // namespace

const char* rect_method_name(int method) {
  return method >= 0 && method < kRectMethodCount ? kMethods[method] : "";
}

const char* known_angle_list_name(int position) {
  return position >= 0 && position < kKnownAngleCount ? kAngles[position] : "";
}

int angle_list_position(const RECT_REC& rect) {
  return rect.angle_index >= 1 && rect.angle_index <= kKnownAngleCount ? rect.angle_index - 1 : -1;
}

std::int16_t angle_index_of_position(int position) {
  return position >= 0 && position < kKnownAngleCount ? i16(position + 1) : 0;
}

// Hour 0 becomes 12 AM, 12 stays 12 PM and 13 becomes 1 PM.
ShownHour shown_hour(int hour24) {
  ShownHour s;
  if (hour24 > 12) {
    s = {hour24 - 12, true};
  } else if (hour24 == 12) {
    s = {12, true};
  } else {
    s = {hour24, false};
  }
  if (s.hour == 0) s.hour = 12;
  return s;
}

// Reverses shown_hour and expects an hour of 1..12. It must not be applied twice: 1 PM gives 13,
// and a second pass would give 25.
int stored_hour(int hour, bool pm) {
  if (pm && hour != 12) return hour + 12;
  if (!pm && hour == 12) return 0;
  return hour;
}

void rect_to_display(RECT_REC& rect, const TIM& person_time24) {
  // Hour 0 is treated as unset, so the minute is replaced along with it, even if it was nonzero.
  if (rect.time.hour == 0) {
    rect.time.hour = person_time24.hour;
    rect.time.minute = person_time24.minute;
  }
  const ShownHour s = shown_hour(rect.time.hour);
  rect.time.hour = i16(s.hour);
  rect.pm_flag = s.pm ? 1 : 0;
}

void rect_to_stored(RECT_REC& rect) {
  // Sign 3 at 15 degrees 30 minutes gives 5400 + 900 + 30 = 6330. With sign, degrees and minutes
  // in range the largest result is 21599, which fits 16 bits.
  rect.angle_longitude = i16(rect.angle_sign * 1800 + rect.angle_degrees * 60 + rect.angle_minutes);
  rect.time.hour = i16(stored_hour(rect.time.hour, rect.pm_flag != 0));
  // This follows the hour conversion so that noon overrides whatever time was entered.
  if (rect.method == kSolarChart || rect.method == kFlatChart) {
    rect.time.hour = 12;
    rect.time.minute = 0;
    rect.pm_flag = 1;
  }
}

std::array<std::uint8_t, kRectRecSize>& rect_copy_buffer() {
  static std::array<std::uint8_t, kRectRecSize> buffer{};
  return buffer;
}

RectDialog::RectDialog(const RECT_REC& rect, const TIM& person_time24) : rec_(rect) {
  // The conversion must come first, because show_fields copies the hour as it stands in the
  // record.
  rect_to_display(rec_, person_time24);
  show_fields();
}

void RectDialog::show_fields() {
  hour_ = rec_.time.hour;
  minute_ = rec_.time.minute;
  angle_degrees_ = rec_.angle_degrees;
  angle_minutes_ = rec_.angle_minutes;
}

int RectDialog::method_selection() const {
  return rec_.method >= 0 && rec_.method < kRectMethodCount ? rec_.method : -1;
}

int RectDialog::sign_selection() const {
  return rec_.angle_sign >= 0 && rec_.angle_sign < 12 ? rec_.angle_sign : -1;
}

void RectDialog::set_time_known(bool known) {
  rec_.time_known = known ? 1 : 0;
}

void RectDialog::choose_method(int method) {
  // A list without a selection falls back to method 0, the solar chart, and therefore also sets
  // noon below.
  rec_.method = i16(method >= 0 && method < kRectMethodCount ? method : 0);
  if (rec_.method == kSolarChart || rec_.method == kFlatChart) {
    rec_.time.hour = 12;
    rec_.time.minute = 0;
    rec_.pm_flag = 1;
    // The typed fields must change too, or the next transfer would put the old time back into the
    // record.
    hour_ = 12;
    minute_ = 0;
  }
}

void RectDialog::choose_pm(bool pm) {
  rec_.pm_flag = pm ? 1 : 0;
}

void RectDialog::choose_angle(int position) {
  rec_.angle_index = angle_index_of_position(position);
}

void RectDialog::choose_sign(int sign) {
  rec_.angle_sign = i16(sign >= 0 && sign < 12 ? sign : 0);
}

bool RectDialog::transfer_fields() {
  // All four checks come before the first write, so a failure leaves the record untouched; the
  // chain stops at the first failure, so one message appears.
  if (!check_range(hour_, kRectHourRange) || !check_range(minute_, kMinuteRange) ||
      !check_range(angle_degrees_, kAngleDegreeRange) || !check_range(angle_minutes_, kMinuteRange))
    return false;
  rec_.time.hour = i16(hour_);
  rec_.time.minute = i16(minute_);
  rec_.angle_degrees = i16(angle_degrees_);
  rec_.angle_minutes = i16(angle_minutes_);
  return true;
}

bool RectDialog::ok() {
  if (!transfer_fields()) return false;
  // The record now holds the 24-hour form while hour_ keeps the shown hour. Pressing OK after Copy
  // still works, because transfer_fields first restores the 12-hour value.
  rect_to_stored(rec_);
  return true;
}

bool RectDialog::copy() {
  if (!ok()) return false;
  // ok() has already converted the record, so the buffer receives the stored form that paste
  // expects.
  rect_copy_buffer() = encode_rect_rec(rec_);
  return true;
}

void RectDialog::paste() {
  RECT_REC pasted;
  if (!decode_rect_rec(rect_copy_buffer(), pasted)) return;
  // The buffer holds the stored form: show it in 12-hour form, with the lists and the check box
  // following the pasted record. A pasted midnight stays 12 AM (it is not an unset time here).
  const ShownHour s = shown_hour(pasted.time.hour);
  // This converts directly instead of calling rect_to_display, which would replace hour 0 with the
  // person's birth time.
  pasted.time.hour = i16(s.hour);
  pasted.pm_flag = s.pm ? 1 : 0;
  rec_ = pasted;
  // Without this refresh the old typed numbers would overwrite the pasted ones on the next OK.
  show_fields();
}

}  // namespace velmo::chart
