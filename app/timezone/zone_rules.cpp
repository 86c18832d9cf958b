// A zone of the system's time-zone database through cctz.
#include "app/timezone/zone_rules.h"

#include <cctz/civil_time.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

namespace velmo::timezone {
namespace {

using Seconds = cctz::time_point<cctz::seconds>;

Seconds at(std::int64_t instant) {
  return Seconds(cctz::seconds(instant));
}
std::int64_t instant_of(const Seconds& tp) {
  return tp.time_since_epoch().count();
}

bool name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '+' || c == '-' || c == '.';
}

// The database's history is walked this far at most to find the standard time beneath a run of
// daylight periods (wartime Britain kept summer time through five winters: about a dozen).
constexpr int kMaxSteps = 64;

}  // namespace

bool plausible_zone_name(std::string_view name) {
  if (name.empty() || name.size() > 64 || name == "localtime") return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (part.empty() || part.front() == '.' || part.front() == '-') return false;
    for (char c : part)
      if (!name_char(c)) return false;
    start = end + 1;
  }
  return true;
}

std::optional<ZoneRules> ZoneRules::load(std::string_view name, std::string& error) {
  if (!plausible_zone_name(name)) {
    error = "\"" + std::string(name) + "\" is not a time-zone name (names look like Europe/Paris)";
    return std::nullopt;
  }
  cctz::time_zone zone;
  if (!cctz::load_time_zone(std::string(name), &zone)) {
    const char* dir = std::getenv("TZDIR");
    error = "the time-zone database (" + std::string(dir && *dir ? dir : "/usr/share/zoneinfo") +
            ") has no zone \"" + std::string(name) + "\"";
    return std::nullopt;
  }
  return ZoneRules(zone, std::string(name));
}

ZoneState ZoneRules::raw_state(std::int64_t instant) const {
  const cctz::time_zone::absolute_lookup a = zone_.lookup(at(instant));
  ZoneState s;
  s.utc_offset = a.offset;
  s.standard_offset = a.offset;
  s.database_dst = a.is_dst;
  s.abbreviation = a.abbr ? a.abbr : "";
  return s;
}

// The instant of the change of time-keeping before (or after) `instant`.
std::optional<std::int64_t> ZoneRules::neighbour_transition(std::int64_t instant,
                                                            bool forward) const {
  cctz::time_zone::civil_transition t;
  const bool found =
      forward ? zone_.next_transition(at(instant), &t) : zone_.prev_transition(at(instant), &t);
  if (!found) return std::nullopt;
  // `to` is the first clock reading after the change; when the clocks went back it is repeated
  // and the later of its two instants is the change itself.
  const cctz::time_zone::civil_lookup l = zone_.lookup(t.to);
  return instant_of(l.kind == cctz::time_zone::civil_lookup::REPEATED ? l.post : l.pre);
}

int ZoneRules::standard_offset_at(std::int64_t instant, const ZoneState& state) const {
  if (!state.database_dst) {
    // A zone with negative daylight saving calls its larger offset standard: the neighbouring
    // "daylight" period with the smaller offset is the standard time here.
    int standard = state.utc_offset;
    for (bool forward : {false, true}) {
      const auto t = neighbour_transition(instant, forward);
      if (!t) continue;
      const ZoneState n = raw_state(forward ? *t : *t - 1);
      if (n.database_dst && n.utc_offset < standard) standard = n.utc_offset;
    }
    return standard;
  }
  // Daylight time: the offset of the nearest standard period, looked for backwards first.
  for (bool forward : {false, true}) {
    std::int64_t from = instant;
    for (int step = 0; step < kMaxSteps; ++step) {
      const auto t = neighbour_transition(from, forward);
      if (!t || (forward ? *t <= from : *t > from)) break;
      const ZoneState n = raw_state(forward ? *t : *t - 1);
      if (!n.database_dst) return n.utc_offset < state.utc_offset ? n.utc_offset : state.utc_offset;
      from = forward ? *t : *t - 1;
    }
  }
  return state.utc_offset;
}

ZoneState ZoneRules::state_at(std::int64_t instant) const {
  ZoneState s = raw_state(instant);
  s.standard_offset = standard_offset_at(instant, s);
  return s;
}

LocalInstants ZoneRules::local(const CivilTime& c) const {
  const cctz::civil_second cs(c.year, c.month, c.day, c.hour, c.minute, c.second);
  const cctz::time_zone::civil_lookup l = zone_.lookup(cs);
  LocalInstants r;
  if (l.kind == cctz::time_zone::civil_lookup::UNIQUE) {
    r.before = r.after = instant_of(l.pre);
    r.before_state = r.after_state = state_at(r.before);
    return r;
  }
  r.kind =
      l.kind == cctz::time_zone::civil_lookup::SKIPPED ? LocalKind::kSkipped : LocalKind::kRepeated;
  r.before = instant_of(l.pre);
  r.after = instant_of(l.post);
  // In a skipped hour both readings lie on the far side of the change from the offset they use,
  // so each takes its time-keeping from its own side of the change.
  const std::int64_t change = instant_of(l.trans);
  r.change = change;
  r.before_state = state_at(change - 1);
  r.after_state = state_at(change);
  return r;
}

CivilTime ZoneRules::utc_civil(std::int64_t instant) {
  const cctz::civil_second cs = cctz::convert(at(instant), cctz::utc_time_zone());
  return CivilTime{
      static_cast<int>(cs.year()), cs.month(), cs.day(), cs.hour(), cs.minute(), cs.second()};
}

std::string database_version() {
  const char* dir = std::getenv("TZDIR");
  std::ifstream in(std::string(dir && *dir ? dir : "/usr/share/zoneinfo") + "/tzdata.zi");
  std::string line;
  if (!std::getline(in, line)) return {};
  const std::string prefix = "# version ";
  if (line.rfind(prefix, 0) != 0 || line.size() > prefix.size() + 16) return {};
  return line.substr(prefix.size());
}

}  // namespace velmo::timezone
