// The birth-date check run when the birth data of a person or of a transit event is confirmed:
// a date that does not exist is refused with a suggestion, and zone fields that look wrong draw
// a warning: by the war-time and daylight-saving rules of the USA and Canada, and by the
// time-zone database for a place it knows, in any country.
#pragma once

#include <string>
#include <string_view>

#include "app/chart/birth_rec.h"

namespace velmo::chart {

// The control a failed check gives focus to: the day field of the dialogs.
inline constexpr int kDayFieldControl = 108;

// Special codes of the time-keeping list.
inline constexpr int kStandardTime = 0;
inline constexpr int kWarTime = 1;

// "USA" or "Canada" with the ASCII letters compared without regard to case; no other spelling.
bool is_usa_or_canada(std::string_view country);
// 1918, 1919, 1943 and 1944 whole; 1942 from February 9; 1945 up to September 30.
bool in_war_time_window(const DATES& date);

// Key "sShortDate" of section "intl" of the settings; without it the short date of the user's
// locale ("dd/MM/yyyy" for en_GB), and "M/d/yy" in the C locale; at most 12 characters. Reports,
// wheels, messages and the command line write dates in this one pattern.
std::string short_date_pattern();
// A date in the pattern: "M" month, "MM" two-digit month, "d" day, "dd" two-digit day, any run
// of "y" the year with four digits; every other character is copied.
std::string format_pattern_date(std::string_view pattern, const DATES& date);
// The date proposed for an invalid one: day 28 in February, else the day before.
DATES suggested_date(const DATES& date);

// Runs the checks in order and shows at most one message: 0 when the dialog may close (a
// warning may have been shown), kDayFieldControl when the date is invalid.
int check_birth_date(const BIRTH_REC& rec, std::string_view pattern);
// The same with the time-zone database's view of the zone fields, when it has one for the
// record's place and date (nullptr when not): an empty text when the fields agree with it,
// else its warning, shown when the war-time and daylight-saving rules had nothing to say.
int check_birth_date(const BIRTH_REC& rec, std::string_view pattern,
                     const std::string* database_warning);
int check_birth_date(const BIRTH_REC& rec);

}  // namespace velmo::chart
