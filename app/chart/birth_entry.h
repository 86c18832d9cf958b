// The birth data entry dialogs' rules over a BIRTH_REC, without the widgets: the opening (today's
// date for an empty record, the 12-hour display), the numeric fields with their ranges in the
// order they are checked on OK, the conversion back to the stored 24-hour time, and the test that
// a typed text fits the records' Windows-1252 fields.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/chart/birth_rec.h"
#include "app/chart/field_range.h"
#include "app/chart/rectification.h"

namespace velmo::chart {

// The numeric fields of the birth and transit event dialogs, in the order OK checks them.
enum BirthField : int {
  kFieldMonth = 0,
  kFieldDay,
  kFieldYear,
  kFieldHour,
  kFieldMinute,
  kFieldLongitudeDegrees,
  kFieldLongitudeMinutes,
  kFieldLatitudeDegrees,
  kFieldLatitudeMinutes,
  kFieldOffsetHours,
  kFieldOffsetMinutes,
};
inline constexpr int kBirthFieldCount = 11;
const FieldRange& birth_field_range(int field);

// What the dialog shows of a record's date and time.
struct BirthEntryValues {
  std::array<long, kBirthFieldCount> fields{};
  bool pm = false;
};

// The shown form of a record: month, day and year from `today` when month and day are both 0;
// the hour in 12-hour form (stored 0 shows 12 AM, 12 shows 12 PM, above 12 shows hour - 12 PM).
// A record already marked PM with hour 0 shows 12 AM.
BirthEntryValues birth_entry_values(const BIRTH_REC& rec, const DATES& today);

// The first field outside its range (the shared range message shown for it), or -1 when every
// field is in range.
int check_birth_fields(const BirthEntryValues& values);

// The fields into the record with the time in 24-hour form: PM and an hour other than 12 adds
// 12, AM and 12 gives 0, anything else (15 with AM) is kept as typed; pm_flag from the AM/PM
// choice. The fields must have passed check_birth_fields.
void apply_birth_fields(const BirthEntryValues& values, BIRTH_REC& rec);

// The first character of a UTF-8 text that Windows-1252 cannot hold (as UTF-8), or nullopt.
std::optional<std::string> first_non_ansi_character(std::string_view utf8);
// "The name contains "X", which the birth records cannot hold." style refusal for a field.
std::string non_ansi_message(std::string_view field, std::string_view character);

// Today's local date.
DATES today();

}  // namespace velmo::chart
