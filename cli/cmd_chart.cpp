// velmo chart: computes a natal chart from birth data given by options or from a session file and
// prints it as a person reads it, as one JSON object (--json), or one chart per JSON line of
// stdin (--jsonl).
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "app/chart/aspects.h"
#include "app/chart/birth_checks.h"
#include "app/chart/body_fields.h"
#include "app/chart/chart_json.h"
#include "app/chart/house_systems.h"
#include "app/chart/orb_record.h"
#include "app/chart/rectification.h"
#include "app/db/db_folder.h"
#include "app/db/location_rec.h"
#include "app/db/time_zones.h"
#include "app/shell/chart_options.h"
#include "platform/directories.h"
#include "app/shell/session_data.h"
#include "app/shell/startup.h"
#include "app/timezone/place_lookup.h"
#include "app/timezone/zone_check.h"
#include "app/timezone/zone_proposal.h"
#include "cli/command.h"
#include "platform/code_page.h"
#include "platform/paths.h"

namespace velmo::cli {
namespace {

using chart::ChartOption;

// 1048576 bytes, the longest --jsonl line accepted, not counting its line end.
constexpr std::size_t kMaxLine = 1u << 20;

// An empty string means that the option was not given; the checks for missing and conflicting
// birth data depend on this.
struct ChartArgs {
  std::string date, time, zone, latitude, longitude, house, name;
  std::string place, utc_offset, fold;
  std::string session;
  int person = 1;
  bool sample = false;
  // Stays empty unless --flags was given, because 0 is a valid value of its own.
  std::optional<unsigned> flags;
  bool sidereal = false, houses = false, aspects = false, extended_aspects = false, summary = false,
       misc = false, print_text = false, vertex = false, extended_info = false;
  bool json = false, jsonl = false;
};

// Where the zone fields came from, for the text and the JSON.
struct ZoneOrigin {
  std::string text;  // "Europe/Paris, CEST, UTC+02:00, from the time-zone database"
  nlohmann::ordered_json json;
  std::string note;  // what the database says when the entered zone differs
};
// Filled while the request is built and read when the chart is printed, so it serves one chart per
// run. The --jsonl path does not use it.
ZoneOrigin zone_origin;

// An unknown number gives empty text rather than null, so that the result can go straight into a
// std::string.
const char* house_text(int number) {
  const chart::HouseSystem* h = chart::house_system(number);
  return h ? h->common_name : "";
}

// The command line's house-system names, in list order.
std::string house_keys() {
  std::string keys;
  for (const chart::HouseSystem& h : chart::house_systems())
    keys += std::string(keys.empty() ? "" : ", ") + h.key;
  return keys;
}

// Returns false so that a check can report and leave in one statement. It sets the exit status but
// does not stop the program; the caller must return.
bool fail(const std::string& message) {
  std::fprintf(stderr, "velmo chart: %s\n", message.c_str());
  exit_status() = 1;
  return false;
}

// The bits are combined with the base flags by OR, so a named switch can turn an option on but
// never off.
std::uint16_t switch_bits(const ChartArgs& a) {
  std::uint16_t bits = 0;
  if (a.sidereal) bits |= chart::kOptSidereal;
  if (a.houses) bits |= chart::kOptHouses;
  if (a.aspects) bits |= chart::kOptAspects;
  if (a.extended_aspects) bits |= chart::kOptExtendedAspects;
  if (a.summary) bits |= chart::kOptSummary;
  if (a.misc) bits |= chart::kOptMiscInfo;
  if (a.print_text) bits |= chart::kOptPrintText;
  if (a.vertex) bits |= chart::kOptVertex;
  if (a.extended_info) bits |= chart::kOptExtendedInfo;
  return bits;
}

// --place: the place from the location database and, unless the zone was entered, the zone
// fields the time-zone database gives for the birth's date and time there.
bool place_zone(const ChartArgs& a, const DATES& date, const TIM& time, bool entered,
                db::LOCATION_REC& place, int& zh, int& zm) {
  std::string error;
  timezone::PlaceName name;
  // The typed UTF-8 is converted to the ANSI code page before it is split and looked up.
  if (!timezone::split_place_name(platform::utf8_to_ansi(a.place), name, error))
    return fail("--place: " + error);
  const platform::DirectorySet& dirs = platform::directories();
  // Either folder falls back to a platform default when the settings leave it empty.
  const std::string main = dirs.main.empty() ? platform::main_directory() : dirs.main;
  const std::string db_dir = dirs.db.empty() ? platform::user_data_directory() : dirs.db;
  // The order matters: the folder has to exist before the database is installed into it, and the
  // database before the place is looked up.
  platform::make_directories(db_dir);
  db::install_location_database(db_dir, main);
  if (!timezone::find_place(db_dir, name, place, error)) return fail(error);
  timezone::PlaceZones zones;
  // A zone file that cannot be loaded is only reported at this point. Whether the chart can go on
  // is decided below, by the proposal and by whether a zone was entered.
  if (!zones.load(db_dir, main, error)) std::fprintf(stderr, "velmo chart: %s\n", error.c_str());
  const timezone::ZoneProposal p = timezone::propose_zone(zones, place, date, time);
  // Without a proposal an entered zone still suffices: the place then supplies only its location,
  // and zh and zm stay as entered.
  if (!p.ok()) {
    if (!entered) return fail(p.message + " (--utc-offset +HH:MM east of Greenwich, or --zone)");
    std::fprintf(stderr, "velmo chart: %s\n", p.message.c_str());
    return true;
  }
  // No --fold leaves kNone. A word that cannot be parsed empties the optional and fails here, so
  // the dereference below always has a value.
  std::optional<timezone::Fold> fold = timezone::Fold::kNone;
  if (!a.fold.empty() && !(fold = timezone::parse_fold(a.fold)))
    return fail("--fold must be earlier or later");
  // A null result means that no single reading could be settled on. This stops the chart only if
  // the user gave no zone.
  const timezone::ZoneReading* r = p.chosen(*fold);
  if (!r && !entered)
    return fail(p.explanation + " Give --fold earlier or --fold later (or the zone itself).");
  if (entered) {
    // The user's zone stands; say what the database gives when it differs.
    const int mine = timezone::offset_minutes_of(zh, zm);
    // Collects the readings whose offset differs from the entered one. The note is written only
    // when the database has a single reading; for a skipped or repeated time an entered zone
    // passes without one.
    std::string gives;
    for (const timezone::ZoneReading& x : p.readings)
      if (x.field_offset_minutes != mine)
        gives += std::string(gives.empty() ? "" : " or ") + x.summary;
    if (gives.size() && p.readings.size() == 1)
      zone_origin.note = "the time-zone database gives " + gives;
    return true;
  }
  // From here r cannot be null: the entered case has returned, and a missing reading without an
  // entered zone has failed.
  zh = r->fields.zone_hours;
  zm = r->fields.zone_minutes;
  // Carries the reading into the place record, which the caller copies into the birth record
  // afterwards.
  timezone::apply_reading(*r, place);
  zone_origin.text = r->summary;
  zone_origin.json = {{"from", "time-zone database"},
                      {"tz_name", p.zone},
                      {"abbreviation", r->abbreviation},
                      {"utc_offset", timezone::utc_offset_text(r->utc_offset)},
                      {"kind", timezone::time_kind_text(r->kind)},
                      {"rounded", r->rounded},
                      {"text", r->summary},
                      {"explanation", p.explanation}};
  return true;
}

// The chart request from the birth options; false after reporting what is wrong.
bool request_from_options(const ChartArgs& a, chart::ChartRequest& r) {
  // Gathers everything that is absent, so the user sees it in one message. With only --date given
  // it lists --time, the three zone options, --lat and --lon.
  std::string missing;
  const bool placed = !a.place.empty();
  // A place counts as a zone source and also stands in for both coordinates.
  const bool zoned = !a.zone.empty() || !a.utc_offset.empty() || placed;
  for (auto [absent, option] : {std::pair{a.date.empty(), "--date"},
                                {a.time.empty(), "--time"},
                                {!zoned, "--zone, --utc-offset or --place"},
                                {!placed && a.latitude.empty(), "--lat"},
                                {!placed && a.longitude.empty(), "--lon"}})
    if (absent) missing += std::string(missing.empty() ? "" : ", ") + option;
  if (!missing.empty())
    return fail("birth data needs " + missing + " (or --session FILE, or --sample)");
  if (!a.zone.empty() && !a.utc_offset.empty())
    return fail("--zone and --utc-offset say the same thing in two conventions: give one");
  DATES date{};
  if (!chart::parse_date_text(a.date, date))
    return fail("--date must be YYYY-MM-DD, for example 1990-01-15");
  TIM time{};
  if (!chart::parse_time_text(a.time, time))
    return fail("--time must be HH:MM or HH:MM:SS (24-hour), for example 10:30");
  int zh = 0, zm = 0;
  std::string error;
  if (!a.zone.empty()) {
    // West-positive text carries the sign on the hours, and a zero hour has no sign to carry. Half
    // an hour east therefore gets its own message, which points to --utc-offset.
    switch (chart::parse_zone_text(a.zone, zh, zm)) {
      case chart::ZoneTextError::kMalformed:
        return fail("--zone must be hours or hours:minutes, for example 5, 5:30 or -3:30");
      case chart::ZoneTextError::kEastUnderOneHour:
        return fail("--zone " + a.zone +
                    ": a zone less than one hour east of Greenwich cannot be written west-positive "
                    "(the minutes take the sign of the hours); give it as --utc-offset");
      case chart::ZoneTextError::kNone:
        break;
    }
  }
  if (!a.utc_offset.empty()) {
    const auto east = timezone::parse_utc_offset(a.utc_offset, error);
    if (!east) return fail("--utc-offset: " + error);
    std::int16_t h = 0, m = 0;
    // Turns the usual east-positive offset into the west-positive fields of the birth record:
    // +05:30 is five and a half hours east and so becomes negative there.
    timezone::west_hours_minutes(*east, h, m);
    zh = h;
    zm = m;
  }
  // Coordinates may still be empty here, but only when a place was given; the check for missing
  // options has stopped the other case.
  DEG_MIN lat{}, lon{};
  if (!a.latitude.empty() && !chart::parse_coordinate_text(a.latitude, "NS", lat))
    return fail("--lat must be degrees, N or S, minutes, for example 40N42");
  if (!a.longitude.empty() && !chart::parse_coordinate_text(a.longitude, "EW", lon))
    return fail("--lon must be degrees, E or W, minutes, for example 74W00");
  const bool entered = !a.zone.empty() || !a.utc_offset.empty();
  // Assumes an entered zone for now. If the place supplies the zone, place_zone replaces both the
  // text and the JSON. The offset is in minutes and is multiplied by 60 because the text function
  // takes seconds.
  zone_origin.text = timezone::utc_offset_text(timezone::offset_minutes_of(zh, zm) * 60) +
                     ", entered (" +
                     (a.zone.empty() ? "--utc-offset " + a.utc_offset : "--zone " + a.zone) + ")";
  zone_origin.json = {
      {"from", "entered"},
      {"utc_offset", timezone::utc_offset_text(timezone::offset_minutes_of(zh, zm) * 60)}};
  db::LOCATION_REC place;
  // Runs after the zone options are parsed, because it compares the entered zone with the database
  // or, if there is none, fills in zh and zm.
  if (placed && !place_zone(a, date, time, entered, place, zh, zm)) return false;
  if (placed) {
    // Typed coordinates take precedence over those of the place, each on its own.
    if (a.latitude.empty()) lat = place.latitude;
    if (a.longitude.empty()) lon = place.longitude;
  }
  chart::BIRTH_REC& b = r.birth;
  // The place goes in first and the fields below overwrite it, so that an entered zone or
  // coordinate wins. Reversing the order would put the place's values back.
  if (placed) db::set_location(b, place);
  b.birth_date = date;
  b.birth_time = time;
  b.zone_hours = static_cast<std::int16_t>(zh);
  b.zone_minutes = static_cast<std::int16_t>(zm);
  b.latitude = lat;
  b.longitude = lon;
  if (!chart::check_chart_request(r, error)) return fail(error);
  b.name = a.name;
  return true;
}

// Takes one of the three records of a session file, with its rectification settings, and runs the
// same checks as for typed data.
bool request_from_session(const ChartArgs& a, chart::ChartRequest& r) {
  const std::string path =
      a.sample ? platform::join_path(platform::main_directory(), "SAMPLE.DAT") : a.session;
  shell::SessionData s;
  const int result = shell::load_session(s, path, false);
  // The loader's results are told apart here: -1 for a file that cannot be opened, 99 for one of
  // another type, and any other nonzero value for the part at which reading stopped.
  if (result == -1) return fail("cannot open " + path);
  if (result == 99) return fail(path + " is not a birth data file");
  if (result != 0)
    return fail(path + " is cut short (part " + std::to_string(result) + " could not be read)");
  // Keeps the index below within the three records.
  if (a.person < 1 || a.person > 3) return fail("--person must be 1, 2 or 3");
  const std::size_t i = static_cast<std::size_t>(a.person - 1);
  const chart::BIRTH_REC& p = s.persons[i];
  std::string error;
  r.birth = p;  // keeps the names and places
  if (!chart::check_chart_request(r, error))
    return fail("record " + std::to_string(a.person) + " of " + path + ": " + error);
  // Birth and rectification share the index. The caller reads time_known from here to decide
  // whether the birth time counts as unknown.
  r.rect = s.rect[i];
  if (!a.name.empty()) r.birth.name = a.name;
  // Either lookup may find no name, which is shown as a question mark below.
  const char* zone = db::time_zone_name(p.zone_index);
  const char* special = db::special_code_name(p.special_code);
  const std::string offset =
      timezone::utc_offset_text(timezone::offset_minutes_of(p.zone_hours, p.zone_minutes) * 60);
  // The offset comes from the stored hours and minutes, the zone's name from a separate index
  // field.
  zone_origin.text = offset + " (" + (zone ? zone : "?") + ", " + (special ? special : "?") +
                     "), from " + (a.sample ? std::string("the sample") : path);
  zone_origin.json = {{"from", a.sample ? "sample" : "session"}, {"utc_offset", offset}};
  return true;
}

// Gives the place within the sign only, as the sign has a column of its own. 2730 arc minutes
// leave 930 after one full sign of 1800 and print as 15°30'.
std::string position(int longitude) {
  const int lon = chart::to_circle(longitude);
  char text[32];
  std::snprintf(text, sizeof text, "%2d°%02d'", lon % 1800 / 60, lon % 60);
  return text;
}

// The names as astrologers write them (the reports replace the same two through their name
// table).
const char* shown(const char* name) {
  return chart::reader_name(name);
}

std::string coordinate_text(const DEG_MIN& d) {
  char text[32];
  std::snprintf(text, sizeof text, "%d°%02d'%c", d.degrees, d.minutes, d.direction);
  return text;
}

// The flags stored in the result decide which sections appear, so the text follows what the chart
// was computed with, not the command line.
void print_chart(const chart::ChartResult& r) {
  const auto& b = r.birth;
  const auto& c = r.chart;
  const bool houses = r.flags & chart::kOptHouses;
  if (!b.name.empty()) std::printf("%s\n", b.name.c_str());
  const std::string date_pattern = chart::short_date_pattern();  // as reports and wheels write it
  std::printf("Born %s %02d:%02d:%02d, zone %s, %s %s\n",
              chart::format_pattern_date(date_pattern, b.birth_date).c_str(), b.birth_time.hour,
              b.birth_time.minute, b.birth_time.second,
              timezone::west_offset_text(b.zone_hours, b.zone_minutes).c_str(),
              coordinate_text(b.latitude).c_str(), coordinate_text(b.longitude).c_str());
  if (!zone_origin.text.empty()) std::printf("Zone: %s\n", zone_origin.text.c_str());
  if (!zone_origin.note.empty()) std::printf("Note: %s\n", zone_origin.note.c_str());
  // A method number without a name gives empty text, seen by its first character, and the solar
  // chart's name is shown instead.
  if (r.flags & chart::kOptNoBirthTime)
    std::printf("Birth time unknown: computed for %02d:%02d by the \"%s\"\n", r.rect.time.hour,
                r.rect.time.minute,
                chart::rect_method_name(*chart::rect_method_name(r.rect.method)
                                            ? int{r.rect.method}
                                            : int{chart::kSolarChart}));
  // Solar and flat charts replace the chosen system by equal houses from the Sun or 0° Aries.
  const bool no_time = r.flags & chart::kOptNoBirthTime;
  // The tests run in order: no houses at all, then the two charts without a birth time that bring
  // their own houses, then the system recorded in the result.
  const std::string houses_used = !houses ? std::string()
                                  : no_time && r.rect.method == chart::kSolarChart
                                      ? std::string("Equal House from the Sun")
                                  : no_time && r.rect.method == chart::kFlatChart
                                      ? std::string("Equal House from 0° Aries")
                                      : std::string(house_text(r.house_system));
  std::printf("%s chart%s%s\n", (r.flags & chart::kOptSidereal) ? "Sidereal" : "Tropical",
              houses ? ", houses: " : "", houses_used.c_str());
  // The Greenwich time is kept from midnight of the noon date, so it may run into the next day.
  DATES gmt_date = b.noon_date;
  int gmt_hour = b.gmt_time.hour;
  // Hour 31 becomes 07 on the following day. ADJ_DATE then puts right a day beyond the end of its
  // month, such as January 32.
  if (gmt_hour >= 24) {
    gmt_hour -= 24;
    gmt_date.day = static_cast<std::int16_t>(gmt_date.day + 1);
    ADJ_DATE(&gmt_date);
  }
  // The stored sidereal time is 12 hours on for southern births, so the local one is asked for
  // instead of printing the field.
  const TIM lst = chart::local_sidereal_time(b);
  std::printf("Greenwich %s %02d:%02d:%02d, local sidereal time %02d:%02d:%02d\n\n",
              chart::format_pattern_date(date_pattern, gmt_date).c_str(), gmt_hour, b.gmt_time.minute,
              b.gmt_time.second, lst.hour, lst.minute, lst.second);

  // The table normally ends with the Part of Fortune; the vertex option extends it to the East
  // Point.
  const int last = (r.flags & chart::kOptVertex) ? chart::kEastPoint : chart::kPartOfFortune;
  std::printf("%-16s %-12s %-8s %s\n", "Body", "Sign", "Position", houses ? "House" : "");
  for (int i = 0; i <= last; ++i) {
    const AS_INF& x = c.bodies[i];
    std::string notes;
    // The field has two marked states, 1 for retrograde and 2 for stationary; with other values
    // nothing is added.
    if (x.retrograde == 1) notes += " retrograde";
    if (x.retrograde == 2) notes += " stationary";
    if (houses && x.near_cusp) notes += " near cusp";
    if (x.intercepted) notes += " intercepted";
    // Stays empty without houses, so the column prints nothing instead of a meaningless number.
    char house[8] = "";
    if (houses) std::snprintf(house, sizeof house, "%5d", x.house);
    std::printf("%-16s %-12s %-8s %s%s\n", shown(chart::body_name(i)), chart::sign_name(x.sign),
                position(x.longitude).c_str(), house, notes.c_str());
  }
  if (houses) {
    std::printf("\nHouse cusps\n");
    // The table has 13 entries with cusp 12 also in front, so counting from 1 prints each house
    // once. The sign is the wrapped position divided by 1800, from 0 to 11.
    for (int k = 1; k <= 12; ++k)
      std::printf("%4d  %-12s %s\n", k,
                  chart::sign_name(chart::to_circle(c.cusps[static_cast<std::size_t>(k)]) / 1800),
                  position(c.cusps[static_cast<std::size_t>(k)]).c_str());
    std::string intercepted;
    // This array is indexed by sign, 0 for Aries, not by house.
    for (int s = 0; s < 12; ++s)
      if (c.intercepted[static_cast<std::size_t>(s)])
        intercepted += std::string(intercepted.empty() ? "" : ", ") + chart::sign_name(s);
    if (!intercepted.empty()) std::printf("Intercepted signs: %s\n", intercepted.c_str());
  }
  if (r.flags & chart::kOptAspects) {
    std::printf("\nAspects\n");
    // Each body has its own list of aspects, and one with an empty list prints nothing. The loop
    // covers all bodies, whatever the table above ended with.
    for (int i = 0; i < chart::kBodyCount; ++i)
      for (const ASPECT_ENTRY& e : c.bodies.aspects(i))
        std::printf("%-16s %-15s %-20s orb %d°\n", shown(chart::body_name(i)),
                    shown(chart::aspect_name(e.aspect)), shown(chart::point_name(e.other)), e.orb);
  }
  if (r.flags & chart::kOptSummary) {
    const auto& s = c.summary;
    std::printf("\nSummary (Sun to Pluto)\n");
    // The array holds water before earth, so the labels must keep this order.
    std::printf("Elements: fire %d, water %d, earth %d, air %d\n", s.elements[0], s.elements[1],
                s.elements[2], s.elements[3]);
    std::printf("Qualities: cardinal %d, fixed %d, mutable %d\n", s.qualities[0], s.qualities[1],
                s.qualities[2]);
    // Aries, Gemini, ... (fire and air) count second in the table.
    std::printf("Polarity: positive signs (fire and air) %d, negative signs (earth and water) %d\n",
                s.polarity[1], s.polarity[0]);
    if (houses) {
      std::printf("Hemispheres: eastern %d, western %d, above %d, below %d\n", s.hemisphere[0],
                  s.hemisphere[1], s.hemisphere[2], s.hemisphere[3]);
      std::printf("Houses: angular %d, succedent %d, cadent %d\n", s.house_kinds[0],
                  s.house_kinds[1], s.house_kinds[2]);
      // Zero stands for no oriental planet, and the line is left out.
      if (s.oriental_planet)
        std::printf("Oriental planet: %s\n", chart::body_name(s.oriental_planet));
    }
  }
}

// Reads stdin one line at a time, each at most kMaxLine bytes, and answers each line.
void run_jsonl(const chart::ChartDefaults& defaults) {
  // A reader at the other end of a pipe gets each answer at once; a file is written in blocks.
  // The buffer holds a whole answer, so that one goes out in one write.
  struct stat st {};
  // If the check itself fails, output is treated as going to a reader and flushed after each
  // answer.
  const bool to_file = ::fstat(STDOUT_FILENO, &st) == 0 && S_ISREG(st.st_mode);
  static char out_buffer[1 << 16];
  // setvbuf has to come before the first output on stdout. The buffer is static because stdout
  // goes on using it after this function returns, up to the flush at exit.
  std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
  std::string line;
  bool overlong = false;
  // Writes one answer for one input line and resets the state for the next. An overlong line gets
  // an error object instead of being parsed, so answers keep the order of the requests.
  auto answer = [&]() {
    std::string out =
        overlong ? chart::error_json(chart::kErrorBadInput, "line longer than 1 MiB").dump()
                 : chart::handle_chart_json_line(line, defaults);
    out.push_back('\n');
    std::fwrite(out.data(), 1, out.size(), stdout);
    if (!to_file) std::fflush(stdout);
    line.clear();
    overlong = false;
  };
  char buffer[1 << 16];
  std::size_t n;
  // Blocks do not end where lines do. start marks the first byte not yet taken, and line carries
  // an unfinished piece over to the next block.
  while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (buffer[i] != '\n') continue;
      if (!overlong) line.append(buffer + start, i - start);
      // Removes the carriage return of a CRLF ending before the length is measured, so both kinds
      // of line end have the same limit.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // The limit holds for the line without its end, to the byte.
      if (line.size() > kMaxLine) overlong = true;
      answer();
      start = i + 1;
    }
    // Keeps the rest of the block after its last newline. Once a line is overlong its bytes are
    // dropped, which bounds the memory at the limit plus about one block.
    if (!overlong) line.append(buffer + start, n - start);
    // One byte more may still be the carriage return of the line's end.
    if (line.size() > kMaxLine + 1) {
      // The flag outlives the cleared text until the newline arrives, so the whole long line gets
      // a single error answer.
      overlong = true;
      line.clear();
    }
  }
  // A last line without a newline is still answered. Input that ends with a newline leaves nothing
  // pending, so no extra answer follows.
  if (overlong || !line.empty()) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The loop lets one byte over the limit pass in case it is a carriage return; here it is known
    // whether it was.
    if (line.size() > kMaxLine) overlong = true;
    answer();
  }
}

// Settles the defaults from settings and options, then either serves stdin or builds, computes and
// prints one chart. The settings must be read first, as the natal options come from them.
void run(const ChartArgs& a, bool flags_given, bool house_given) {
  shell::read_settings_only();
  const auto& natal = shell::chart_options()[shell::kOptBirth];
  chart::ChartDefaults defaults;
  // --flags replaces the settings' bits, and the switches are added to whichever base applies.
  // With --flags 32 --aspects the result is 32 + 64 = 96, houses and aspects.
  defaults.flags =
      static_cast<std::uint16_t>((flags_given ? *a.flags : natal.flags) | switch_bits(a));
  // An unknown house system in the settings quietly becomes Placidus, whereas an unknown one on
  // the command line is an error below.
  defaults.house_system =
      chart::house_system(natal.house_system) ? natal.house_system : chart::kPlacidus;
  if (house_given) {
    auto h = chart::parse_house_system(a.house);
    if (!h) {
      fail("--house must be one of " + house_keys() + " (or 0..6)");
      return;
    }
    defaults.house_system = *h;
  }
  if (a.jsonl && a.json) {
    fail("--json and --jsonl exclude each other");
    return;
  }
  {
    // One report of a missing orb file is enough; charts then use the built-in orbs.
    chart::load_orb_record(chart::kNatalOrbRecord);
  }
  // Branches off before the birth options are looked at, so in this mode they have no effect; each
  // line brings its own birth data.
  if (a.jsonl) {
    run_jsonl(defaults);
    return;
  }
  const bool from_session = a.sample || !a.session.empty();
  // Options that would compete with the session's record are refused. --name is not among them,
  // because it merely replaces the record's name.
  if (from_session &&
      (!a.date.empty() || !a.time.empty() || !a.zone.empty() || !a.latitude.empty() ||
       !a.longitude.empty() || !a.place.empty() || !a.utc_offset.empty())) {
    fail("give the birth data either by options or by --session/--sample, not both");
    return;
  }
  chart::ChartRequest request;
  // Whichever function ran has already printed its message and set the exit status.
  if (!(from_session ? request_from_session(a, request) : request_from_options(a, request))) return;
  request.flags = defaults.flags;
  request.house_system = defaults.house_system;
  // The unknown-time bit follows the rectification record, so it is set even when neither the
  // settings nor --flags contain it.
  if (request.rect.time_known == 0) request.flags |= chart::kOptNoBirthTime;

  chart::ChartResult result;
  chart::compute_natal_chart(request, result, a.json);
  // In JSON mode a failed chart is still printed, with its error inside, and the exit status is 1.
  // Text mode prints only the message.
  if (a.json) {
    auto out = chart::chart_result_json(result);
    // The note is added to the zone object at this point, because it is known separately from the
    // zone that was entered.
    if (!zone_origin.json.is_null()) {
      if (!zone_origin.note.empty()) zone_origin.json["note"] = zone_origin.note;
      out["zone_source"] = zone_origin.json;
    }
    // Names may hold bytes that are not valid UTF-8. The replace handler writes a substitute
    // character for them, where the default would throw.
    std::printf("%s\n",
                out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
    if (result.status.error != 0) exit_status() = 1;
    return;
  }
  if (result.status.error != 0) {
    fail("the chart was abandoned (error " + std::to_string(result.status.error) + ")");
    return;
  }
  print_chart(result);
}

RegisterCommand reg([](CLI::App& app) {
  auto* cmd = app.add_subcommand("chart", "Compute a natal chart and print it (or JSON)");
  auto args = std::make_shared<ChartArgs>();
  // Parsed into a separate number, so that the optional in ChartArgs remains empty unless the
  // callback finds the option was used.
  auto flags = std::make_shared<unsigned>(0);
  cmd->footer(
      "Birth data by options: --date 1990-01-15 --time 10:30 --zone 5 --lat 40N42 --lon 74W00\n"
      "(zone = hours to add to local time for Greenwich time, west positive: 5 for New York,\n"
      "-1 for Paris, 5:30 or -5:30 for half hours), or --utc-offset -05:00 in the usual\n"
      "convention (east of Greenwich positive: +01:00 for Paris, +05:30 for India).\n"
      "Or --place \"COUNTRY;STATE;LOCATION\" of the location database (the state may be empty\n"
      "when the country has one place of that name): its coordinates, and the zone and summer\n"
      "time the time-zone database gives for the date and time there unless --zone or\n"
      "--utc-offset is given. A clock time skipped or repeated when the clocks changed needs\n"
      "--fold earlier|later (the earlier or the later of its two Greenwich times).\n"
      "Or --session FILE [--person 1|2|3], or --sample.\n"
      "Chart options default to the natal options of the settings file; --flags N replaces them\n"
      "and each named switch adds its bit. --jsonl reads one JSON request a line from stdin.\n"
      "\n"
      "A --jsonl request: {\"birth_date\":{\"year\":1990,\"month\":1,\"day\":15},\n"
      "  \"birth_time\":{\"hour\":10,\"minute\":30},\"zone_hours\":5,\n"
      "  \"latitude\":{\"degrees\":40,\"minutes\":42,\"direction\":\"N\"},\n"
      "  \"longitude\":{\"degrees\":74,\"minutes\":0,\"direction\":\"W\"},\"house_system\":2,\"flags\":96}\n"
      "(optional: zone_minutes, house_system, flags, rectification).\n"
      "The answer: bodies[18] {name, longitude (arc minutes), longitude_degrees, sign, sign_name,\n"
      "  degree_in_sign, degree, minute, house, retrograde, aspects[] {aspect, name, other,\n"
      "  other_name, orb}}, house_cusps[12] {house, longitude, longitude_degrees, sign_name,\n"
      "  degree_in_sign}, cusps[13] (the raw table, cusp 12 first), intercepted[12], ext (bit\n"
      "  13), summary (bit 8), noon_date, gmt_time, sidereal_time (stored, 12 hours on in the\n"
      "  south), local_sidereal_time, messages, error null. A request that cannot be charted is\n"
      "  answered {\"error\":{\"code\",\"message\"},\"request\":...}; --json then exits 1.\n"
      "The JSON Schema: share/velmo/schema/velmo.schema.json.");
  cmd->add_option("--date,--birth-date", args->date, "Local birth date, YYYY-MM-DD (1585..2100)");
  cmd->add_option("--time,--birth-time", args->time,
                  "Local clock time, HH:MM or HH:MM:SS (24-hour)");
  cmd->add_option("--zone,--zone-hours", args->zone,
                  "Zone offset [-]H or [-]H:MM, west of Greenwich positive");
  cmd->add_option("--utc-offset", args->utc_offset,
                  "UTC offset +HH:MM or -HH:MM, east of Greenwich positive (+01:00 for Paris)");
  cmd->add_option("--place", args->place,
                  "COUNTRY;STATE;LOCATION of the location database, with its time zone");
  cmd->add_option("--fold", args->fold,
                  "earlier or later: which reading of a skipped or repeated clock time");
  cmd->add_option("--lat,--latitude", args->latitude, "Latitude, degrees N/S minutes, e.g. 40N42");
  cmd->add_option("--lon,--longitude", args->longitude,
                  "Longitude, degrees E/W minutes, e.g. 74W00");
  // The help text is built from the house-system list when the command is registered. The value
  // itself is checked in run(), not by the parser.
  auto* house = cmd->add_option("--house,--house-system", args->house, house_keys() + ", or 0..6");
  cmd->add_option("--name", args->name, "Name shown above the chart");
  cmd->add_option("--session", args->session, "Take the birth data from a session file (*.DAT)");
  cmd->add_option("--person", args->person,
                  "Which record of the session: 1 first, 2 second, 3 transit event")
      ->check(CLI::Range(1, 3));
  cmd->add_flag("--sample", args->sample, "Take the birth data from the shipped sample session");
  // The range is that of the 16-bit flags field, so the later cast loses nothing.
  auto* flags_opt =
      cmd->add_option("--flags", *flags, "Chart option bits as a number (replaces the settings)")
          ->check(CLI::Range(0, 65535));
  // Each switch below only sets its own bool; switch_bits turns them into the option bits, so a
  // new switch needs an entry in both places.
  cmd->add_flag("--sidereal", args->sidereal, "Sidereal chart (bit 0)");
  cmd->add_flag("--houses", args->houses, "Find houses (bit 5)");
  cmd->add_flag("--aspects", args->aspects, "Find aspects (bit 6)");
  cmd->add_flag("--extended-aspects", args->extended_aspects, "Find extended aspects (bit 7)");
  cmd->add_flag("--summary", args->summary, "Summary tallies (bit 8)");
  cmd->add_flag("--misc", args->misc, "Miscellaneous information (bit 9)");
  cmd->add_flag("--print-text", args->print_text, "Print text in report (bit 10)");
  cmd->add_flag("--vertex", args->vertex, "Vertex and East Point (bit 11)");
  cmd->add_flag("--extended-info", args->extended_info,
                "Extended miscellaneous information (bit 13)");
  cmd->add_flag("--json", args->json, "Print the chart as one JSON object");
  cmd->add_flag("--jsonl", args->jsonl,
                "Read one JSON request a line from stdin, write one result a line");
  // Runs after parsing, when count() can tell an option that was given from one left at its
  // default.
  cmd->callback([args, flags, flags_opt, house]() {
    if (flags_opt->count() > 0) args->flags = *flags;
    run(*args, flags_opt->count() > 0, house->count() > 0);
  });
});

}  // namespace
}  // namespace velmo::cli
