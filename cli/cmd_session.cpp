// velmo session: the session's birth data as the desktop program keeps it in "VELMODAT.DEF" (User
// folder): the first person, the second person, the transit event, their rectification records
// and the transit parameters. show prints them; set edits them with the data entry dialogs'
// ranges, conversions and birth-date check; load and save copy a session file; clear empties it.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/chart/birth_checks.h"
#include "app/chart/chart_data.h"
#include "app/chart/chart_request.h"
#include "app/chart/field_range.h"
#include "app/chart/rectification.h"
#include "app/chart/trans_data.h"
#include "app/db/birth_db.h"
#include "app/db/key_compare.h"
#include "app/db/location_db.h"
#include "app/db/location_rec.h"
#include "app/db/record_json.h"
#include "app/db/time_zones.h"
#include "app/shell/session_data.h"
#include "app/shell/startup.h"
#include "app/timezone/place_lookup.h"
#include "app/timezone/zone_check.h"
#include "app/timezone/zone_proposal.h"
#include "cli/command.h"
#include "platform/code_page.h"
#include "platform/directories.h"
#include "platform/message_sink.h"
#include "platform/paths.h"

namespace velmo::cli {
namespace {

using chart::FieldRange;

// The position is the sign number kept in the records, ARI being 0 and PIS 11. It is used both to
// read --angle-sign and to print the angle.
constexpr const char* kSigns[12] = {"ARI", "TAU", "GEM", "CAN", "LEO", "VIR",
                                    "LIB", "SCO", "SAG", "CAP", "AQU", "PIS"};
// Indexed by the person number minus one, like the persons of the session.
constexpr const char* kRecordNames[3] = {"First person", "Second person", "Transit event"};

// A refusal: the message was shown (or is printed), nothing is changed.
struct Refused {
  std::string message;  // empty when a message box already said it
};

// Leaves through an exception that set() catches, so it may be called only from code running below
// that try block. Being [[noreturn]], it lets callers go straight on to use a value they have just
// checked.
[[noreturn]] void refuse(const std::string& message = {}) {
  throw Refused{message};
}

std::string lower(std::string s) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which accented letters have where char is signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  // For text made only of blanks b has reached e, so the result is empty.
  return s.substr(b, e - b);
}

std::optional<long> whole(const std::string& text) {
  return chart::parse_whole_text(text);
}

long number(const std::string& text, const char* option) {
  auto v = whole(text);
  if (!v) refuse(std::string(option) + " must be a whole number, not \"" + text + "\"");
  return *v;
}

// The value in the range, or the dialogs' range message and a refusal.
std::int16_t in_range(long value, const FieldRange& range) {
  // The range check has already shown its message, so the refusal carries none. It must come
  // before the cast: 65537 would otherwise be narrowed to 1 and look like a valid entry.
  if (!chart::check_range(value, range)) refuse();
  return static_cast<std::int16_t>(value);
}

// An index into a list by one of its names (without regard to case) or by its number.
int pick(const std::string& text, const std::vector<std::string>& names, const char* option) {
  // Text that is a whole number counts only as an index and is not compared with the names. With
  // the names Male and Female, "1" and "female" both give 1, while "2" falls through to the
  // refusal, which lists the names and 0..1.
  if (auto n = whole(text)) {
    if (*n >= 0 && *n < static_cast<long>(names.size())) return static_cast<int>(*n);
  } else {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (lower(names[i]) == lower(trim(text))) return static_cast<int>(i);
  }
  std::string all;
  for (std::size_t i = 0; i < names.size(); ++i) all += (i ? ", " : "") + names[i];
  refuse(std::string(option) + " must be one of " + all + " (or 0.." +
         std::to_string(names.size() - 1) + ")");
}

// This list and the four after it are built in index order, so that the position pick() returns is
// the number the record or dialog takes.
std::vector<std::string> zone_names() {
  std::vector<std::string> v;
  for (int i = 0; i < db::kTimeZoneCount; ++i) v.push_back(db::time_zone_name(i));
  return v;
}
std::vector<std::string> special_names() {
  std::vector<std::string> v;
  for (int i = 0; i < db::kSpecialCodeCount; ++i) v.push_back(db::special_code_name(i));
  return v;
}
std::vector<std::string> body_names() {
  std::vector<std::string> v;
  for (int i = 0; i < chart::kBodyCount; ++i) v.push_back(chart::body_name(i));
  return v;
}
std::vector<std::string> method_names() {
  std::vector<std::string> v;
  for (int i = 0; i < chart::kRectMethodCount; ++i) v.push_back(chart::rect_method_name(i));
  return v;
}
std::vector<std::string> angle_names() {
  std::vector<std::string> v;
  for (int i = 0; i < chart::kKnownAngleCount; ++i) v.push_back(chart::known_angle_list_name(i));
  return v;
}

using ClockTime = chart::ClockText;
// In the result, half is 0 when neither AM nor PM was typed and 2 for PM. The callers depend on
// that difference to tell 24-hour times from 12-hour ones.
ClockTime clock_time(const std::string& text, const char* option) {
  auto t = chart::parse_clock_text(text);
  if (!t)
    refuse(std::string(option) + " must be H:MM (24-hour) or H:MM AM/PM, not \"" + text + "\"");
  return *t;
}

// "40N43": degrees, direction letter, minutes.
DEG_MIN coordinate(const std::string& text, const char* letters, const FieldRange& degrees,
                   const char* option) {
  chart::CoordinateText typed;
  // The error cases need no break, since refuse() does not return. For "40N43" with the letters
  // "NS" the parts are 40 degrees, N and 43 minutes.
  switch (chart::parse_coordinate_parts(text, letters, typed)) {
    case chart::CoordinateTextError::kShape:
      refuse(std::string(option) + " must be degrees, " + letters[0] + " or " + letters[1] +
             ", minutes, for example 40" + letters[0] + "43");
    case chart::CoordinateTextError::kNumbers:
      refuse(std::string(option) + ": \"" + text + "\" is not a coordinate");
    case chart::CoordinateTextError::kNone:
      break;
  }
  DEG_MIN d;
  // Degrees and minutes are checked separately, each with its own range message; only the degree
  // range differs between latitude and longitude.
  d.degrees = in_range(typed.degrees, degrees);
  d.minutes = in_range(typed.minutes, chart::kMinuteRange);
  d.direction = typed.direction;
  return d;
}

struct SetArgs {
  int person = 1;
  // An option that was not given stays empty here, and its field keeps what the record holds. The
  // values are kept as typed, because parsing them can refuse and refusals are handled in set().
  std::optional<std::string> name, sex, date, year, month, day, time, place, country, state,
      location, lat, lon, zone, special, gmt_offset, utc_offset, fold;
  std::optional<std::string> from_db;  // a person of the birth database, taken first
  std::optional<std::string> time_known, method, rect_time, angle, angle_sign, angle_degrees,
      angle_minutes;
  std::optional<std::string> charts, from, to, months, days;
};

// Decides whether set_birth() runs at all, and with it the birth-date check. A new birth option
// must be added to this list, or giving it alone is answered with "nothing to set". --from-db is
// left out on purpose of this test: set() looks at it separately.
bool any_birth_field(const SetArgs& a) {
  for (const auto* o : {&a.name, &a.sex, &a.date, &a.year, &a.month, &a.day, &a.time, &a.place,
                        &a.country, &a.state, &a.location, &a.lat, &a.lon, &a.zone, &a.special,
                        &a.gmt_offset, &a.utc_offset, &a.fold})
    if (*o) return true;
  return false;
}
// Plays the same part for set_rect(), and also lets set() refuse these options for the transit
// event.
bool any_rect_field(const SetArgs& a) {
  for (const auto* o : {&a.time_known, &a.method, &a.rect_time, &a.angle, &a.angle_sign,
                        &a.angle_degrees, &a.angle_minutes})
    if (*o) return true;
  return false;
}
bool any_transit_field(const SetArgs& a) {
  for (const auto* o : {&a.charts, &a.from, &a.to, &a.months, &a.days})
    if (*o) return true;
  return false;
}

std::string ansi(const std::string& utf8, std::size_t limit, const char* option) {
  // The limit is applied after conversion, so it counts characters as the record stores them and
  // not UTF-8 bytes. Text that is too long is refused, not cut.
  std::string s = platform::utf8_to_ansi(utf8);
  if (s.size() > limit)
    refuse(std::string(option) + " holds at most " + std::to_string(limit) + " characters");
  return s;
}

// The birth dialog's fields into a copy of the record, in the dialog's order: the numbers with
// their ranges, the place, then the birth-date check.
void set_birth(const SetArgs& a, chart::BIRTH_REC& rec) {
  if (a.name) rec.name = ansi(*a.name, db::kNameChars, "--name");
  if (a.sex) rec.sex = static_cast<std::int16_t>(pick(*a.sex, {"Male", "Female"}, "--sex"));
  // Work on a copy, starting from the stored date, so that --day alone keeps the year and month.
  DATES date = rec.birth_date;
  if (a.date) {
    // YYYY-MM-DD, the year possibly negative.
    const std::string s = trim(*a.date);
    // The dashes are looked for from the right, because a negative year starts with one. In
    // "-500-03-15" they are found at 7 and 4, which leaves "-500" as the year. The test for d2 ==
    // 0 keeps d2 - 1 from wrapping around and searching the whole text again.
    const std::size_t d2 = s.rfind('-');
    const std::size_t d1 =
        d2 == std::string::npos || d2 == 0 ? std::string::npos : s.rfind('-', d2 - 1);
    // A second dash at position 0 means there is no year in front of it, as in "-03-15".
    if (d1 == std::string::npos || d1 == 0)
      refuse("--date must be YYYY-MM-DD, not \"" + *a.date + "\"");
    date.year = in_range(number(s.substr(0, d1), "--date"), chart::kYearRange);
    date.month = in_range(number(s.substr(d1 + 1, d2 - d1 - 1), "--date"), chart::kMonthRange);
    date.day = in_range(number(s.substr(d2 + 1), "--date"), chart::kDayRange);
  }
  // The single parts come after --date and override it: --date 1950-03-15 --day 20 gives the 20th.
  if (a.month) date.month = in_range(number(*a.month, "--month"), chart::kMonthRange);
  if (a.day) date.day = in_range(number(*a.day, "--day"), chart::kDayRange);
  if (a.year) date.year = in_range(number(*a.year, "--year"), chart::kYearRange);
  rec.birth_date = date;
  if (a.time) {
    const ClockTime t = clock_time(*a.time, "--time");
    // The hour is checked as typed, before stored_hour() converts a 12-hour entry.
    const std::int16_t hour = in_range(t.hour, chart::kBirthHourRange);
    const std::int16_t minute = in_range(t.minute, chart::kMinuteRange);
    const std::int16_t second = in_range(t.second, chart::kMinuteRange);
    rec.birth_time = {
        static_cast<std::int16_t>(t.half ? chart::stored_hour(hour, t.half == 2) : hour), minute,
        second};
    // With AM or PM typed, the flag follows it. A 24-hour entry sets it from noon on: 15:15 gives
    // 1, 9:00 gives 0, and an hour of 24 counts as AM.
    rec.pm_flag = t.half ? (t.half == 2 ? 1 : 0) : (hour >= 12 && hour < 24 ? 1 : 0);
  }
  const platform::DirectorySet& dirs = platform::directories();
  timezone::PlaceZones zones;
  std::string zones_error;
  // Failing to load the zone data is reported but does not end the command; the fields that do not
  // need it can still be set.
  if (!zones.load(dirs.db, dirs.main, zones_error))
    std::fprintf(stderr, "velmo session: %s\n", zones_error.c_str());
  if (a.place) {
    timezone::PlaceName name;
    std::string error;
    if (!timezone::split_place_name(platform::utf8_to_ansi(*a.place), name, error))
      refuse("--place: " + error);
    db::LOCATION_REC found;
    if (!timezone::find_place(dirs.db, name, found, error)) refuse(error);
    // Copies the place found into the record first, so that --country, --state, --location, --lat
    // and --lon below can replace single parts of it.
    db::set_location(rec, found);
  }
  if (a.country) rec.country = ansi(*a.country, db::kCountryChars, "--country");
  if (a.state) rec.state = ansi(*a.state, db::kStateChars, "--state");
  if (a.location) rec.location = ansi(*a.location, db::kLocationChars, "--location");
  if (a.lat) rec.latitude = coordinate(*a.lat, "NS", chart::kLatitudeRange, "--lat");
  if (a.lon) rec.longitude = coordinate(*a.lon, "EW", chart::kLongitudeRange, "--lon");
  // A chosen place gets the zone fields the time-zone database gives for the date and time,
  // unless the zone is entered as well.
  const bool zone_entered = a.zone || a.special || a.gmt_offset || a.utc_offset;
  if (a.place && !zone_entered) {
    // Reads the date, time and coordinates from the record, so it has to stay below the code that
    // sets them; otherwise the zone would be worked out for the old birth data.
    const timezone::ZoneProposal p =
        timezone::propose_zone(zones, db::location_of(rec), rec.birth_date, rec.birth_time);
    // Without a proposal the zone fields that came with the place stay in the record, and the user
    // is told so.
    if (!p.ok()) {
      std::fprintf(stderr, "velmo session: %s; the place's own zone fields are kept\n",
                   p.message.c_str());
    } else {
      std::optional<timezone::Fold> fold = timezone::Fold::kNone;
      // The assignment inside the condition replaces kNone by the parsed answer. An unknown word
      // leaves fold empty and is refused here, before it is dereferenced below.
      if (a.fold && !(fold = timezone::parse_fold(trim(*a.fold))))
        refuse("--fold must be earlier or later");
      const timezone::ZoneReading* r = p.chosen(*fold);
      // No reading can be chosen when the clock time was skipped or repeated and --fold does not
      // say which one is meant, so the explanation is shown and the choice is left to the user.
      if (!r) refuse(p.explanation + " Give --fold earlier or --fold later");
      timezone::apply_reading(*r, rec);
      std::printf("Zone: %s\n%s\n", r->summary.c_str(), p.explanation.c_str());
    }
  }
  // The record counts offsets westward and this option eastward, so the value is converted. The
  // zone becomes "Other", because the offset of another zone would be replaced by the step below.
  // For that reason it cannot be combined with --zone or --gmt-offset.
  if (a.utc_offset) {
    if (a.zone || a.gmt_offset)
      refuse(
          "--utc-offset sets the zone \"Other\" with its offset: give it without --zone and "
          "--gmt-offset");
    std::string error;
    const auto east = timezone::parse_utc_offset(trim(*a.utc_offset), error);
    if (!east) refuse("--utc-offset: " + error);
    rec.zone_index = db::kZoneOther;
    timezone::west_hours_minutes(*east, rec.zone_hours, rec.zone_minutes);
  }
  if (a.zone) rec.zone_index = static_cast<std::int16_t>(pick(*a.zone, zone_names(), "--zone"));
  if (a.special)
    rec.special_code = static_cast<std::int16_t>(pick(*a.special, special_names(), "--special"));
  // The GMT offset follows the time zone and the special code; only "Other" takes it as typed.
  db::LOCATION_REC place = db::location_of(rec);
  // Works on a location copied from the record after the zone and special code are set, and tells
  // whether the zone takes a typed offset. Run any earlier, it would derive the offset from the
  // old zone.
  const bool typed = db::apply_gmt_offset(place);
  if (a.gmt_offset) {
    if (!typed)
      refuse("--gmt-offset is for the time zone \"Other\"; the offset of \"" +
             std::string(db::time_zone_name(rec.zone_index)) + "\" follows from the zone");
    const std::string s = trim(*a.gmt_offset);
    const std::size_t colon = s.find(':');
    // Without a colon substr() takes the whole text and the minutes are 0: "5" gives 5 and 0,
    // "5:30" gives 5 and 30.
    const long h = number(s.substr(0, colon), "--gmt-offset");
    const long m = colon == std::string::npos ? 0 : number(s.substr(colon + 1), "--gmt-offset");
    place.zone_hours = in_range(h, chart::kOffsetHourRange);
    place.zone_minutes = in_range(m, chart::kMinuteRange);
  }
  // The offset was worked out in the copy, so it has to be brought back into the record whether it
  // was typed or derived.
  rec.zone_hours = place.zone_hours;
  rec.zone_minutes = place.zone_minutes;
  // Comes last because it judges the finished record, with its date, place and zone together. It
  // runs even when only the name changed.
  if (timezone::check_birth_entry(rec, zones) != 0) refuse();
}

void set_rect(const SetArgs& a, chart::RECT_REC& rect, const chart::BIRTH_REC& person) {
  // The dialog object holds a working copy, seeded with the record and the person's birth time.
  // set() therefore calls set_birth() first, so that a new --time is the one seen here. The
  // caller's record is written only at the end.
  chart::RectDialog dialog(rect, person.birth_time);
  if (a.time_known) dialog.set_time_known(pick(*a.time_known, {"no", "yes"}, "--time-known") == 1);
  if (a.method) dialog.choose_method(pick(*a.method, method_names(), "--method"));
  if (a.rect_time) {
    const ClockTime t = clock_time(*a.rect_time, "--rect-time");
    // The dialog takes a 12-hour hour with a separate AM/PM choice, so a time without either
    // cannot be entered.
    if (t.half == 0) refuse("--rect-time must say AM or PM, for example \"7:45 AM\"");
    dialog.set_hour(t.hour);
    dialog.set_minute(t.minute);
    dialog.choose_pm(t.half == 2);
  }
  if (a.angle) {
    const std::vector<std::string> names = angle_names();
    // By name, or by the engine's number 1..16 as the record stores it.
    int position = -1;
    if (auto n = whole(*a.angle)) {
      // Shifts the typed number to a list position: 1 becomes 0 and 16 becomes 15. A number
      // outside the list leaves position at -1, which leads to the refusal below.
      if (*n >= 1 && *n <= chart::kKnownAngleCount) position = static_cast<int>(*n - 1);
    } else {
      for (std::size_t i = 0; i < names.size(); ++i)
        if (lower(names[i]) == lower(trim(*a.angle))) position = static_cast<int>(i);
    }
    if (position < 0) {
      std::string all;
      for (std::size_t i = 0; i < names.size(); ++i) all += (i ? ", " : "") + names[i];
      refuse("--angle must be one of " + all + " (or 1..16)");
    }
    dialog.choose_angle(position);
  }
  if (a.angle_sign)
    dialog.choose_sign(
        pick(*a.angle_sign, std::vector<std::string>(kSigns, kSigns + 12), "--angle-sign"));
  if (a.angle_degrees) dialog.set_angle_degrees(number(*a.angle_degrees, "--angle-degrees"));
  if (a.angle_minutes) dialog.set_angle_minutes(number(*a.angle_minutes, "--angle-minutes"));
  // The setters above are called without looking at a result; ok() tells afterwards whether they
  // all accepted their values.
  if (!dialog.ok()) refuse();
  // An angle is required only when the birth time is unknown and the method uses one. The finished
  // record is tested, so an angle stored earlier is enough and --angle need not be repeated.
  if (dialog.record().time_known == 0 && dialog.record().method == chart::kUseKnownAngle &&
      chart::angle_list_position(dialog.record()) < 0)
    refuse("\"Use Known Angle\" needs the angle (--angle)");
  rect = dialog.record();
}

void set_transit(const SetArgs& a, chart::TRANS_DATA& t) {
  // As in set_rect(), the changes go into the dialog's own copy, and t is replaced only when
  // everything was accepted.
  chart::TransDataDialog dialog(t);
  const std::vector<std::string> bodies = body_names();
  if (a.charts) dialog.set_count(number(*a.charts, "--charts"));
  if (a.months) dialog.set_months(number(*a.months, "--months"));
  if (a.days) dialog.set_days(number(*a.days, "--days"));
  // A notice, not a refusal: the dialog has already moved the ending planet. The name is read from
  // the record at the time of the call, so it is the new one.
  auto moved = [&]() {
    std::fprintf(stderr,
                 "velmo session: the ending planet must follow the starting one; it is now %s\n",
                 bodies[static_cast<std::size_t>(dialog.record().end_planet)].c_str());
  };
  // The start is chosen before the end, so that --to is judged against the new starting planet and
  // not the one stored before.
  if (a.from && dialog.choose_start(pick(*a.from, bodies, "--from"))) moved();
  if (a.to && dialog.choose_end(pick(*a.to, bodies, "--to"))) moved();
  if (!dialog.ok()) refuse();
  t = dialog.record();
}

std::string session_path() {
  return platform::build_path(shell::kSessionFileName, platform::kDirUser);
}

// Returns false so that a function with a bool result can report and leave in one statement, as
// store() does.
bool fail(const std::string& message) {
  if (!message.empty()) std::fprintf(stderr, "velmo session: %s\n", message.c_str());
  exit_status() = 1;
  return false;
}

// Writes the session file only. Callers replace the session in memory after this returned true, so
// memory and file do not drift apart when writing fails.
bool store(const shell::SessionData& s) {
  const std::string path = session_path();
  const int r = shell::save_session(s, path);
  if (r != 0) return fail("cannot write " + path + " (step " + std::to_string(r) + ")");
  return true;
}

// The records hold text in the ANSI code page and the output is UTF-8, so names and places pass
// through here before they are printed.
std::string utf8(const std::string& ansi) {
  return platform::ansi_to_utf8(ansi);
}

void print_person(int i, const chart::BIRTH_REC& b, const chart::RECT_REC* rect,
                  const timezone::PlaceZones& zones) {
  // These lookups can give a null pointer for a number outside their list, which is why the output
  // below puts "?" in its place.
  const char* zone = db::time_zone_name(b.zone_index);
  const char* special = db::special_code_name(b.special_code);
  const chart::ShownHour h = chart::shown_hour(b.birth_time.hour);
  // The converted name is a temporary that lives until the end of this statement, long enough for
  // printf; keeping the c_str() pointer in a variable would leave it dangling.
  std::printf("%s: %s%s\n", kRecordNames[i], b.name.empty() ? "(no name)" : utf8(b.name).c_str(),
              i == 2 ? "" : (b.sex ? " (female)" : " (male)"));
  std::printf("  %04d-%02d-%02d %02d:%02d (%d:%02d %s), %s, %s time, GMT offset %s\n",
              b.birth_date.year, b.birth_date.month, b.birth_date.day, b.birth_time.hour,
              b.birth_time.minute, h.hour, b.birth_time.minute, h.pm ? "PM" : "AM",
              special ? special : "?", zone ? zone : "?",
              timezone::west_offset_text(b.zone_hours, b.zone_minutes).c_str());
  std::printf("  %s; %s, %s, %s\n",
              (db::coordinate_text(b.latitude) + " " + db::coordinate_text(b.longitude)).c_str(),
              utf8(b.location).c_str(), utf8(b.state).c_str(), utf8(b.country).c_str());
  if (const auto line = timezone::zone_database_line(b, zones))
    std::printf("  Zone: %s\n", line->c_str());
  // The transit event is printed without a rectification record, so the caller passes null for it.
  if (!rect) return;
  if (rect->time_known) {
    std::printf("  Birth time known\n");
    return;
  }
  const chart::ShownHour rh = chart::shown_hour(rect->time.hour);
  // The line is left open here, since a known angle may still be added; the newline follows at the
  // end.
  std::printf("  Birth time unknown: %s, %d:%02d %s", chart::rect_method_name(rect->method),
              rh.hour, rect->time.minute, rh.pm ? "PM" : "AM");
  if (rect->method == chart::kUseKnownAngle)
    std::printf(", %s at %d %s %02d",
                chart::known_angle_list_name(chart::angle_list_position(*rect)),
                rect->angle_degrees,
                rect->angle_sign >= 0 && rect->angle_sign < 12 ? kSigns[rect->angle_sign] : "?",
                rect->angle_minutes);
  std::printf("\n");
}

void show(bool json) {
  const shell::SessionData& s = shell::session();
  timezone::PlaceZones zones;
  std::string error;
  if (!zones.load(platform::directories().db, platform::directories().main, error))
    std::fprintf(stderr, "velmo session: %s\n", error.c_str());
  // Takes the JSON object by value, adds one key at its end and returns it. The key is present
  // even when the database has nothing to say, then with an empty text.
  auto with_zone = [&](nlohmann::ordered_json person, const chart::BIRTH_REC& b) {
    const auto line = timezone::zone_database_line(b, zones);
    person["time_zone_database"] = line ? *line : "";
    return person;
  };
  const std::vector<std::string> bodies = body_names();
  // The planet numbers come from the session data, so one outside the list prints "?" and does not
  // index past the names.
  auto body = [&](int b) { return b >= 0 && b < chart::kBodyCount ? bodies[b] : std::string("?"); };
  if (json) {
    nlohmann::ordered_json out;
    out["file"] = session_path();
    out["first_person"] = with_zone(db::birth_json(s.persons[0], &s.rect[0]), s.persons[0]);
    out["second_person"] = with_zone(db::birth_json(s.persons[1], &s.rect[1]), s.persons[1]);
    out["transit_event"] = with_zone(db::birth_json(s.persons[2], nullptr), s.persons[2]);
    out["transit"] = {{"charts", s.transit.count},
                      {"from", body(s.transit.start_planet)},
                      {"to", body(s.transit.end_planet)},
                      {"months", s.transit.months},
                      {"days", s.transit.days}};
    // By default dump() throws on text that is not valid UTF-8, which a path can be; the replace
    // handler puts a substitute character there.
    std::printf("%s\n", out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    return;
  }
  for (int i = 0; i < 3; ++i)
    print_person(i, s.persons[static_cast<std::size_t>(i)],
                 i < 2 ? &s.rect[static_cast<std::size_t>(i)] : nullptr, zones);
  std::printf("Transit parameters: %d charts, %s to %s, every %d months and %d days\n",
              s.transit.count, body(s.transit.start_planet).c_str(),
              body(s.transit.end_planet).c_str(), s.transit.months, s.transit.days);
}

// --from-db NAME: the person's record, and for persons 1 and 2 the rectification record, from
// the birth database, as choosing the name in the birth dialog fetches them.
void take_from_database(const std::string& name, int person, shell::SessionData& s) {
  const platform::DirectorySet& dirs = platform::directories();
  // Without a configured database folder the user's data folder is searched.
  const std::string folder = dirs.db.empty() ? platform::user_data_directory() : dirs.db;
  db::BIRTH_DB db(folder);
  if (db.open() != 0) refuse("the birth database in " + folder + " cannot be opened");
  // Both records start out empty, so that nothing undefined gets into the session if the lookup
  // leaves one of them unfilled.
  chart::BIRTH_REC b = db::cleared_birth_rec();
  chart::RECT_REC rect = db::no_rectification();
  // The lookup key is the name in the database's code page without trailing blanks.
  const std::string key(db::trim_trailing_blanks(platform::utf8_to_ansi(name)));
  platform::RecordingSink quiet;  // the database's "key not found" box: said below in words
  platform::MessageSink* shown = platform::set_message_sink(&quiet);
  const int found = db.get(key, b, &rect);
  // The previous sink must be back before refuse() throws: quiet is a local object, and later
  // messages would otherwise go to one that no longer exists.
  platform::set_message_sink(shown);
  if (found != 0)
    refuse("no person named \"" + name + "\" in the birth database (velmo db birth list)");
  const std::size_t i = static_cast<std::size_t>(person - 1);
  s.persons[i] = b;
  if (person < 3) s.rect[i] = rect;
}

// Changes all that was asked for or nothing. The edits go into a copy of the session, a refusal on
// the way drops that copy, and only a complete one is written to the file and then becomes the
// session.
void set(const SetArgs& a) {
  // Has to come before the index is computed, since person 0 would wrap around to a huge one.
  if (a.person < 1 || a.person > 3) {
    fail("--person must be 1, 2 or 3");
    return;
  }
  if (!a.from_db && !any_birth_field(a) && !any_rect_field(a) && !any_transit_field(a)) {
    fail("nothing to set (see velmo session set --help)");
    return;
  }
  const std::size_t i = static_cast<std::size_t>(a.person - 1);
  shell::SessionData s = shell::session();
  try {
    if (any_rect_field(a) && a.person == 3)
      refuse("the transit event has no rectification record (--person 1 or 2)");
    // The order matters: the database person replaces the whole record, the birth options then
    // change single fields of it, and the rectification starts from the birth time that results.
    if (a.from_db) take_from_database(*a.from_db, a.person, s);
    if (any_birth_field(a)) set_birth(a, s.persons[i]);
    if (any_rect_field(a)) set_rect(a, s.rect[i], s.persons[i]);
    if (any_transit_field(a)) set_transit(a, s.transit);
  } catch (const Refused& r) {
    // An empty message means a range or check message has been shown already, so only the outcome
    // is added.
    fail(r.message.empty() ? "nothing was changed" : r.message + "; nothing was changed");
    return;
  }
  if (!store(s)) return;
  shell::session() = s;
}

RegisterCommand reg([](CLI::App& app) {
  auto* cmd = app.add_subcommand("session", "Show and edit the session's birth data");
  cmd->require_subcommand(1);
  cmd->footer(
      "The session is \"VELMODAT.DEF\" in the User folder, the birth data of the desktop "
      "program\nand of velmo compile.");

  auto json = std::make_shared<bool>(false);
  auto* show_cmd = cmd->add_subcommand("show", "Print the session's records");
  show_cmd->add_flag("--json", *json, "As JSON");
  show_cmd->callback([json]() {
    // Every subcommand calls this before it touches the session.
    shell::start_up();
    show(*json);
  });

  auto a = std::make_shared<SetArgs>();
  auto* set_cmd = cmd->add_subcommand("set", "Change fields of a record, as the dialogs do");
  set_cmd->footer(
      "Birth data (the person of --person: 1 first, 2 second, 3 transit event):\n"
      "  --from-db NAME takes the person (and the rectification) from the birth database\n"
      "  first; the other options below then change the fields they name.\n"
      "  --name, --sex male|female, --date YYYY-MM-DD (or --year/--month/--day),\n"
      "  --time \"3:15 PM\" or 15:15, --place \"COUNTRY;STATE;LOCATION\" from the location\n"
      "  database, or --country/--state/--location with --lat 40N43 --lon 73W59\n"
      "  --zone NAME|0..21 --special NAME|0..6 (--gmt-offset H:MM for the zone \"Other\":\n"
      "  hours to add to local time, west positive), or --utc-offset +HH:MM (east positive,\n"
      "  as the world writes it: +01:00 for Paris; sets the zone \"Other\"). A --place gets\n"
      "  the zone and summer time the time-zone database gives for the date and time there\n"
      "  (the state may be empty when the country has one place of that name); a clock time\n"
      "  skipped or repeated when the clocks changed needs --fold earlier|later.\n"
      "Rectification (persons 1 and 2): --time-known yes|no, --method NAME|0..4,\n"
      "  --rect-time \"7:45 AM\", --angle NAME|1..16, --angle-sign ARI..PIS,\n"
      "  --angle-degrees 0..29, --angle-minutes 0..59.\n"
      "Transit parameters: --charts 1..125, --from BODY, --to BODY, --months 0..12, "
      "--days 0..31.\n"
      "Values outside the dialogs' ranges are refused and nothing is changed; the birth-date\n"
      "check refuses dates that do not exist and warns about war time and daylight saving.");
  set_cmd->add_option("--person", a->person, "1 first person, 2 second person, 3 transit event");
  struct Opt {
    const char* flags;
    // A pointer to member names the SetArgs field an option fills, so one loop can register
    // options for all of them. A new option needs a row here, a field in SetArgs and an entry in
    // one of the three any_..._field() lists.
    std::optional<std::string> SetArgs::*member;
    const char* help;
  };
  static const Opt kOpts[] = {
      {"--from-db", &SetArgs::from_db,
       "Take the person of that name from the birth database (other options then change it)"},
      {"--name", &SetArgs::name, "Name (50 characters)"},
      {"--sex", &SetArgs::sex, "male or female"},
      {"--date", &SetArgs::date, "Local date YYYY-MM-DD"},
      {"--year", &SetArgs::year, "Year -4200..2300"},
      {"--month", &SetArgs::month, "Month 1..12"},
      {"--day", &SetArgs::day, "Day 1..31"},
      {"--time", &SetArgs::time, "Local clock time: H:MM (24-hour) or H:MM AM/PM"},
      {"--place", &SetArgs::place, "COUNTRY;STATE;LOCATION of the location database"},
      {"--country", &SetArgs::country, "Country name"},
      {"--state", &SetArgs::state, "State name"},
      {"--location", &SetArgs::location, "Location name"},
      {"--lat", &SetArgs::lat, "Latitude, e.g. 40N43"},
      {"--lon", &SetArgs::lon, "Longitude, e.g. 73W59"},
      {"--zone", &SetArgs::zone, "Time zone by name or 0..21"},
      {"--special", &SetArgs::special, "Special code by name or 0..6"},
      {"--gmt-offset", &SetArgs::gmt_offset, "H:MM to add to local time (zone \"Other\")"},
      {"--utc-offset", &SetArgs::utc_offset, "+HH:MM east of Greenwich (zone \"Other\")"},
      {"--fold", &SetArgs::fold, "earlier or later: reading of a skipped or repeated time"},
      {"--time-known", &SetArgs::time_known, "yes or no"},
      {"--method", &SetArgs::method, "Rectification method by name or 0..4"},
      {"--rect-time", &SetArgs::rect_time, "Trial birth time, H:MM AM/PM"},
      {"--angle", &SetArgs::angle, "Known angle by name or 1..16"},
      {"--angle-sign", &SetArgs::angle_sign, "Sign of the known angle, ARI..PIS"},
      {"--angle-degrees", &SetArgs::angle_degrees, "0..29"},
      {"--angle-minutes", &SetArgs::angle_minutes, "0..59"},
      {"--charts", &SetArgs::charts, "Number of transit charts 1..125"},
      {"--from", &SetArgs::from, "Starting planet"},
      {"--to", &SetArgs::to, "Ending planet"},
      {"--months", &SetArgs::months, "Months between transit charts 0..12"},
      {"--days", &SetArgs::days, "Days between transit charts 0..31"},
  };
  for (const Opt& o : kOpts) {
    set_cmd->add_option_function<std::string>(
        o.flags, [a, member = o.member](const std::string& v) { (*a).*member = v; }, o.help);
  }
  set_cmd->callback([a]() {
    shell::start_up();
    set(*a);
  });

  auto file = std::make_shared<std::string>();
  auto* load_cmd = cmd->add_subcommand("load", "Make a session file (*.DAT) the session");
  load_cmd->add_option("file", *file, "Session file")->required();
  load_cmd->callback([file]() {
    shell::start_up();
    // The file is read into a copy, so one that fails halfway leaves the current session alone.
    shell::SessionData s = shell::session();
    const int r = shell::load_session(s, *file, true);
    // -1 is the failure to open the file; the other nonzero results name the step at which reading
    // stopped.
    if (r == -1) {
      fail("cannot open " + *file);
      return;
    }
    if (r != 0) {
      fail(*file + " cannot be read as a birth data file (step " + std::to_string(r) + ")");
      return;
    }
    if (store(s)) shell::session() = s;
  });

  auto out = std::make_shared<std::string>();
  auto* save_cmd = cmd->add_subcommand("save", "Save the session to a session file (*.DAT)");
  save_cmd->add_option("file", *out, "Session file")->required();
  save_cmd->callback([out]() {
    shell::start_up();
    // Cleared first so that an old error is not taken for the cause of this failure. If saving
    // fails and errno is still 0, the message falls back to the general I/O error.
    errno = 0;
    const int r = shell::save_session(shell::session(), *out);
    if (r != 0) {
      const std::string dir = platform::directory_of(*out);
      // ENOENT on writing usually means the folder is missing, so after checking that it is, the
      // message names the folder and not just the file.
      if (errno == ENOENT && !platform::directory_exists(dir))
        fail("cannot write " + *out + ": the folder " + dir + " does not exist");
      else
        fail("cannot write " + *out + ": " + std::strerror(errno ? errno : EIO));
    }
  });

  // 0 means the whole session; the range of 1 to 3 keeps it from being typed.
  auto clear_person = std::make_shared<int>(0);
  auto* clear_cmd = cmd->add_subcommand("clear", "Empty the session, or one record of it");
  clear_cmd->add_option("--person", *clear_person, "Only this record: 1, 2 or 3")
      ->check(CLI::Range(1, 3));
  clear_cmd->callback([clear_person]() {
    shell::start_up();
    shell::SessionData s = shell::session();
    if (*clear_person == 0) {
      // Resets the transit parameters as well. The persons and rectifications then get the
      // database's own empty records, which need not be the same as default-constructed ones.
      s = shell::SessionData{};
      for (auto& p : s.persons) p = db::cleared_birth_rec();
      for (auto& r : s.rect) r = db::no_rectification();
    } else {
      const std::size_t i = static_cast<std::size_t>(*clear_person - 1);
      s.persons[i] = db::cleared_birth_rec();
      s.rect[i] = db::no_rectification();
    }
    if (store(s)) shell::session() = s;
  });
});

}  // namespace
}  // namespace velmo::cli
