// The database's check of the zone fields.
#include "app/timezone/zone_check.h"

#include "app/chart/birth_checks.h"
#include "app/db/location_rec.h"
#include "app/timezone/zone_proposal.h"

namespace velmo::timezone {

// Compares the offset entered in a birth record with what the time-zone database proposes for its
// place, date and time. Both text functions turn the record's hours and minutes west into minutes
// east and look among the proposal's readings for the same field_offset_minutes. The birth check
// then hands the warning, if there is one, to the general date check, whose result it returns.
std::optional<std::string> zone_fields_warning(const chart::BIRTH_REC& rec,
                                               const PlaceZones& zones) {
  const ZoneProposal p = propose_zone(zones, db::location_of(rec), rec.birth_date, rec.birth_time);
  if (!p.ok()) return std::nullopt;
  const int entered = offset_minutes_of(rec.zone_hours, rec.zone_minutes);
  std::string gives;
  for (const ZoneReading& r : p.readings) {
    // One matching reading settles it, even if others were already added to the text; the empty
    // string means agreement, unlike nullopt, which means no answer.
    if (r.field_offset_minutes == entered) return std::string();
    gives += std::string(gives.empty() ? "" : " or ") +
             utc_offset_text(r.field_offset_minutes * 60) + " (" + time_kind_text(r.kind) + ")";
  }
  std::string when = date_text(rec.birth_date);
  if (p.ambiguous())
    when += " at " + clock_text(rec.birth_time.hour, rec.birth_time.minute, rec.birth_time.second);
  const std::string place = rec.location.empty() ? p.zone : rec.location;
  return "The time-zone database gives " + gives + " for " + place + " on " + when +
         "; the entered zone gives " + utc_offset_text(entered * 60);
}

// Unlike the warning, this goes through the readings to the end even after a match, because the
// line lists them all.
std::optional<std::string> zone_database_line(const chart::BIRTH_REC& rec,
                                              const PlaceZones& zones) {
  const ZoneProposal p = propose_zone(zones, db::location_of(rec), rec.birth_date, rec.birth_time);
  if (!p.ok()) return std::nullopt;
  const int entered = offset_minutes_of(rec.zone_hours, rec.zone_minutes);
  std::string line;
  bool agrees = false;
  for (const ZoneReading& r : p.readings) {
    line += (line.empty() ? "" : " or ") + r.summary;
    agrees = agrees || r.field_offset_minutes == entered;
  }
  if (p.ambiguous())
    line += std::string(" (the clock time ") +
            (p.local_time == LocalTime::kSkipped ? "was skipped" : "came twice") + ")";
  return line + (agrees ? "; the entered zone agrees"
                        : "; the entered zone gives " + utc_offset_text(entered * 60));
}

int check_birth_entry(const chart::BIRTH_REC& rec, const PlaceZones& zones) {
  const std::optional<std::string> warning = zone_fields_warning(rec, zones);
  // No answer is passed as a null pointer and agreement as a pointer to an empty text, so the date
  // check can tell them apart. The pointer refers to the local above and is valid for this call.
  return chart::check_birth_date(rec, chart::short_date_pattern(), warning ? &*warning : nullptr);
}

}  // namespace velmo::timezone
