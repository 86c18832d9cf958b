// The zone fields of a birth proposed from the place and the local date and time, so that the
// calendar's conversion (NOON_DATE) gives the Greenwich time the time-zone database gives.
//
// The dialogs and the command line call propose_zone() with the place (or a zone name) and the
// local date and time, show `explanation`, and put the chosen reading into the record with
// apply_reading(). A clock time skipped or repeated by a change of the clocks has two readings,
// the earlier Greenwich instant first; the user picks one (Fold). When the database cannot
// answer (`error`), `message` says why and the fields stay the user's to enter.
//
// Place names go in as the records hold them (Windows-1252); the texts that come out
// (`message`, `explanation`, `summary`) are UTF-8, ready for a widget or a terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/chart/birth_rec.h"
#include "app/db/location_rec.h"
#include "app/timezone/place_zones.h"
#include "app/timezone/zone_fields.h"
#include "engine/velmengn.h"

namespace velmo::timezone {

// Years the proposal covers: the calendar's range for Greenwich dates.
inline constexpr int kFirstYear = 1585;
inline constexpr int kLastYear = 2100;

// One way to read the local clock time.
struct ZoneReading {
  // Seconds east of Greenwich, as the database gives it; for local mean time, that of the
  // place's own longitude when the query has one.
  int utc_offset = 0;
  int standard_offset = 0;  // seconds east: the standard time beneath it
  TimeKind kind = TimeKind::kStandard;
  std::string abbreviation;  // "CEST"; "LMT" for local mean time
  // The record's fields for this reading, their offset rounded to the minute when it had seconds.
  ZoneFields fields;
  bool rounded = false;
  int field_offset_minutes = 0;  // minutes east that the fields give
  // The Greenwich date and time the fields give (from midnight).
  DATES utc_date{};
  TIM utc_time{};
  // "Europe/Paris, CEST, UTC+02:00, from the time-zone database".
  std::string summary;
};

enum class ProposalError {
  kNone,
  kNoZone,       // the place has no zone name
  kUnknownZone,  // the zone name is not one of the system's database
  kOutOfRange,   // the date lies outside the years the proposal covers
  kBadDate,      // the date or time does not exist in the calendar
};

enum class LocalTime { kUnique, kSkipped, kRepeated };

// Which reading of a skipped or repeated clock time: the earlier or the later Greenwich time.
enum class Fold { kNone, kEarlier, kLater };

struct ZoneProposal {
  ProposalError error = ProposalError::kNone;
  std::string message;  // why there is no proposal
  std::string zone;     // "Europe/Paris"
  ZoneSource source = ZoneSource::kGiven;
  LocalTime local_time = LocalTime::kUnique;
  // One reading, or two for a skipped or repeated clock time (earlier Greenwich time first).
  std::vector<ZoneReading> readings;
  // Sentences for the user: where the zone came from, what the database gives, which list
  // entry expresses it, and for a skipped or repeated time both readings.
  std::string explanation;

  bool ok() const { return error == ProposalError::kNone; }
  bool ambiguous() const { return readings.size() > 1; }
  // The reading to use: the only one, or the one the fold picks; nullptr when the time is
  // ambiguous and no fold is given, or when there is no proposal.
  const ZoneReading* chosen(Fold fold) const;
};

// What to propose for.
struct ZoneQuery {
  std::string zone;        // the zone name; when empty it is looked up for the place
  db::LOCATION_REC place;  // names (Windows-1252) and longitude; only the longitude without names
  bool has_longitude = false;
  DATES date{};  // local civil date
  TIM time{};    // local clock time, 24-hour
};

// The proposal for a place of the location database (its zone from `zones`) or for a zone name.
ZoneProposal propose_zone(const ZoneQuery& query, const PlaceZones& zones);
// The same for a zone name given by the caller.
ZoneProposal propose_zone(std::string_view zone, const DATES& date, const TIM& time);
// The same for a place record with its names and coordinates.
ZoneProposal propose_zone(const PlaceZones& zones, const db::LOCATION_REC& place, const DATES& date,
                          const TIM& time);

// Puts a reading's fields into a record.
void apply_reading(const ZoneReading& reading, chart::BIRTH_REC& rec);
void apply_reading(const ZoneReading& reading, db::LOCATION_REC& place);

// "earlier", "later"; reads those words (nullopt for anything else).
std::optional<Fold> parse_fold(std::string_view text);

}  // namespace velmo::timezone
