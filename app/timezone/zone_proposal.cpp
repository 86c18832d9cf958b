// The zone fields proposed from the time-zone database.
#include "app/timezone/zone_proposal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/db/key_compare.h"
#include "app/db/time_zones.h"
#include "app/timezone/zone_rules.h"
#include "platform/code_page.h"

namespace velmo::timezone {
namespace {

std::string utf8(const std::string& ansi) {
  return platform::ansi_to_utf8(ansi);
}

// Either test is enough. A query made from a bare zone name has an empty country, so the
// "Australia/" prefix decides there. The result goes to zone_fields_for, where UTC+8 and UTC+10
// depend on it.
bool in_australia(const ZoneQuery& q, std::string_view zone) {
  return db::keys_equal(db::trim_trailing_blanks(q.place.country), "australia") ||
         zone.rfind("Australia/", 0) == 0;
}

// Seconds east of Greenwich of a longitude's local mean time (4 minutes of time a degree).
int mean_time_offset(const DEG_MIN& lon) {
  // A degree is 240 seconds of time and a minute of arc 4, so 2°20' east gives 2 * 240 + 20 * 4 =
  // 560 seconds. Degrees and minutes are magnitudes and the direction letter alone carries the
  // sign; a letter other than W or w counts as east.
  const int seconds = lon.degrees * 240 + lon.minutes * 4;
  return lon.direction == 'W' || lon.direction == 'w' ? -seconds : seconds;
}

std::string longitude_text(const DEG_MIN& lon) {
  char text[32];
  // The two escaped bytes are the degree sign in UTF-8, as the texts for the user are UTF-8. An
  // unset direction prints as E, in step with mean_time_offset, which counts it as east.
  std::snprintf(text, sizeof text, "%d\xC2\xB0%02d'%c", lon.degrees, lon.minutes,
                lon.direction ? lon.direction : 'E');
  return text;
}

std::string quoted(const char* s) {
  return std::string("\"") + (s ? s : "?") + "\"";
}

// Greenwich date and time from midnight, as the calendar's conversion gives them.
void greenwich(const DATES& date, const TIM& time, const ZoneFields& f, DATES& out_date,
               TIM& out_time) {
  // NOON_DATE takes pointers to non-const data, so it gets copies and the caller's date and time
  // stay as they were.
  DATES local = date, noon{};
  TIM clock = time, at{};
  // The conversion uses the record's fields, not the database's offset, so the Greenwich time
  // shown is the one the record will yield, including any rounding to the minute.
  NOON_DATE(&local, &noon, &at, &clock, f.zone_hours, f.zone_minutes);
  // An hour of 24 or more belongs to the next day: 25 becomes 1 and the day goes up by one. The
  // day is raised without regard to the month's length, so ADJ_DATE has to follow.
  if (at.hour >= 24) {
    at.hour = static_cast<std::int16_t>(at.hour - 24);
    noon.day = static_cast<std::int16_t>(noon.day + 1);
    ADJ_DATE(&noon);
  }
  out_date = noon;
  out_time = at;
}

// The wording turns on the zone index: a list entry is named together with its special code, while
// "Other" shows the offset in the fields' own west-positive form. Neither branch gives an empty
// string, which fields_and_rounding relies on when it changes the first character.
std::string fields_text(const ZoneReading& r) {
  const ZoneFields& f = r.fields;
  if (f.zone_index != db::kZoneOther)
    return quoted(db::time_zone_name(f.zone_index)) + " with " +
           quoted(db::special_code_name(f.special_code)) + " gives it exactly";
  return std::string("the zone list has no entry for it: zone \"Other\" with GMT offset ") +
         west_offset_text(f.zone_hours, f.zone_minutes) +
         " (hours to add to local time for Greenwich time, west positive)";
}

std::string greenwich_text(const ZoneReading& r) {
  return clock_text(r.utc_time.hour, r.utc_time.minute, r.utc_time.second) + " Greenwich on " +
         date_text(r.utc_date);
}

// The proposal comes in by value and keeps what was settled before the failure, such as the zone
// name. Clearing the readings makes chosen() return nullptr. The message has no final full stop;
// the explanation adds it.
ZoneProposal failed(ZoneProposal p, ProposalError error, const std::string& message) {
  p.error = error;
  p.message = message + "; enter the zone fields by hand";
  p.explanation = p.message + ".";
  p.readings.clear();
  return p;
}

}  // namespace

const ZoneReading* ZoneProposal::chosen(Fold fold) const {
  // A single reading is returned whatever the fold, so callers may pass kNone for an unambiguous
  // time. The pointer leads into `readings` and holds only while that vector is alive and
  // unchanged.
  if (readings.size() == 1) return &readings.front();
  if (readings.size() != 2 || fold == Fold::kNone) return nullptr;
  // Picking by index depends on propose_zone storing the earlier Greenwich time first.
  return fold == Fold::kEarlier ? &readings[0] : &readings[1];
}

std::optional<Fold> parse_fold(std::string_view text) {
  if (text == "earlier") return Fold::kEarlier;
  if (text == "later") return Fold::kLater;
  return std::nullopt;
}

// Runs in a fixed order: check the calendar date, check the years, settle the zone, load its
// rules, turn the local time into one or two readings, then write the explanation. A failed step
// returns at once through failed(), so the later steps can count on a valid date and loaded rules.
ZoneProposal propose_zone(const ZoneQuery& q, const PlaceZones& zones) {
  ZoneProposal p;
  const std::string place_name =
      q.place.location.empty()
          ? std::string()
          : utf8(q.place.location) +
                (q.place.country.empty() ? std::string() : ", " + utf8(q.place.country));
  const std::string when =
      date_text(q.date) + " at " + clock_text(q.time.hour, q.time.minute, q.time.second);
  DATES date = q.date;
  TIM time = q.time;
  // The seconds have their own range test here, 0 to 59, beside the engine's checks of date and
  // time. This comes before the test of the years, so an impossible date is reported as kBadDate
  // even when its year is out of range too.
  if (BAD_DATE(&date) != 0 || BAD_TIME(&time, 1) != 0 || q.time.second < 0 || q.time.second > 59) {
    char numeric[64];
    std::snprintf(numeric, sizeof numeric, "%04d-%02d-%02d %02d:%02d:%02d", q.date.year,
                  q.date.month, q.date.day, q.time.hour, q.time.minute, q.time.second);
    return failed(p, ProposalError::kBadDate,
                  std::string("the date and time ") + numeric + " do not exist in the calendar");
  }
  // Both limits are inclusive: 1585 and 2100 are accepted.
  if (q.date.year < kFirstYear || q.date.year > kLastYear)
    return failed(p, ProposalError::kOutOfRange,
                  "the time-zone database is used for the years " + std::to_string(kFirstYear) +
                      " to " + std::to_string(kLastYear) + ", not for " + date_text(q.date));
  // A zone name in the query wins over the place; `zones` is consulted just when that name is
  // empty.
  p.zone = q.zone;
  p.source = ZoneSource::kGiven;
  if (p.zone.empty()) {
    const auto found = zones.find(q.place.country, q.place.state, q.place.location);
    if (!found)
      return failed(p, ProposalError::kNoZone,
                    (place_name.empty() ? std::string("the place") : place_name) +
                        " has no time-zone name in the location database");
    p.zone = found->zone;
    p.source = found->source;
  }
  std::string error;
  // load() tells a malformed name from one the database lacks, and its text is passed on unchanged
  // as the reason.
  const auto rules = ZoneRules::load(p.zone, error);
  if (!rules) return failed(p, ProposalError::kUnknownZone, error);

  const CivilTime local{q.date.year, q.date.month,  q.date.day,
                        q.time.hour, q.time.minute, q.time.second};
  const LocalInstants l = rules->local(local);
  p.local_time = l.kind == LocalKind::kUnique    ? LocalTime::kUnique
                 : l.kind == LocalKind::kSkipped ? LocalTime::kSkipped
                                                 : LocalTime::kRepeated;
  const bool australia = in_australia(q, p.zone);
  // Set inside reading_of, which captures it by reference, and read later by the explanation. The
  // readings must therefore be built before the text.
  bool mean_time_of_place = false;
  auto reading_of = [&](const ZoneState& s) {
    ZoneReading r;
    r.utc_offset = s.utc_offset;
    r.standard_offset = s.standard_offset;
    r.abbreviation = s.abbreviation;
    // The database's local mean time is that of its zone's main city; a place's own clocks
    // kept the mean time of its own longitude.
    if (s.local_mean_time() && q.has_longitude) {
      // The database's offset serves as the reference for the calendar day. For 171°45' west,
      // `own` starts at -41220; against a database offset of 45184 the difference is -86404, so
      // one day is added and `own` becomes 45180, or UTC+12:33.
      int own = mean_time_offset(q.place.longitude);
      // Near the date line the database keeps the calendar day the place kept (Samoa counted
      // Asian dates until 1892): the place's mean time is taken on the same side.
      while (own - s.utc_offset > 43200) own -= 86400;
      while (own - s.utc_offset < -43200) own += 86400;
      // Both offsets get the same value, so the saving passed to time_kind is zero.
      r.utc_offset = r.standard_offset = own;
      mean_time_of_place = true;
    }
    r.kind =
        time_kind(r.utc_offset - r.standard_offset, s.abbreviation, p.zone, s.local_mean_time());
    // `exact` looks at both offsets, `rounded` at the total alone, since that is the one the user
    // is told about. An offset of 560 seconds is not exact and rounds to 9 minutes.
    const bool exact = r.utc_offset % 60 == 0 && r.standard_offset % 60 == 0;
    r.rounded = r.utc_offset % 60 != 0;
    r.fields = zone_fields_for(round_to_minutes(r.utc_offset), round_to_minutes(r.standard_offset),
                               r.kind, australia, exact);
    // Read back from the finished fields, so the texts report the offset the record will really
    // hold.
    r.field_offset_minutes = offset_minutes_of(r.fields.zone_hours, r.fields.zone_minutes);
    greenwich(q.date, q.time, r.fields, r.utc_date, r.utc_time);
    // The flag stays set once a reading has used the place's longitude, so the state is tested as
    // well: at the change from local mean time to standard time, the second reading must not be
    // described as mean time.
    if (mean_time_of_place && s.local_mean_time())
      r.summary = "local mean time of " + longitude_text(q.place.longitude) + ", " +
                  utc_offset_text(r.utc_offset) + ", before " + p.zone +
                  " kept a standard time (time-zone database)";
    else
      r.summary = p.zone + ", " + s.abbreviation + ", " + utc_offset_text(r.utc_offset) +
                  ", from the time-zone database";
    if (r.rounded)
      r.summary += "; rounded to the minute: " + utc_offset_text(r.field_offset_minutes * 60);
    return r;
  };
  if (l.kind == LocalKind::kUnique) {
    p.readings.push_back(reading_of(l.before_state));
  } else {
    // In a skipped hour the order turns round. With clocks going from UTC+1 to UTC+2, 02:30 read
    // with the old offset is 01:30 Greenwich and with the new one 00:30, so `after` goes first.
    // When the clocks go back from UTC+2 to UTC+1, `before` is 00:30 and stays first.
    ZoneReading before = reading_of(l.before_state), after = reading_of(l.after_state);
    // The earlier Greenwich time first.
    if (l.after < l.before)
      p.readings = {after, before};
    else
      p.readings = {before, after};
  }

  // The explanation.
  std::string text;
  const char* from = p.source == ZoneSource::kAtlas       ? " (from the world atlas)"
                     : p.source == ZoneSource::kUserPlace ? " (from your entry for this place)"
                                                          : "";
  text = (place_name.empty() ? std::string("Zone ") : place_name + ": zone ") + p.zone + from + ".";
  auto describe = [&](const ZoneReading& r) {
    std::string d = utc_offset_text(r.utc_offset) + ", " + time_kind_text(r.kind);
    // The abbreviation is left out for the place's own mean time, because the database's "LMT"
    // stands for the zone's main city.
    if (r.kind != TimeKind::kLocalMeanTime || !mean_time_of_place) d += " (" + r.abbreviation + ")";
    return d;
  };
  auto fields_and_rounding = [&](const ZoneReading& r) {
    std::string t;
    if (r.rounded)
      t += " The offset has seconds, so it is rounded to the minute: " +
           utc_offset_text(r.field_offset_minutes * 60) + ".";
    std::string fields = fields_text(r);
    // The text starts a sentence here but follows a comma in the two-reading list, hence the
    // capital is made at this point. A leading quotation mark passes through unchanged. The cast
    // is needed because toupper is undefined for negative char values.
    fields[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(fields[0])));
    return t + " " + fields + "; Greenwich time " +
           clock_text(r.utc_time.hour, r.utc_time.minute, r.utc_time.second) + " on " +
           date_text(r.utc_date) + ".";
  };
  if (p.readings.size() == 1) {
    const ZoneReading& r = p.readings.front();
    if (r.kind == TimeKind::kLocalMeanTime && mean_time_of_place)
      text += " On " + when +
              " the place kept no standard time yet: the time-zone database "
              "gives local mean time (LMT, that of " +
              p.zone +
              "'s main city), and the "
              "place's own, for its longitude " +
              longitude_text(q.place.longitude) + ", is " + utc_offset_text(r.utc_offset) + ".";
    else if (r.kind == TimeKind::kLocalMeanTime)
      text += " On " + when +
              " the place kept no standard time yet: the time-zone database "
              "gives local mean time, " +
              describe(r) + ".";
    else
      text += " On " + when + " the time-zone database gives " + describe(r) + ".";
    text += fields_and_rounding(r);
  } else {
    // Adding an offset to the change and reading the sum as Greenwich time gives what the local
    // clocks showed. A change at 01:00 Greenwich from UTC+1 to UTC+2 gives 02:00 and 03:00.
    const CivilTime at_before = ZoneRules::utc_civil(l.change + l.before_state.utc_offset);
    const CivilTime at_after = ZoneRules::utc_civil(l.change + l.after_state.utc_offset);
    const std::string clock = clock_text(q.time.hour, q.time.minute, q.time.second);
    text += " " + clock + " on " + date_text(q.date) +
            (l.kind == LocalKind::kSkipped ? " did not exist: the clocks went forward from "
                                           : " came twice: the clocks went back from ") +
            clock_text(at_before.hour, at_before.minute, at_before.second) + " to " +
            clock_text(at_after.hour, at_after.minute, at_after.second) + " (" +
            utc_offset_text(l.before_state.utc_offset) + " to " +
            utc_offset_text(l.after_state.utc_offset) + "). Choose one of the two readings:";
    // Same order as `readings`, and the same words parse_fold accepts.
    const char* names[2] = {"earlier", "later"};
    for (std::size_t i = 0; i < 2; ++i) {
      const ZoneReading& r = p.readings[i];
      text += std::string(" ") + names[i] + ", " + greenwich_text(r) + " as " + describe(r) + ", " +
              fields_text(r) + (i == 0 ? ";" : ".");
    }
  }
  p.explanation = text;
  return p;
}

// With no place and no longitude, a date before standard time keeps the local mean time of the
// zone's main city.
ZoneProposal propose_zone(std::string_view zone, const DATES& date, const TIM& time) {
  ZoneQuery q;
  q.zone = std::string(zone);
  q.date = date;
  q.time = time;
  return propose_zone(q, PlaceZones{});
}

ZoneProposal propose_zone(const PlaceZones& zones, const db::LOCATION_REC& place, const DATES& date,
                          const TIM& time) {
  ZoneQuery q;
  q.place = place;
  // A direction of zero marks a record without a longitude. Longitude 0 with a direction letter
  // still counts as known.
  q.has_longitude = place.longitude.direction != 0;
  q.date = date;
  q.time = time;
  return propose_zone(q, zones);
}

// Copies the four zone fields and leaves the rest of the record alone. chosen() can return
// nullptr, so callers must test its result before passing it here.
void apply_reading(const ZoneReading& r, chart::BIRTH_REC& rec) {
  rec.zone_index = r.fields.zone_index;
  rec.special_code = r.fields.special_code;
  rec.zone_hours = r.fields.zone_hours;
  rec.zone_minutes = r.fields.zone_minutes;
}

void apply_reading(const ZoneReading& r, db::LOCATION_REC& place) {
  place.zone_index = r.fields.zone_index;
  place.special_code = r.fields.special_code;
  place.zone_hours = r.fields.zone_hours;
  place.zone_minutes = r.fields.zone_minutes;
}

}  // namespace velmo::timezone
