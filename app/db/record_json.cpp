// Birth and location records as JSON.
#include "app/db/record_json.h"

#include "app/db/stored_text.h"

#include <cstdio>

#include "app/db/time_zones.h"
#include "platform/code_page.h"

namespace velmo::db {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Turns location and birth records into JSON and parses them back with checks. Names are kept in
// the ANSI code page in records and as UTF-8 in JSON. The field readers throw BadField at the
// first bad value; location_from_json() and birth_from_json() catch it and return its message with
// false. Both fill local records and assign the caller's only at the end, so a failed parse
// changes nothing but `error`.
struct BadField {
  std::string message;
};

// A direction of 0 is written as an empty text, not as a NUL character.
ordered_json coord_json(const DEG_MIN& c) {
  const char d[2] = {c.direction ? c.direction : ' ', 0};
  return ordered_json{{"degrees", c.degrees},
                      {"minutes", c.minutes},
                      {"direction", c.direction ? std::string(d) : ""}};
}

ordered_json date_json(const DATES& d) {
  return ordered_json{{"month", d.month}, {"day", d.day}, {"year", d.year}};
}

ordered_json time_json(const TIM& t) {
  return ordered_json{{"hour", t.hour}, {"minute", t.minute}, {"second", t.second}};
}

// Raw code-page bytes above 127 are generally not valid UTF-8, and the JSON library by default
// refuses to serialize such text.
std::string utf8(const std::string& ansi) {
  return platform::ansi_to_utf8(ansi);
}

// A missing or null key gives `fallback`, which is not checked against the limits. Both limits are
// inclusive and must fit 16 bits because of the final cast. A value written as 3.0 is a
// floating-point number to the library and is refused.
std::int16_t number(const json& obj, const std::string& path, const char* key, long lo, long hi,
                    long fallback) {
  const auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return static_cast<std::int16_t>(fallback);
  if (!it->is_number_integer()) throw BadField{path + key + " must be a whole number"};
  const long v = it->get<long>();
  if (v < lo || v > hi)
    throw BadField{path + key + " must be within " + std::to_string(lo) + " and " +
                   std::to_string(hi)};
  return static_cast<std::int16_t>(v);
}

std::string text(const json& obj, const char* key, std::size_t max_chars) {
  const auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return {};
  if (!it->is_string()) throw BadField{std::string(key) + " must be a text"};
  // Checked before the conversion, so that a text with a problem is reported and not converted.
  const std::string problem = utf8_text_problem(it->get<std::string>());
  if (!problem.empty()) throw BadField{std::string(key) + ": " + problem};
  std::string ansi = platform::utf8_to_ansi(it->get<std::string>());
  // The limit applies to the converted text: a letter that takes two bytes in UTF-8 but one in the
  // code page counts once.
  if (ansi.size() > max_chars)
    throw BadField{std::string(key) + " is longer than " + std::to_string(max_chars) +
                   " characters"};
  // 0x01 separates the parts of a key and NUL ends a name in a location record, so either one
  // inside a name would shift the parts after it.
  if (ansi.find('\x01') != std::string::npos || ansi.find('\0') != std::string::npos)
    throw BadField{std::string(key) + " holds a control character"};
  return ansi;
}

// Takes either a short text or an object with degrees, minutes and direction. `letters` holds the
// two allowed directions, the default first; a missing coordinate is zero degrees and minutes in
// that direction.
DEG_MIN coordinate(const json& obj, const char* key, int max_degrees, const char* letters) {
  DEG_MIN c{0, 0, letters[0]};
  const auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return c;
  if (it->is_string()) {
    // The short form "40N43".
    const std::string s = it->get<std::string>();
    int deg = 0;
    int min = 0;
    char dir = 0;
    int used = 0;
    // %n does not count in sscanf()'s result, so 3 means all three values were read. "40N43" gives
    // 40, 'N', 43 and `used` 5, equal to the text's size; "40N43x" also gives 5 but has size 6,
    // and is refused.
    if (std::sscanf(s.c_str(), "%d%c%d%n", &deg, &dir, &min, &used) != 3 ||
        used != static_cast<int>(s.size()))
      throw BadField{std::string(key) + " must be like 40N43"};
    // Lower case is 32 above upper case, so 'n' (110) becomes 'N' (78). Other characters moved by
    // this still fail the test below.
    if (dir >= 'a') dir = static_cast<char>(dir - 32);
    if (dir != letters[0] && dir != letters[1])
      throw BadField{std::string(key) + ": direction must be " + letters};
    if (deg < 0 || deg > max_degrees || min < 0 || min > 59)
      throw BadField{std::string(key) + " is out of range"};
    return DEG_MIN{static_cast<std::int16_t>(deg), static_cast<std::int16_t>(min), dir};
  }
  if (!it->is_object()) throw BadField{std::string(key) + " must be an object"};
  // The prefix makes messages name the inner field, such as "latitude.degrees".
  const std::string path = std::string(key) + ".";
  c.degrees = number(*it, path, "degrees", 0, max_degrees, 0);
  c.minutes = number(*it, path, "minutes", 0, 59, 0);
  const auto d = it->find("direction");
  // Without a direction, the default letter set at the top stays.
  if (d != it->end() && !d->is_null()) {
    if (!d->is_string() || d->get<std::string>().size() != 1)
      throw BadField{path + "direction must be one letter"};
    char dir = d->get<std::string>()[0];
    if (dir >= 'a') dir = static_cast<char>(dir - 32);
    if (dir != letters[0] && dir != letters[1])
      throw BadField{path + "direction must be " + letters};
    c.direction = dir;
  }
  return c;
}

const json& object_or_empty(const json& obj, const char* key) {
  // Static because a reference is returned, which must outlive the call. An empty object lets
  // callers read on as usual and get the fallback for each field.
  static const json kEmpty = json::object();
  const auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return kEmpty;
  if (!it->is_object()) throw BadField{std::string(key) + " must be an object"};
  return *it;
}

DATES date_of(const json& obj, const char* key) {
  const json& d = object_or_empty(obj, key);
  const std::string p = std::string(key) + ".";
  // A missing date becomes 0, 0, 0 without an error. The bounds admit month 0 to 13 and day 0 to
  // 32, and the year may be any 16-bit value.
  return DATES{number(d, p, "month", 0, 13, 0), number(d, p, "day", 0, 32, 0),
               number(d, p, "year", -32768, 32767, 0)};
}

TIM time_of(const json& obj, const char* key) {
  const json& t = object_or_empty(obj, key);
  const std::string p = std::string(key) + ".";
  // The limits are those of a 16-bit number, so negative values and hours above 23 pass.
  return TIM{number(t, p, "hour", -32768, 32767, 0), number(t, p, "minute", -32768, 32767, 0),
             number(t, p, "second", -32768, 32767, 0)};
}

// The place fields shared by both records, with the offset computed when it is left out.
void place_from(const json& in, LOCATION_REC& p) {
  p.country = text(in, "country", kCountryChars);
  p.state = text(in, "state", kStateChars);
  p.location = text(in, "location", kLocationChars);
  p.latitude = coordinate(in, "latitude", 90, "NS");
  // The order of the letters matters: "WE" makes west the default here, as "NS" makes north the
  // default above.
  p.longitude = coordinate(in, "longitude", 180, "WE");
  p.zone_index = number(in, "", "zone_index", 0, kTimeZoneCount - 1, 0);
  p.special_code = number(in, "", "special_code", 0, kSpecialCodeCount - 1, 0);
  // One of the two keys is enough to prevent the computation: zone_hours -5 alone means -5 hours
  // and 0 minutes. A key present with null also counts as given and yields 0.
  const bool given = in.contains("zone_hours") || in.contains("zone_minutes");
  p.zone_hours = number(in, "", "zone_hours", -24, 24, 0);
  p.zone_minutes = number(in, "", "zone_minutes", 0, 59, 0);
  // Has to follow the reads above, which fill the zone index and special code in `p`.
  if (!given) apply_gmt_offset(p);
}

}  // namespace

std::string coordinate_text(const DEG_MIN& c) {
  char buf[32];
  // Minutes are padded to two digits, so 40, 'N', 5 becomes "40N05", a form coordinate() reads
  // back. The '?' for an unset direction is not accepted there.
  std::snprintf(buf, sizeof buf, "%d%c%02d", c.degrees, c.direction ? c.direction : '?', c.minutes);
  return buf;
}

ordered_json location_json(const LOCATION_REC& rec) {
  // Both lookups may give null, which is written as an empty name below. The two names are for the
  // reader of the JSON only; place_from() takes just the numbers.
  const char* zone = time_zone_name(rec.zone_index);
  const char* special = special_code_name(rec.special_code);
  return ordered_json{{"country", utf8(rec.country)},
                      {"state", utf8(rec.state)},
                      {"location", utf8(rec.location)},
                      {"latitude", coord_json(rec.latitude)},
                      {"longitude", coord_json(rec.longitude)},
                      {"zone_index", rec.zone_index},
                      {"zone_name", zone ? zone : ""},
                      {"special_code", rec.special_code},
                      {"special_code_name", special ? special : ""},
                      {"zone_hours", rec.zone_hours},
                      {"zone_minutes", rec.zone_minutes}};
}

ordered_json birth_json(const chart::BIRTH_REC& rec, const chart::RECT_REC* rect) {
  ordered_json out{{"name", utf8(rec.name)},
                   {"sex", rec.sex},
                   {"country", utf8(rec.country)},
                   {"state", utf8(rec.state)},
                   {"location", utf8(rec.location)},
                   {"zone_index", rec.zone_index},
                   {"special_code", rec.special_code},
                   {"pm_flag", rec.pm_flag},
                   {"latitude", coord_json(rec.latitude)},
                   {"longitude", coord_json(rec.longitude)},
                   {"birth_date", date_json(rec.birth_date)},
                   {"birth_time", time_json(rec.birth_time)},
                   {"zone_hours", rec.zone_hours},
                   {"zone_minutes", rec.zone_minutes},
                   {"noon_date", date_json(rec.noon_date)},
                   {"gmt_time", time_json(rec.gmt_time)},
                   {"sidereal_time", time_json(rec.sidereal_time)},
                   {"hours_after_noon", rec.hours_after_noon}};
  // The section appears only when a RECT_REC is passed and its time_known is 0; otherwise the key
  // is absent, not null.
  if (rect && rect->time_known == 0)
    out["rectification"] = ordered_json{{"time_known", rect->time_known},
                                        {"method", rect->method},
                                        {"time", time_json(rect->time)},
                                        {"pm_flag", rect->pm_flag},
                                        {"angle_index", rect->angle_index},
                                        {"angle_sign", rect->angle_sign},
                                        {"angle_longitude", rect->angle_longitude},
                                        {"angle_degrees", rect->angle_degrees},
                                        {"angle_minutes", rect->angle_minutes}};
  return out;
}

bool location_from_json(const json& in, LOCATION_REC& rec, std::string& error) {
  try {
    if (!in.is_object()) throw BadField{"a location must be a JSON object"};
    LOCATION_REC p;
    place_from(in, p);
    rec = p;
    return true;
  } catch (const BadField& bad) {
    error = bad.message;
    return false;
  }
}

bool birth_from_json(const json& in, chart::BIRTH_REC& rec, chart::RECT_REC& rect,
                     std::string& error) {
  try {
    if (!in.is_object()) throw BadField{"a person must be a JSON object"};
    // Starting from a cleared record gives a defined value to any field not read below.
    chart::BIRTH_REC b = cleared_birth_rec();
    b.name = text(in, "name", kNameChars);
    b.sex = number(in, "", "sex", 0, 1, 0);
    b.pm_flag = number(in, "", "pm_flag", 0, 1, 0);
    LOCATION_REC p;
    place_from(in, p);
    // The place is parsed into a LOCATION_REC first so that both kinds of record share
    // place_from() and its rules.
    set_location(b, p);
    b.birth_date = date_of(in, "birth_date");
    b.birth_time = time_of(in, "birth_time");
    // The noon date and the GMT and sidereal times are taken as given, not worked out from the
    // birth date and time; left out, they are zeros.
    b.noon_date = date_of(in, "noon_date");
    b.gmt_time = time_of(in, "gmt_time");
    b.sidereal_time = time_of(in, "sidereal_time");
    b.hours_after_noon = number(in, "", "hours_after_noon", -32768, 32767, 0);
    // This value stands when the section is missing or null, so `rect` is replaced on every
    // successful parse.
    chart::RECT_REC r = no_rectification();
    const auto it = in.find("rectification");
    if (it != in.end() && !it->is_null()) {
      if (!it->is_object()) throw BadField{"rectification must be an object"};
      const json& o = *it;
      const std::string q = "rectification.";
      r.time_known = number(o, q, "time_known", -32768, 32767, 0);
      r.method = number(o, q, "method", 0, 4, 0);
      r.time = time_of(o, "time");
      r.pm_flag = number(o, q, "pm_flag", 0, 1, 0);
      r.angle_index = number(o, q, "angle_index", -32768, 32767, 0);
      r.angle_sign = number(o, q, "angle_sign", 0, 11, 0);
      r.angle_degrees = number(o, q, "angle_degrees", 0, 29, 0);
      r.angle_minutes = number(o, q, "angle_minutes", 0, 59, 0);
      // Must follow the reads of sign, degrees and minutes, which supply the fallback in minutes
      // of arc: a sign spans 30 degrees, or 1800 minutes. Sign 4, 15 degrees, 30 minutes gives
      // 7200 + 900 + 30 = 8130. The largest result, 21599, fits 16 bits.
      r.angle_longitude = number(o, q, "angle_longitude", -32768, 32767,
                                 r.angle_sign * 1800 + r.angle_degrees * 60 + r.angle_minutes);
    }
    rec = b;
    rect = r;
    return true;
  } catch (const BadField& bad) {
    error = bad.message;
    return false;
  }
}

}  // namespace velmo::db
