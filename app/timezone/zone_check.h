// The time-zone database's check of a birth's zone fields, run with the birth-date check when
// the birth data are confirmed: for a place whose zone is known, in any country, a warning when
// the entered fields give another offset than the database for that date and time.
#pragma once

#include <optional>
#include <string>

#include "app/chart/birth_rec.h"
#include "app/timezone/place_zones.h"

namespace velmo::timezone {

// nullopt when the database cannot answer for the record (no zone for its place, an unknown
// zone, a date outside the years it covers); an empty text when the fields agree with it (with
// either reading of a skipped or repeated time); else the warning, in Windows-1252:
// "The time-zone database gives UTC+02:00 (summer time) for Lyon on 13 July 1985; the entered
// zone gives UTC+01:00".
std::optional<std::string> zone_fields_warning(const chart::BIRTH_REC& rec,
                                               const PlaceZones& zones);

// One line on what the database gives for a record and whether its fields agree, in UTF-8:
// "Europe/Paris, CEST, UTC+02:00, from the time-zone database; the entered zone agrees";
// nullopt when the database cannot answer.
std::optional<std::string> zone_database_line(const chart::BIRTH_REC& rec, const PlaceZones& zones);

// The birth-date check with the database's view of the zone fields: returns what the check
// returns (0, or the day field's control when the date is invalid).
int check_birth_entry(const chart::BIRTH_REC& rec, const PlaceZones& zones);

}  // namespace velmo::timezone
