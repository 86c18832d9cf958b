// The rectification record as the "RECT_DATA" dialog ("Rectification Data") shows and stores it:
// the numbering of the known angle, the conversions between the shown form (12-hour time with
// AM/PM) and the stored form (24-hour time and the angle's longitude), the copy buffer shared by
// every rectification dialog of a run, and the dialog's field rules by method.
//
// Known angle numbering: the record stores the engine's angle number (1..12 the cusps of houses
// 1..12, 13 Ascendant, 14 Descendant, 15 Medium Coeli, 16 Immum Coeli), which is the position in
// the angle list plus one. 0 (what a list without a selection writes) and every other value name
// no angle: the dialog selects nothing, the report names no angle and the chart calculation does
// not solve the birth time.
#pragma once

#include <array>
#include <cstdint>

#include "app/chart/birth_rec.h"

namespace velmo::chart {

// Methods of the list "Solar Chart Method" .. "Use Known Angle".
enum RectMethod : int {
  kSolarChart = 0,
  kFlatChart = 1,
  kSunriseBirthTime = 2,
  kTrialAndError = 3,
  kUseKnownAngle = 4,
};
inline constexpr int kRectMethodCount = 5;
inline constexpr int kKnownAngleCount = 16;

// "Solar Chart Method" .. "Use Known Angle"; "" outside the list.
const char* rect_method_name(int method);
// "1st House/Asc." .. "Imum Coeli/Nadir" by list position 0..15; "" outside the list.
const char* known_angle_list_name(int position);

// The list position of the record's known angle, or -1 when it names none.
int angle_list_position(const RECT_REC& rect);
// The stored value for a list position (position + 1); 0 for no selection.
std::int16_t angle_index_of_position(int position);

// A stored 24-hour hour as the dialogs show it: 1..12 with PM for 12..23 (0 shows as 12 AM).
struct ShownHour {
  int hour = 12;
  bool pm = false;
};
ShownHour shown_hour(int hour24);
// The stored hour of a shown one: PM and an hour other than 12 adds 12; AM and 12 gives 0.
int stored_hour(int hour, bool pm);

// Opening steps: an hour of 0 takes the person's birth time (24-hour), then the hour is shown
// in 12-hour form with pm_flag set from it.
void rect_to_display(RECT_REC& rect, const TIM& person_time24);
// The conversion on OK (and Copy): the angle's longitude, the 24-hour time, and 12:00 PM for the
// solar and flat chart methods.
void rect_to_stored(RECT_REC& rect);

// The 24 bytes every rectification dialog of this run copies to and pastes from; zero at start.
std::array<std::uint8_t, kRectRecSize>& rect_copy_buffer();

// The dialog's working state over one record. Lists and the check box write into the record at
// once; the four number fields are written on OK (and Copy) after their range checks.
class RectDialog {
 public:
  // Opens on `rect` (stored form) for a person whose birth time is `person_time24`.
  RectDialog(const RECT_REC& rect, const TIM& person_time24);

  const RECT_REC& record() const { return rec_; }

  void set_time_known(bool known);
  // The method list; the solar and flat methods set the time to 12:00 PM.
  void choose_method(int method);
  void choose_pm(bool pm);
  // List positions; -1 for a list without a selection (writes 0).
  void choose_angle(int position);
  void choose_sign(int sign);

  // The number fields as typed.
  void set_hour(long hour) { hour_ = hour; }
  void set_minute(long minute) { minute_ = minute; }
  void set_angle_degrees(long degrees) { angle_degrees_ = degrees; }
  void set_angle_minutes(long minutes) { angle_minutes_ = minutes; }
  long hour() const { return hour_; }
  long minute() const { return minute_; }
  long angle_degrees() const { return angle_degrees_; }
  long angle_minutes() const { return angle_minutes_; }

  // What the controls show.
  bool time_known_checked() const { return rec_.time_known != 0; }
  int method_selection() const;
  int pm_selection() const { return rec_.pm_flag ? 1 : 0; }
  int angle_selection() const { return angle_list_position(rec_); }
  int sign_selection() const;
  // "Use Known Angle" enables the angle controls and disables the time controls; every other
  // method the reverse.
  bool angle_controls_enabled() const { return rec_.method == kUseKnownAngle; }
  bool time_controls_enabled() const { return !angle_controls_enabled(); }

  // Range checks (the shared message on the first failure), then the fields into the record and
  // the stored form; false leaves the dialog open and nothing converted.
  bool ok();
  // The same checks and conversion in place, then the record into the copy buffer; the dialog
  // stays open. False when a check failed.
  bool copy();
  // The copy buffer replaces the record, which is shown as on opening.
  void paste();

 private:
  bool transfer_fields();
  void show_fields();

  RECT_REC rec_;
  long hour_ = 12;
  long minute_ = 0;
  long angle_degrees_ = 0;
  long angle_minutes_ = 0;
};

}  // namespace velmo::chart
