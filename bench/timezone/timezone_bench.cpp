// bench_timezone: proposes the zone fields for every place of the world atlas at one local date
// and time, through the installation's zone file as the command line does, and checks each
// Greenwich time against the one zdump (the C library's own reader of the same tzdata) gives,
// timing both in one run.
//
//   bench_timezone [YYYY-MM-DD [HH:MM]]     (default 2025-07-01 12:00)
#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/timezone/place_zones.h"
#include "app/timezone/zone_proposal.h"
#include "app/timezone/zone_rules.h"
#include "platform/code_page.h"
#include "tools/atlasdb/atlas_csv.h"

namespace {

using Clock = std::chrono::steady_clock;

// Turns a Gregorian date into days since 1970-01-01. The year is counted from March, so that a
// leap day comes last and needs no special case. For 1970-01-01 the year becomes 1969, era 4, year
// of era 369 and day of year 306, which sum to 719468 and so give 0.
long long days_from_civil(long long y, int m, int d) {
  y -= m <= 2;
  // Negative years are shifted by 399 first because C++ division rounds toward zero, while the era
  // must round down.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  // March counts as month 0 and February as month 11. The fraction gives the days before the
  // month: 0 for March, 31 for April, 61 for May.
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}
// The count knows no zone and no leap seconds. A local clock time put through it becomes Greenwich
// seconds once the zone's offset, east positive, is subtracted.
long long seconds_of(int y, int mo, int d, int h, int mi, int s) {
  return days_from_civil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s;
}

// Reads a sign followed by hh, hhmm or hhmmss without colons and returns seconds east of
// Greenwich. The sign covers all parts: "-0330" gives -(10800 + 1800) = -12600.
int zdump_offset(const std::string& t) {
  const int sign = t[0] == '-' ? -1 : 1;
  const std::string d = t.substr(1);
  int v = std::stoi(d.substr(0, 2)) * 3600;
  if (d.size() >= 4) v += std::stoi(d.substr(2, 2)) * 60;
  if (d.size() >= 6) v += std::stoi(d.substr(4, 2));
  return sign * v;
}

// One stretch of constant offset. It holds from start, in Greenwich seconds, until the start of
// the next interval in the same vector, so the vectors must stay in time order.
struct Interval {
  long long start;
  int offset;
};

// zdump -i for all zones in one run: each zone's intervals, starts in Greenwich seconds.
std::map<std::string, std::vector<Interval>> zdump_all(const std::set<std::string>& zones,
                                                       int year) {
  // The range reaches past the asked year on both sides, so that a time near New Year still finds
  // its own interval and its neighbours. For 2025 it is "2024,2027".
  std::string command = "zdump -i -c " + std::to_string(year - 1) + "," + std::to_string(year + 2);
  for (const std::string& z : zones) command += " " + z;
  std::map<std::string, std::vector<Interval>> out;
  std::FILE* p = ::popen(command.c_str(), "r");
  // With an empty map, each place whose zone name matches later finds no reading and counts as
  // differing, so a zdump that did not start cannot end in exit status 0.
  if (!p) return out;
  std::string text;
  char buf[1 << 16];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  ::pclose(p);
  std::istringstream in(text);
  std::string line, zone;
  while (std::getline(in, line)) {
    // A header line opens a zone, and the lines after it belong to that zone. The cut drops the
    // four characters TZ=" in front and the closing quote, five in all.
    if (line.rfind("TZ=\"", 0) == 0) {
      zone = line.substr(4, line.size() - 5);
      continue;
    }
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string x; std::getline(fields, x, '\t');) f.push_back(x);
    // Skips the blank lines between zones and whatever comes before the first header.
    if (f.size() < 3 || zone.empty()) continue;
    // A dash instead of a date marks the offset in force before the first listed change. Its start
    // is set so low that any real date falls after it.
    if (f[0] == "-") {
      out[zone].push_back({-(1LL << 62), zdump_offset(f[2])});
      continue;
    }
    // The clock time is "hh", "hh:mm" or "hh:mm:ss".
    std::string t = f[1];
    std::erase(t, ':');
    const int off = zdump_offset(f[2]);
    // The listed clock time is already in the new offset, so subtracting that same offset gives
    // the Greenwich start. A change listed at 03 with +02 starts at 01:00 Greenwich.
    out[zone].push_back({seconds_of(std::stoi(f[0].substr(0, 4)), std::stoi(f[0].substr(5, 2)),
                                    std::stoi(f[0].substr(8, 2)), std::stoi(t.substr(0, 2)),
                                    t.size() >= 4 ? std::stoi(t.substr(2, 2)) : 0,
                                    t.size() >= 6 ? std::stoi(t.substr(4, 2)) : 0) -
                             off,
                         off});
  }
  return out;
}

// zdump's Greenwich readings of a local time (two for a repeated one, none for a skipped one).
std::vector<long long> readings(const std::vector<Interval>& v, long long local) {
  std::vector<long long> out;
  // Each offset is tried and kept only if the resulting instant falls inside its own interval.
  // When clocks go back from +02 to +01 at 01:00 Greenwich, local 02:30 gives 00:30 and 01:30, and
  // both stay, the earlier first.
  for (std::size_t i = 0; i < v.size(); ++i) {
    const long long utc = local - v[i].offset;
    const long long end = i + 1 < v.size() ? v[i + 1].start : (1LL << 62);
    if (utc >= v[i].start && utc < end) out.push_back(utc);
  }
  // The gap runs from the change read with the old offset to the change read with the new one. For
  // +01 to +02 at 01:00 Greenwich that is 02:00 to 03:00 local, so 02:30 yields 00:30 (new offset)
  // and 01:30 (old offset), again the earlier first.
  if (out.empty())  // skipped: read with the offsets on either side of the gap
    for (std::size_t i = 0; i + 1 < v.size(); ++i)
      if (local >= v[i + 1].start + v[i].offset && local < v[i + 1].start + v[i + 1].offset)
        out = {local - v[i + 1].offset, local - v[i].offset};
  return out;
}

}  // namespace

// Times all proposals, then one zdump run, and only afterwards compares the two place by place.
// Exit status is 2 for bad arguments, 1 when loading fails, a place differs or has no proposal,
// and 0 otherwise.
int main(int argc, char** argv) {
  int y = 2025, mo = 7, d = 1, h = 12, mi = 0;
  if (argc > 1 && std::sscanf(argv[1], "%d-%d-%d", &y, &mo, &d) != 3) {
    std::fprintf(stderr, "usage: bench_timezone [YYYY-MM-DD [HH:MM]]\n");
    return 2;
  }
  if (argc > 2 && std::sscanf(argv[2], "%d:%d", &h, &mi) != 2) {
    std::fprintf(stderr, "usage: bench_timezone [YYYY-MM-DD [HH:MM]]\n");
    return 2;
  }
  velmo::atlasdb::AtlasSource atlas;
  std::string error;
  if (!velmo::atlasdb::read_atlas(VELMO_ATLAS_CSV, atlas, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // DATES takes the month first, then the day, then the year.
  const DATES date{static_cast<std::int16_t>(mo), static_cast<std::int16_t>(d),
                   static_cast<std::int16_t>(y)};
  const TIM time{static_cast<std::int16_t>(h), static_cast<std::int16_t>(mi), 0};

  // The proposal as the command line makes it: the zone file read, then one place after another.
  const auto t0 = Clock::now();
  velmo::timezone::PlaceZones zones;
  if (!zones.load(VELMO_DATA_DIR, VELMO_DATA_DIR, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const auto t1 = Clock::now();
  std::vector<velmo::timezone::ZoneProposal> proposals;
  // Keeps regrowth of the vector out of the measured loop. Entry i belongs to atlas row i, which
  // the comparison below relies on.
  proposals.reserve(atlas.rows.size());
  for (const auto& row : atlas.rows)
    proposals.push_back(velmo::timezone::propose_zone(zones, row.place, date, time));
  const auto t2 = Clock::now();

  // The set names each zone once, however many places share it.
  std::set<std::string> names;
  for (const auto& row : atlas.rows) names.insert(row.tz_name);
  const auto z0 = Clock::now();
  const auto dumped = zdump_all(names, y);
  const auto z1 = Clock::now();

  // The local time is counted as if it were Greenwich time; readings() takes each offset off it.
  const long long local = seconds_of(y, mo, d, h, mi, 0);
  // At most ten problem lines are printed over all kinds together, while the counters go on. Each
  // place ends in exactly one of agree, differ, failed or mean_time; the other counters overlap
  // these.
  int agree = 0, differ = 0, ambiguous = 0, failed = 0, other = 0, rounded = 0, shown = 0;
  int standard = 0, atlas_entry = 0, mean_time = 0;
  long long widest_mean_time = 0;
  for (std::size_t i = 0; i < atlas.rows.size(); ++i) {
    const auto& row = atlas.rows[i];
    const auto& p = proposals[i];
    if (!p.ok()) {
      ++failed;
      if (shown++ < 10) std::printf("no proposal: %s\n", p.message.c_str());
      continue;
    }
    // A place in another zone counts as differing, even if its time would happen to match.
    if (p.zone != row.tz_name) {
      ++differ;
      if (shown++ < 10) std::printf("zone %s instead of %s\n", p.zone.c_str(), row.tz_name.c_str());
      continue;
    }
    const auto it = dumped.find(row.tz_name);
    const std::vector<long long> z =
        it == dumped.end() ? std::vector<long long>{} : readings(it->second, local);
    auto instant = [](const velmo::timezone::ZoneReading& r) {
      return seconds_of(r.utc_date.year, r.utc_date.month, r.utc_date.day, r.utc_time.hour,
                        r.utc_time.minute, r.utc_time.second);
    };
    // Either side seeing other than one reading leads here, so a disagreement on whether the time
    // is skipped or repeated also counts as differing.
    if (p.ambiguous() || z.size() != 1) {
      // Both readings of a skipped or repeated time, earlier first, as zdump's intervals give.
      ++ambiguous;
      if (z.size() == 2 && p.readings.size() == 2 && instant(p.readings[0]) == z[0] &&
          instant(p.readings[1]) == z[1]) {
        ++agree;
      } else {
        ++differ;
        if (shown++ < 10)
          std::printf("%s (%s): the two readings differ from zdump's\n",
                      velmo::platform::ansi_to_utf8(row.place.location).c_str(),
                      row.tz_name.c_str());
      }
      continue;
    }
    const auto& r = p.readings.front();
    const long long mine = instant(r);
    if (r.rounded) ++rounded;
    if (r.kind == velmo::timezone::TimeKind::kLocalMeanTime) {
      // zdump's local mean time is that of the zone's main city; the place keeps its own.
      ++mean_time;
      // Local mean times are only measured, never counted as agreeing or differing, so they do not
      // affect the exit status.
      const long long from_zdump = std::llabs(mine - z.front());
      if (from_zdump > widest_mean_time) widest_mean_time = from_zdump;
      continue;
    }
    if (r.fields.zone_index == 21) ++other;
    // In standard time the entry is the atlas's own, which it took from the standard offset.
    if (r.kind == velmo::timezone::TimeKind::kStandard) {
      ++standard;
      if (r.fields.zone_index == row.place.zone_index) ++atlas_entry;
    }
    // Rounding an offset to the whole minute moves the instant by at most 30 seconds: 19 min 32 s
    // taken as 20 min is 28 seconds off. Only readings marked as rounded get this tolerance.
    if (mine == z.front() || (r.rounded && std::llabs(mine - z.front()) <= 30)) {
      ++agree;
    } else {
      ++differ;
      if (shown++ < 10)
        std::printf("%s; %s; %s (%s): %lld s from zdump\n",
                    velmo::platform::ansi_to_utf8(row.place.country).c_str(),
                    velmo::platform::ansi_to_utf8(row.place.state).c_str(),
                    velmo::platform::ansi_to_utf8(row.place.location).c_str(), row.tz_name.c_str(),
                    mine - z.front());
    }
  }
  const double load_ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
  const double propose_ms = std::chrono::duration<double, std::milli>(t2 - t1).count();
  const double zdump_ms = std::chrono::duration<double, std::milli>(z1 - z0).count();
  std::printf("%04d-%02d-%02d %02d:%02d local, time-zone database %s\n", y, mo, d, h, mi,
              velmo::timezone::database_version().c_str());
  std::printf(
      "places %zu in %zu zones: %d agree with zdump, %d differ (%d skipped or repeated "
      "times, both readings checked), "
      "%d without a proposal\n",
      atlas.rows.size(), names.size(), agree, differ, ambiguous, failed);
  if (mean_time > 0)
    std::printf(
        "local mean time: %d places keep that of their own longitude, up to %lld s from "
        "zdump's (the zone's main city's)\n",
        mean_time, widest_mean_time);
  std::printf(
      "fields: %d \"Other\", %d rounded to the minute; of the %d in standard time %d "
      "have the atlas's zone entry\n",
      other, rounded, standard, atlas_entry);
  // Milliseconds times 1000 over the number of places gives microseconds each: 50 ms for 10000
  // places is 5 us.
  std::printf("proposal: zone file read in %.1f ms, %zu proposals in %.1f ms (%.2f us each)\n",
              load_ms, atlas.rows.size(), propose_ms, 1000.0 * propose_ms / atlas.rows.size());
  std::printf("zdump -i for the %zu zones: %.1f ms (%.2f us a place)\n", names.size(), zdump_ms,
              1000.0 * zdump_ms / atlas.rows.size());
  return differ == 0 && failed == 0 ? 0 : 1;
}
