// LOCATION_REC and the place fields of a BIRTH_REC.
#include "app/db/location_rec.h"

#include "platform/byte_codec.h"
#include "platform/code_page.h"

namespace velmo::db {

// Converts places between LOCATION_REC and its fixed 130-byte form, copies them to and from birth
// records, makes cleared records and turns OEM text into ANSI. The encoder and decoder walk the
// same fields in the same order and widths, so a change to one must be made in the other.
std::array<std::uint8_t, kLocationRecSize> encode_location_rec(const LOCATION_REC& rec) {
  platform::ByteWriter w(kLocationRecSize);
  w.fixed_string(rec.country, 31);
  w.fixed_string(rec.state, 31);
  w.fixed_string(rec.location, 42);
  w.i16(rec.longitude.degrees);
  w.i16(rec.longitude.minutes);
  w.u8(static_cast<std::uint8_t>(rec.longitude.direction));
  w.u8(rec.longitude_spare);
  w.i16(rec.latitude.degrees);
  w.i16(rec.latitude.minutes);
  w.u8(static_cast<std::uint8_t>(rec.latitude.direction));
  w.u8(rec.latitude_spare);
  w.i16(rec.zone_index);
  w.i16(rec.special_code);
  w.i16(rec.zone_hours);
  w.i16(rec.zone_minutes);
  // These six bytes complete the size: 104 for the names, 12 for the coordinates, 8 for the zone
  // fields and 6 here make 130, exactly what the array below holds.
  w.bytes(rec.reserved.data(), rec.reserved.size());
  std::array<std::uint8_t, kLocationRecSize> out{};
  std::copy(w.data().begin(), w.data().end(), out.begin());
  return out;
}

bool decode_location_rec(std::span<const std::uint8_t> bytes, LOCATION_REC& rec) {
  // Longer input is accepted and its tail ignored.
  if (bytes.size() < kLocationRecSize) return false;
  platform::ByteReader r(bytes.first(kLocationRecSize));
  LOCATION_REC v;
  v.country = r.fixed_string(31);
  v.state = r.fixed_string(31);
  v.location = r.fixed_string(42);
  v.longitude.degrees = r.i16();
  v.longitude.minutes = r.i16();
  v.longitude.direction = static_cast<char>(r.u8());
  v.longitude_spare = r.u8();
  v.latitude.degrees = r.i16();
  v.latitude.minutes = r.i16();
  v.latitude.direction = static_cast<char>(r.u8());
  v.latitude_spare = r.u8();
  v.zone_index = r.i16();
  v.special_code = r.i16();
  v.zone_hours = r.i16();
  v.zone_minutes = r.i16();
  r.bytes_into(v.reserved.data(), v.reserved.size());
  // One check after the last field covers all the reads. Since they went into v, a failure leaves
  // the caller's rec as it was.
  if (!r.ok()) return false;
  rec = std::move(v);
  return true;
}

// The reserved bytes are not copied and keep their zero default.
LOCATION_REC location_of(const chart::BIRTH_REC& birth) {
  LOCATION_REC p;
  p.country = birth.country;
  p.state = birth.state;
  p.location = birth.location;
  p.longitude = birth.longitude;
  p.longitude_spare = birth.longitude_spare;
  p.latitude = birth.latitude;
  p.latitude_spare = birth.latitude_spare;
  p.zone_index = birth.zone_index;
  p.special_code = birth.special_code;
  p.zone_hours = birth.zone_hours;
  p.zone_minutes = birth.zone_minutes;
  return p;
}

// Overwrites only the place fields; the name and the rest of the birth record stay.
void set_location(chart::BIRTH_REC& birth, const LOCATION_REC& place) {
  birth.country = place.country;
  birth.state = place.state;
  birth.location = place.location;
  birth.longitude = place.longitude;
  birth.longitude_spare = place.longitude_spare;
  birth.latitude = place.latitude;
  birth.latitude_spare = place.latitude_spare;
  birth.zone_index = place.zone_index;
  birth.special_code = place.special_code;
  birth.zone_hours = place.zone_hours;
  birth.zone_minutes = place.zone_minutes;
}

// Decoding zero bytes gives each member the value it would have when read from a zero-filled
// stored record.
chart::BIRTH_REC cleared_birth_rec() {
  const std::array<std::uint8_t, chart::kBirthRecSize> zeros{};
  chart::BIRTH_REC rec;
  chart::decode_birth_rec(zeros, rec);
  return rec;
}

chart::RECT_REC no_rectification() {
  chart::RECT_REC r;
  const std::array<std::uint8_t, chart::kRectRecSize> zeros{};
  chart::decode_rect_rec(zeros, r);
  // Must follow the decoding, which fills the record from the zero bytes.
  r.time_known = 1;
  return r;
}

void birth_rec_oem_to_ansi(chart::BIRTH_REC& rec) {
  // A name of 50 characters is converted, one of 51 clears the record. Nothing marks a record as
  // converted, so a second call would convert its non-ASCII letters again.
  if (rec.name.empty() || rec.name.size() > kNameChars) {
    rec = cleared_birth_rec();
    return;
  }
  rec.name = platform::oem_to_ansi(rec.name);
  rec.country = platform::oem_to_ansi(rec.country);
  rec.state = platform::oem_to_ansi(rec.state);
  rec.location = platform::oem_to_ansi(rec.location);
}

void location_rec_oem_to_ansi(LOCATION_REC& rec) {
  // The country decides here, so a place with a location but no country is cleared as well.
  if (rec.country.empty() || rec.country.size() > 50) {
    rec = LOCATION_REC{};
    return;
  }
  rec.country = platform::oem_to_ansi(rec.country);
  rec.state = platform::oem_to_ansi(rec.state);
  rec.location = platform::oem_to_ansi(rec.location);
}

}  // namespace velmo::db
