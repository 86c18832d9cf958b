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

#include "app/chart/aspects.h"
#include "app/chart/body_fields.h"
#include "app/chart/chart_json.h"
#include "app/chart/orb_record.h"
#include "app/shell/chart_options.h"
#include "app/shell/session_data.h"
#include "app/shell/startup.h"
#include "cli/command.h"
#include "platform/paths.h"

namespace velmo::cli {
namespace {

using chart::ChartOption;

constexpr const char* kHouseNames[7] = {"Equal House", "Koch",          "Placidus", "M House",
                                        "Campanus",    "Regiomontanus", "Morinus"};
constexpr std::size_t kMaxLine = 1u << 20;

struct ChartArgs {
  std::string date, time, zone, latitude, longitude, house, name;
  std::string session;
  int person = 1;
  bool sample = false;
  std::optional<unsigned> flags;
  bool sidereal = false, houses = false, aspects = false, extended_aspects = false, summary = false,
       misc = false, print_text = false, vertex = false, extended_info = false;
  bool json = false, jsonl = false;
};

// Whole number of the text from `at`, at most `max_digits` digits; advances `at`.
std::optional<int> digits(const std::string& s, std::size_t& at, std::size_t max_digits) {
  std::size_t start = at;
  int v = 0;
  while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])) &&
         at - start < max_digits)
    v = v * 10 + (s[at++] - '0');
  if (at == start) return std::nullopt;
  return v;
}

bool parse_date(const std::string& s, DATES& d) {
  std::size_t at = 0;
  auto y = digits(s, at, 4);
  if (!y || at >= s.size() || s[at++] != '-') return false;
  auto m = digits(s, at, 2);
  if (!m || at >= s.size() || s[at++] != '-') return false;
  auto day = digits(s, at, 2);
  if (!day || at != s.size()) return false;
  d = {static_cast<std::int16_t>(*m), static_cast<std::int16_t>(*day),
       static_cast<std::int16_t>(*y)};
  return true;
}

bool parse_time(const std::string& s, TIM& t) {
  std::size_t at = 0;
  auto h = digits(s, at, 2);
  if (!h || at >= s.size() || s[at++] != ':') return false;
  auto m = digits(s, at, 2);
  if (!m) return false;
  int sec = 0;
  if (at < s.size()) {
    if (s[at++] != ':') return false;
    auto v = digits(s, at, 2);
    if (!v || at != s.size()) return false;
    sec = *v;
  }
  t = {static_cast<std::int16_t>(*h), static_cast<std::int16_t>(*m),
       static_cast<std::int16_t>(sec)};
  return true;
}

// "5", "5:30", "-3:30", "+0:45": hours west of Greenwich; the minutes take the hours' sign.
bool parse_zone(const std::string& s, int& hours, int& minutes, std::string& error) {
  std::size_t at = 0;
  bool negative = false;
  if (at < s.size() && (s[at] == '-' || s[at] == '+')) negative = s[at++] == '-';
  auto h = digits(s, at, 2);
  int m = 0;
  if (h && at < s.size()) {
    if (s[at++] != ':') h.reset();
    auto v = digits(s, at, 2);
    if (!v || at != s.size())
      h.reset();
    else
      m = *v;
  }
  if (!h || m > 59) {
    error = "--zone must be hours or hours:minutes, for example 5, 5:30 or -3:30";
    return false;
  }
  if (negative && *h == 0 && m != 0) {
    error = "--zone " + s +
            ": a zone less than one hour east of Greenwich cannot be kept (the "
            "minutes take the sign of the hours)";
    return false;
  }
  hours = negative ? -*h : *h;
  minutes = m;
  return true;
}

// "40N42": degrees, direction letter, minutes.
bool parse_coordinate(const std::string& s, const char* letters, DEG_MIN& d) {
  std::size_t at = 0;
  auto deg = digits(s, at, 3);
  if (!deg || at >= s.size()) return false;
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[at++])));
  if (c != letters[0] && c != letters[1]) return false;
  auto min = digits(s, at, 2);
  if (!min || at != s.size()) return false;
  d = {static_cast<std::int16_t>(*deg), static_cast<std::int16_t>(*min), c};
  return true;
}

std::optional<int> parse_house(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (s.size() == 1 && s[0] >= '0' && s[0] <= '6') return s[0] - '0';
  static const std::pair<const char*, int> kNames[] = {
      {"equal", 0},         {"equal-house", 0}, {"koch", 1},     {"placidus", 2},
      {"m-house", 3},       {"mhouse", 3},      {"campanus", 4}, {"regiomontanus", 5},
      {"regiomantanus", 5}, {"morinus", 6}};
  for (const auto& [name, n] : kNames)
    if (s == name) return n;
  return std::nullopt;
}

bool fail(const std::string& message) {
  std::fprintf(stderr, "velmo chart: %s\n", message.c_str());
  exit_status() = 1;
  return false;
}

constexpr const char* kMethodNames[5] = {"Solar Chart Method", "Flat Chart Method",
                                         "Sunrise Birth-Time", "Trial & Error", "Use Known Angle"};

// The birth block as a JSON request, so that birth data from any source meets the same checks.
nlohmann::json request_json(const DATES& date, const TIM& time, int zone_hours, int zone_minutes,
                            const DEG_MIN& lat, const DEG_MIN& lon) {
  nlohmann::json in;
  in["birth_date"] = {{"year", date.year}, {"month", date.month}, {"day", date.day}};
  in["birth_time"] = {{"hour", time.hour}, {"minute", time.minute}, {"second", time.second}};
  in["zone_hours"] = zone_hours;
  in["zone_minutes"] = zone_minutes;
  in["latitude"] = {{"degrees", lat.degrees},
                    {"minutes", lat.minutes},
                    {"direction", std::string(1, lat.direction)}};
  in["longitude"] = {{"degrees", lon.degrees},
                     {"minutes", lon.minutes},
                     {"direction", std::string(1, lon.direction)}};
  return in;
}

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

// The chart request from the birth options; false after reporting what is wrong.
bool request_from_options(const ChartArgs& a, chart::ChartRequest& r) {
  std::string missing;
  for (auto [value, option] : {std::pair{&a.date, "--date"},
                               {&a.time, "--time"},
                               {&a.zone, "--zone"},
                               {&a.latitude, "--lat"},
                               {&a.longitude, "--lon"}})
    if (value->empty()) missing += std::string(missing.empty() ? "" : ", ") + option;
  if (!missing.empty())
    return fail("birth data needs " + missing + " (or --session FILE, or --sample)");
  DATES date{};
  if (!parse_date(a.date, date)) return fail("--date must be YYYY-MM-DD, for example 1990-01-15");
  TIM time{};
  if (!parse_time(a.time, time))
    return fail("--time must be HH:MM or HH:MM:SS (24-hour), for example 10:30");
  int zh = 0, zm = 0;
  std::string error;
  if (!parse_zone(a.zone, zh, zm, error)) return fail(error);
  DEG_MIN lat{}, lon{};
  if (!parse_coordinate(a.latitude, "NS", lat))
    return fail("--lat must be degrees, N or S, minutes, for example 40N42");
  if (!parse_coordinate(a.longitude, "EW", lon))
    return fail("--lon must be degrees, E or W, minutes, for example 74W00");
  chart::ChartDefaults none;
  if (!chart::parse_chart_request(request_json(date, time, zh, zm, lat, lon), none, r, error))
    return fail(error);
  r.birth.name = a.name;
  return true;
}

bool request_from_session(const ChartArgs& a, chart::ChartRequest& r) {
  const std::string path =
      a.sample ? platform::join_path(platform::main_directory(), "SAMPLE.DAT") : a.session;
  shell::SessionData s;
  const int result = shell::load_session(s, path, false);
  if (result == -1) return fail("cannot open " + path);
  if (result == 99) return fail(path + " is not a birth data file");
  if (result != 0)
    return fail(path + " is cut short (part " + std::to_string(result) + " could not be read)");
  if (a.person < 1 || a.person > 3) return fail("--person must be 1, 2 or 3");
  const std::size_t i = static_cast<std::size_t>(a.person - 1);
  const chart::BIRTH_REC& p = s.persons[i];
  std::string error;
  chart::ChartDefaults none;
  if (!chart::parse_chart_request(request_json(p.birth_date, p.birth_time, p.zone_hours,
                                               p.zone_minutes, p.latitude, p.longitude),
                                  none, r, error))
    return fail("record " + std::to_string(a.person) + " of " + path + ": " + error);
  const chart::RECT_REC rect = s.rect[i];
  const DEG_MIN lat = r.birth.latitude, lon = r.birth.longitude;
  r.birth = p;  // keeps the names and places; the checked numbers are the same
  r.birth.latitude = lat;
  r.birth.longitude = lon;
  r.rect = rect;
  if (!a.name.empty()) r.birth.name = a.name;
  return true;
}

std::string position(int longitude) {
  const int lon = chart::to_circle(longitude);
  char text[32];
  std::snprintf(text, sizeof text, "%2d°%02d'", lon % 1800 / 60, lon % 60);
  return text;
}

std::string coordinate_text(const DEG_MIN& d) {
  char text[32];
  std::snprintf(text, sizeof text, "%d°%02d'%c", d.degrees, d.minutes, d.direction);
  return text;
}

void print_chart(const chart::ChartResult& r) {
  const auto& b = r.birth;
  const auto& c = r.chart;
  const bool houses = r.flags & chart::kOptHouses;
  if (!b.name.empty()) std::printf("%s\n", b.name.c_str());
  std::printf("Born %04d-%02d-%02d %02d:%02d:%02d, zone %+d:%02d, %s %s\n", b.birth_date.year,
              b.birth_date.month, b.birth_date.day, b.birth_time.hour, b.birth_time.minute,
              b.birth_time.second, b.zone_hours, b.zone_minutes,
              coordinate_text(b.latitude).c_str(), coordinate_text(b.longitude).c_str());
  if (r.flags & chart::kOptNoBirthTime)
    std::printf("Birth time unknown: computed for %02d:%02d by the \"%s\"\n", r.rect.time.hour,
                r.rect.time.minute,
                kMethodNames[r.rect.method >= 0 && r.rect.method < 5 ? r.rect.method : 0]);
  std::printf("%s chart%s%s\n", (r.flags & chart::kOptSidereal) ? "Sidereal" : "Tropical",
              houses ? ", houses: " : "", houses ? kHouseNames[r.house_system] : "");
  // The Greenwich time is kept from midnight of the noon date, so it may run into the next day.
  DATES gmt_date = b.noon_date;
  int gmt_hour = b.gmt_time.hour;
  if (gmt_hour >= 24) {
    gmt_hour -= 24;
    gmt_date.day = static_cast<std::int16_t>(gmt_date.day + 1);
    ADJ_DATE(&gmt_date);
  }
  std::printf("Greenwich %04d-%02d-%02d %02d:%02d:%02d, sidereal time %02d:%02d:%02d\n\n",
              gmt_date.year, gmt_date.month, gmt_date.day, gmt_hour, b.gmt_time.minute,
              b.gmt_time.second, b.sidereal_time.hour, b.sidereal_time.minute,
              b.sidereal_time.second);

  const int last = (r.flags & chart::kOptVertex) ? chart::kEastPoint : chart::kPartOfFortune;
  std::printf("%-16s %-12s %-8s %s\n", "Body", "Sign", "Position", houses ? "House" : "");
  for (int i = 0; i <= last; ++i) {
    const AS_INF& x = c.bodies[i];
    std::string notes;
    if (x.retrograde == 1) notes += " retrograde";
    if (x.retrograde == 2) notes += " stationary";
    if (houses && x.near_cusp) notes += " near cusp";
    if (x.intercepted) notes += " intercepted";
    char house[8] = "";
    if (houses) std::snprintf(house, sizeof house, "%5d", x.house);
    std::printf("%-16s %-12s %-8s %s%s\n", chart::body_name(i), chart::sign_name(x.sign),
                position(x.longitude).c_str(), house, notes.c_str());
  }
  if (houses) {
    std::printf("\nHouse cusps\n");
    for (int k = 1; k <= 12; ++k)
      std::printf("%4d  %-12s %s\n", k,
                  chart::sign_name(chart::to_circle(c.cusps[static_cast<std::size_t>(k)]) / 1800),
                  position(c.cusps[static_cast<std::size_t>(k)]).c_str());
    std::string intercepted;
    for (int s = 0; s < 12; ++s)
      if (c.intercepted[static_cast<std::size_t>(s)])
        intercepted += std::string(intercepted.empty() ? "" : ", ") + chart::sign_name(s);
    if (!intercepted.empty()) std::printf("Intercepted signs: %s\n", intercepted.c_str());
  }
  if (r.flags & chart::kOptAspects) {
    std::printf("\nAspects\n");
    for (int i = 0; i < chart::kBodyCount; ++i)
      for (const ASPECT_ENTRY& e : c.bodies.aspects(i))
        std::printf("%-16s %-15s %-20s orb %d°\n", chart::body_name(i),
                    chart::aspect_name(e.aspect), chart::point_name(e.other), e.orb);
  }
  if (r.flags & chart::kOptSummary) {
    const auto& s = c.summary;
    std::printf("\nSummary (Sun to Pluto)\n");
    std::printf("Elements: fire %d, water %d, earth %d, air %d\n", s.elements[0], s.elements[1],
                s.elements[2], s.elements[3]);
    std::printf("Qualities: cardinal %d, fixed %d, mutable %d\n", s.qualities[0], s.qualities[1],
                s.qualities[2]);
    std::printf("Polarity: odd signs %d, even signs %d\n", s.polarity[0], s.polarity[1]);
    if (houses) {
      std::printf("Hemispheres: eastern %d, western %d, above %d, below %d\n", s.hemisphere[0],
                  s.hemisphere[1], s.hemisphere[2], s.hemisphere[3]);
      std::printf("Houses: angular %d, succedent %d, cadent %d\n", s.house_kinds[0],
                  s.house_kinds[1], s.house_kinds[2]);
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
  const bool to_file = ::fstat(STDOUT_FILENO, &st) == 0 && S_ISREG(st.st_mode);
  static char out_buffer[1 << 16];
  std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
  std::string line;
  bool overlong = false;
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
  while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (buffer[i] != '\n') continue;
      if (!overlong) line.append(buffer + start, i - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // The limit holds for the line without its end, to the byte.
      if (line.size() > kMaxLine) overlong = true;
      answer();
      start = i + 1;
    }
    if (!overlong) line.append(buffer + start, n - start);
    // One byte more may still be the carriage return of the line's end.
    if (line.size() > kMaxLine + 1) {
      overlong = true;
      line.clear();
    }
  }
  if (overlong || !line.empty()) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxLine) overlong = true;
    answer();
  }
}

void run(const ChartArgs& a, bool flags_given, bool house_given) {
  shell::read_settings_only();
  const auto& natal = shell::chart_options()[shell::kOptBirth];
  chart::ChartDefaults defaults;
  defaults.flags =
      static_cast<std::uint16_t>((flags_given ? *a.flags : natal.flags) | switch_bits(a));
  defaults.house_system =
      natal.house_system >= 0 && natal.house_system <= 6 ? natal.house_system : 2;
  if (house_given) {
    auto h = parse_house(a.house);
    if (!h) {
      fail(
          "--house must be one of equal, koch, placidus, m-house, campanus, regiomontanus, morinus "
          "(or 0..6)");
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
  if (a.jsonl) {
    run_jsonl(defaults);
    return;
  }
  const bool from_session = a.sample || !a.session.empty();
  if (from_session && (!a.date.empty() || !a.time.empty() || !a.zone.empty() ||
                       !a.latitude.empty() || !a.longitude.empty())) {
    fail("give the birth data either by options or by --session/--sample, not both");
    return;
  }
  chart::ChartRequest request;
  if (!(from_session ? request_from_session(a, request) : request_from_options(a, request))) return;
  request.flags = defaults.flags;
  request.house_system = defaults.house_system;
  if (request.rect.time_known == 0) request.flags |= chart::kOptNoBirthTime;

  chart::ChartResult result;
  chart::compute_natal_chart(request, result, a.json);
  if (a.json) {
    std::printf("%s\n", chart::chart_result_json(result)
                            .dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                            .c_str());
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
  auto flags = std::make_shared<unsigned>(0);
  cmd->footer(
      "Birth data by options: --date 1990-01-15 --time 10:30 --zone 5 --lat 40N42 --lon 74W00\n"
      "(zone = hours to add to local time for Greenwich time, west positive: 5 for New York,\n"
      "-1 for Paris, 5:30 or -5:30 for half hours). Or --session FILE [--person 1|2|3], or "
      "--sample.\n"
      "Chart options default to the natal options of the settings file; --flags N replaces them\n"
      "and each named switch adds its bit. --jsonl reads one JSON request a line from stdin.");
  cmd->add_option("--date,--birth-date", args->date, "Local birth date, YYYY-MM-DD (1585..2100)");
  cmd->add_option("--time,--birth-time", args->time,
                  "Local clock time, HH:MM or HH:MM:SS (24-hour)");
  cmd->add_option("--zone,--zone-hours", args->zone,
                  "Zone offset [-]H or [-]H:MM, west of Greenwich positive");
  cmd->add_option("--lat,--latitude", args->latitude, "Latitude, degrees N/S minutes, e.g. 40N42");
  cmd->add_option("--lon,--longitude", args->longitude,
                  "Longitude, degrees E/W minutes, e.g. 74W00");
  auto* house =
      cmd->add_option("--house,--house-system", args->house,
                      "equal, koch, placidus, m-house, campanus, regiomontanus, morinus, or 0..6");
  cmd->add_option("--name", args->name, "Name shown above the chart");
  cmd->add_option("--session", args->session, "Take the birth data from a session file (*.DAT)");
  cmd->add_option("--person", args->person,
                  "Which record of the session: 1 first, 2 second, 3 transit event")
      ->check(CLI::Range(1, 3));
  cmd->add_flag("--sample", args->sample, "Take the birth data from the shipped sample session");
  auto* flags_opt =
      cmd->add_option("--flags", *flags, "Chart option bits as a number (replaces the settings)")
          ->check(CLI::Range(0, 65535));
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
  cmd->callback([args, flags, flags_opt, house]() {
    if (flags_opt->count() > 0) args->flags = *flags;
    run(*args, flags_opt->count() > 0, house->count() > 0);
  });
});

}  // namespace
}  // namespace velmo::cli
