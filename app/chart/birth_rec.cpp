// Codecs of BIRTH_REC and the rectification record.
#include "app/chart/birth_rec.h"

#include <algorithm>

#include "platform/byte_codec.h"

namespace velmo::chart {
namespace {

using platform::ByteReader;
using platform::ByteWriter;

// Six bytes: two words, the direction letter and the spare byte, which is carried along so that a
// decoded record encodes back with the same value there.
void put_deg_min(ByteWriter& w, const DEG_MIN& v, std::uint8_t spare) {
  w.i16(v.degrees);
  w.i16(v.minutes);
  w.u8(static_cast<std::uint8_t>(v.direction));
  w.u8(spare);
}

DEG_MIN get_deg_min(ByteReader& r, std::uint8_t& spare) {
  DEG_MIN v;
  v.degrees = r.i16();
  v.minutes = r.i16();
  v.direction = static_cast<char>(r.u8());
  spare = r.u8();
  return v;
}

// Month, day, year is the order of the file layout, and get_date must read in the same order.
void put_date(ByteWriter& w, const DATES& d) {
  w.i16(d.month);
  w.i16(d.day);
  w.i16(d.year);
}

DATES get_date(ByteReader& r) {
  DATES d;
  d.month = r.i16();
  d.day = r.i16();
  d.year = r.i16();
  return d;
}

void put_time(ByteWriter& w, const TIM& t) {
  w.i16(t.hour);
  w.i16(t.minute);
  w.i16(t.second);
}

TIM get_time(ByteReader& r) {
  TIM t;
  t.hour = r.i16();
  t.minute = r.i16();
  t.second = r.i16();
  return t;
}

}  // namespace

// The order of the writes is the file layout, so a field moved or resized here shifts everything
// after it and must change in decode_birth_rec as well. The sizes add up to 220: 158 for the texts
// and sex, 54 for the numbers and 8 reserved.
std::array<std::uint8_t, kBirthRecSize> encode_birth_rec(const BIRTH_REC& rec) {
  ByteWriter w(kBirthRecSize);
  // Cut to 50 characters although the field has 52 bytes, which leaves room for the terminator and
  // one more byte.
  w.fixed_string(rec.name.substr(0, 50), 52);
  w.i16(rec.sex);
  w.fixed_string(rec.country, 31);
  w.fixed_string(rec.state, 31);
  w.fixed_string(rec.location, 42);
  w.i16(rec.zone_index);
  w.i16(rec.special_code);
  w.i16(rec.pm_flag);
  put_deg_min(w, rec.latitude, rec.latitude_spare);
  put_deg_min(w, rec.longitude, rec.longitude_spare);
  put_date(w, rec.birth_date);
  put_time(w, rec.birth_time);
  w.i16(rec.zone_hours);
  w.i16(rec.zone_minutes);
  put_date(w, rec.noon_date);
  put_time(w, rec.gmt_time);
  put_time(w, rec.sidereal_time);
  w.i16(rec.hours_after_noon);
  w.bytes(rec.reserved.data(), rec.reserved.size());
  std::array<std::uint8_t, kBirthRecSize> out{};
  std::copy_n(w.data().begin(), kBirthRecSize, out.begin());
  return out;
}

bool decode_birth_rec(std::span<const std::uint8_t> bytes, BIRTH_REC& rec) {
  if (bytes.size() < kBirthRecSize) return false;
  // Bytes beyond the record are ignored, so a caller may pass a longer buffer.
  ByteReader r(bytes.first(kBirthRecSize));
  // Filled aside and moved into rec only after the reader reports success, so a failed read leaves
  // the caller's record as it was. Values are taken as stored, with no range checks.
  BIRTH_REC v;
  v.name = r.fixed_string(52);
  v.sex = r.i16();
  v.country = r.fixed_string(31);
  v.state = r.fixed_string(31);
  v.location = r.fixed_string(42);
  v.zone_index = r.i16();
  v.special_code = r.i16();
  v.pm_flag = r.i16();
  v.latitude = get_deg_min(r, v.latitude_spare);
  v.longitude = get_deg_min(r, v.longitude_spare);
  v.birth_date = get_date(r);
  v.birth_time = get_time(r);
  v.zone_hours = r.i16();
  v.zone_minutes = r.i16();
  v.noon_date = get_date(r);
  v.gmt_time = get_time(r);
  v.sidereal_time = get_time(r);
  v.hours_after_noon = r.i16();
  r.bytes_into(v.reserved.data(), v.reserved.size());
  if (!r.ok()) return false;
  rec = std::move(v);
  return true;
}

// Twelve words in file order, the time taking three of them; decode_rect_rec reads the same
// sequence.
std::array<std::uint8_t, kRectRecSize> encode_rect_rec(const RECT_REC& rec) {
  ByteWriter w(kRectRecSize);
  w.i16(rec.time_known);
  w.i16(rec.method);
  put_time(w, rec.time);
  w.i16(rec.pm_flag);
  w.i16(rec.angle_index);
  w.i16(rec.angle_sign);
  // Written as it stands in the record: this codec neither computes it from sign, degrees and
  // minutes nor checks that they agree.
  w.i16(rec.angle_longitude);
  w.i16(rec.angle_degrees);
  w.i16(rec.angle_minutes);
  w.i16(rec.reserved);
  std::array<std::uint8_t, kRectRecSize> out{};
  std::copy_n(w.data().begin(), kRectRecSize, out.begin());
  return out;
}

bool decode_rect_rec(std::span<const std::uint8_t> bytes, RECT_REC& rec) {
  if (bytes.size() < kRectRecSize) return false;
  ByteReader r(bytes.first(kRectRecSize));
  // As with the birth record, rec is assigned only once every word has been read.
  RECT_REC v;
  v.time_known = r.i16();
  v.method = r.i16();
  v.time = get_time(r);
  v.pm_flag = r.i16();
  v.angle_index = r.i16();
  v.angle_sign = r.i16();
  v.angle_longitude = r.i16();
  v.angle_degrees = r.i16();
  v.angle_minutes = r.i16();
  v.reserved = r.i16();
  if (!r.ok()) return false;
  rec = v;
  return true;
}

TIM local_sidereal_time(const BIRTH_REC& rec) {
  // Works on a copy, so the record keeps the engine's turned time.
  TIM t = rec.sidereal_time;
  // Adding 12 hours modulo 24 undoes an earlier turn of 12 without going negative: a stored 20:15
  // reads 8:15, and a stored 3:15 reads 15:15. Minutes and seconds are unaffected, and a direction
  // other than S in either case leaves the time unchanged.
  if (rec.latitude.direction == 'S' || rec.latitude.direction == 's')
    t.hour = static_cast<std::int16_t>((t.hour + 12) % 24);
  return t;
}

}  // namespace velmo::chart
