// Birth and location records as JSON, for the command line: the field names of BIRTH_REC, the
// rectification record and LOCATION_REC, coordinates as {"degrees","minutes","direction"},
// dates as {"month","day","year"}, times as {"hour","minute","second"}. Texts are UTF-8 in
// JSON and Windows-1252 in the records.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "app/chart/birth_rec.h"
#include "app/db/location_rec.h"

namespace velmo::db {

nlohmann::ordered_json birth_json(const chart::BIRTH_REC& rec, const chart::RECT_REC* rect);
nlohmann::ordered_json location_json(const LOCATION_REC& rec);

// Reads a person: fields left out are zero (directions 'N' and 'W'); a missing GMT offset is
// computed from the time zone and special code; an object "rectification" gives the
// rectification record (else the person has none: first word 1). False with a message naming the
// field when a field is mistyped, out of range or too long for the record.
bool birth_from_json(const nlohmann::json& in, chart::BIRTH_REC& rec, chart::RECT_REC& rect,
                     std::string& error);
bool location_from_json(const nlohmann::json& in, LOCATION_REC& rec, std::string& error);

// "40N43", "74W00": degrees, direction, two-digit minutes.
std::string coordinate_text(const DEG_MIN& c);

}  // namespace velmo::db
