/*
 * Moves birth data between a stored record and the numbers a dialog edits, and checks typed text
 * against the record's character set. A record is turned into entry values, the values are
 * range-checked in field order, and only then written back, since the write narrows them without
 * checks of its own. The field numbers index both the values and the range table, so the two must
 * keep the same order. Text is checked separately, by decoding UTF-8 and reporting the first
 * character that does not fit.
 */
#include "app/chart/birth_entry.h"

#include <ctime>

#include "platform/code_page.h"

namespace velmo::chart {

const FieldRange& birth_field_range(int field) {
  // Listed in BirthField order, with one minute range serving time, longitude, latitude and
  // offset. A field number outside the table makes at() throw.
  static const std::array<FieldRange, kBirthFieldCount> ranges{
      kMonthRange,  kDayRange,      kYearRange,   kBirthHourRange,  kMinuteRange, kLongitudeRange,
      kMinuteRange, kLatitudeRange, kMinuteRange, kOffsetHourRange, kMinuteRange};
  return ranges.at(static_cast<std::size_t>(field));
}

BirthEntryValues birth_entry_values(const BIRTH_REC& rec, const DATES& today) {
  BirthEntryValues v;
  DATES date = rec.birth_date;
  // Only month and day decide that the record is empty; its year is then replaced too.
  if (date.month == 0 && date.day == 0) date = today;
  v.fields[kFieldMonth] = date.month;
  v.fields[kFieldDay] = date.day;
  v.fields[kFieldYear] = date.year;
  const ShownHour shown = shown_hour(rec.birth_time.hour);
  v.fields[kFieldHour] = shown.hour;
  v.pm = shown.pm;
  v.fields[kFieldMinute] = rec.birth_time.minute;
  v.fields[kFieldLongitudeDegrees] = rec.longitude.degrees;
  v.fields[kFieldLongitudeMinutes] = rec.longitude.minutes;
  v.fields[kFieldLatitudeDegrees] = rec.latitude.degrees;
  v.fields[kFieldLatitudeMinutes] = rec.latitude.minutes;
  v.fields[kFieldOffsetHours] = rec.zone_hours;
  v.fields[kFieldOffsetMinutes] = rec.zone_minutes;
  return v;
}

int check_birth_fields(const BirthEntryValues& values) {
  // Stops at the first failure, so later fields are not tested and the returned number tells which
  // field to correct.
  for (int f = 0; f < kBirthFieldCount; ++f)
    if (!check_range(values.fields[static_cast<std::size_t>(f)], birth_field_range(f))) return f;
  return -1;
}

void apply_birth_fields(const BirthEntryValues& values, BIRTH_REC& rec) {
  // Narrows long to 16 bits without a test, hence the need for check_birth_fields beforehand.
  const auto f = [&](int field) {
    return static_cast<std::int16_t>(values.fields[static_cast<std::size_t>(field)]);
  };
  rec.birth_date = DATES{f(kFieldMonth), f(kFieldDay), f(kFieldYear)};
  rec.birth_time.hour = static_cast<std::int16_t>(stored_hour(f(kFieldHour), values.pm));
  rec.birth_time.minute = f(kFieldMinute);
  rec.birth_time.second = 0;
  // Follows the AM/PM choice and not the hour: 15 typed with AM is stored as hour 15 with flag 0.
  // The compass directions of longitude and latitude are not written here and keep their old
  // values.
  rec.pm_flag = values.pm ? 1 : 0;
  rec.longitude.degrees = f(kFieldLongitudeDegrees);
  rec.longitude.minutes = f(kFieldLongitudeMinutes);
  rec.latitude.degrees = f(kFieldLatitudeDegrees);
  rec.latitude.minutes = f(kFieldLatitudeMinutes);
  rec.zone_hours = f(kFieldOffsetHours);
  rec.zone_minutes = f(kFieldOffsetMinutes);
}

namespace {

// Decodes one UTF-8 sequence at `i`; U+FFFD for a malformed one (its first byte consumed).
char32_t next_code_point(std::string_view s, std::size_t& i, std::size_t& length) {
  const auto b = static_cast<unsigned char>(s[i]);
  // The lead byte gives the length; 0 marks a stray continuation byte or an impossible lead.
  std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > s.size()) {
    length = 1;
    ++i;
    return 0xFFFD;
  }
  // Keeps the payload bits of the lead byte; each further byte adds six. E2 82 AC gives 2, then
  // 0x82, then 0x20AC, the euro sign.
  char32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
  for (std::size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    // Only the lead byte is skipped, so decoding resumes at the byte that broke the sequence.
    if ((c & 0xC0) != 0x80) {
      length = 1;
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  length = n;
  i += n;
  return cp;
}

bool ansi_holds(char32_t cp) {
  // Windows-1252 equals Unicode in these ranges. Its characters at 0x80 to 0x9F lie scattered in
  // Unicode, so they are searched one by one; U+FFFD is never accepted, which makes malformed
  // input count as not storable.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return true;
  for (int b = 0x80; b < 0xA0; ++b)
    if (platform::ansi_code_point(static_cast<unsigned char>(b)) == cp && cp != 0xFFFD) return true;
  return false;
}

}  // namespace

std::optional<std::string> first_non_ansi_character(std::string_view utf8) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t start = i;
    std::size_t length = 0;
    const char32_t cp = next_code_point(utf8, i, length);
    if (!ansi_holds(cp)) return std::string(utf8.substr(start, length));
  }
  return std::nullopt;
}

std::string non_ansi_message(std::string_view field, std::string_view character) {
  return std::string("The ") + std::string(field) + " contains \"" + std::string(character) +
         "\", which the records cannot hold (only the Western European characters of "
         "Windows-1252 can be stored). Please type it differently.";
}

DATES today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The C library counts months from 0 and years from 1900.
  return DATES{static_cast<std::int16_t>(local.tm_mon + 1),
               static_cast<std::int16_t>(local.tm_mday),
               static_cast<std::int16_t>(local.tm_year + 1900)};
}

}  // namespace velmo::chart
