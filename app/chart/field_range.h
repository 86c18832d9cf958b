// The range check of numeric entry fields that every data entry dialog shares, and the ranges of
// the birth, rectification and transit-data fields.
#pragma once

#include <string>

namespace velmo::chart {

struct FieldRange {
  int minimum;
  int maximum;
};

// Birth and transit event dialogs.
inline constexpr FieldRange kMonthRange{1, 12};
inline constexpr FieldRange kDayRange{1, 31};
inline constexpr FieldRange kYearRange{-4200, 2300};
inline constexpr FieldRange kBirthHourRange{0, 90};
inline constexpr FieldRange kMinuteRange{0, 59};
inline constexpr FieldRange kLatitudeRange{0, 90};
inline constexpr FieldRange kLongitudeRange{0, 180};
inline constexpr FieldRange kOffsetHourRange{-13, 13};
// Rectification dialog.
inline constexpr FieldRange kRectHourRange{1, 12};
inline constexpr FieldRange kAngleDegreeRange{0, 29};
// Transit data dialog.
inline constexpr FieldRange kTransitCountRange{1, 125};
inline constexpr FieldRange kSeparationMonthRange{0, 12};
inline constexpr FieldRange kSeparationDayRange{0, 31};

// "Out of Range! Entry Must be within %d and %d" for the range.
std::string out_of_range_text(const FieldRange& range);

// True when the value lies in the range; otherwise shows the range message titled "Error!" and
// returns false, and the dialog stays open.
bool check_range(long value, const FieldRange& range);

}  // namespace velmo::chart
