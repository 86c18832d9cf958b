// One zone of the system's time-zone database (Debian's tzdata in /usr/share/zoneinfo, or
// $TZDIR), read through cctz: the offset at an instant with the standard offset beneath it, and
// the instants a local clock time stands for, one or, around a change of the clocks, two.
#pragma once

#include <cctz/time_zone.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmo::timezone {

// A civil date and time in the proleptic Gregorian calendar.
struct CivilTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// Time-keeping at one instant. Offsets are seconds east of Greenwich.
struct ZoneState {
  int utc_offset = 0;
  // The offset of standard time then; daylight saving always adds to it, so a zone that calls
  // its winter time the daylight one (Europe/Dublin) counts its smaller offset as standard.
  int standard_offset = 0;
  bool database_dst = false;  // the database's own flag
  std::string abbreviation;   // "CEST", "LMT", "+0545"
  int save() const { return utc_offset - standard_offset; }
  bool local_mean_time() const { return abbreviation == "LMT"; }
};

enum class LocalKind { kUnique, kSkipped, kRepeated };

// The instants (seconds since 1970, Greenwich) a local clock time stands for.
struct LocalInstants {
  LocalKind kind = LocalKind::kUnique;
  // kUnique: both are the instant. Otherwise `before` reads the clock with the offset in force
  // before the change and `after` with the one after it.
  std::int64_t before = 0, after = 0;
  std::int64_t change = 0;  // the instant the clocks changed (kSkipped, kRepeated)
  ZoneState before_state, after_state;
};

// True for a name that can only name a zone file below the database's folder: letters, digits,
// '/', '_', '+', '-' and inner dots, no empty, "." or ".." part, at most 64 characters, and not
// "localtime" (the machine's own setting, not a place's zone).
bool plausible_zone_name(std::string_view name);

class ZoneRules {
 public:
  // The zone of that name; nullopt with a message when the system's database has no such zone.
  static std::optional<ZoneRules> load(std::string_view name, std::string& error);

  const std::string& name() const { return name_; }
  ZoneState state_at(std::int64_t instant) const;
  LocalInstants local(const CivilTime& local) const;
  // Greenwich civil time of an instant.
  static CivilTime utc_civil(std::int64_t instant);

 private:
  ZoneRules(cctz::time_zone zone, std::string name) : zone_(zone), name_(std::move(name)) {}
  ZoneState raw_state(std::int64_t instant) const;
  int standard_offset_at(std::int64_t instant, const ZoneState& state) const;
  std::optional<std::int64_t> neighbour_transition(std::int64_t instant, bool forward) const;

  cctz::time_zone zone_;
  std::string name_;
};

// The version of the system's database ("2025b"), read from its "tzdata.zi"; empty if unknown.
std::string database_version();

}  // namespace velmo::timezone
