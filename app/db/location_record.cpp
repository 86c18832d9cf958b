// The location database's record on disk and its key.
#include "app/db/location_record.h"

#include <cstring>

#include "app/db/key_compare.h"
#include "platform/byte_codec.h"

namespace velmo::db {
namespace {

// Converts a LOCATION_REC to and from its bytes on disk, and builds the index key from either the
// names or the stored bytes. Encoding and decoding cut names to the same limits and must agree on
// every offset, since the fixed fields are read purely by position. location_record_key() chains
// decode_location_record() and location_key(), so bytes that fail to decode have no key.
constexpr std::size_t kNamesAt = 29;

std::string clip(std::string s, std::size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

}  // namespace

// A NUL found at once gives an empty name, not a failure. `out` needs room for `count` strings;
// when a later name has no end, the earlier ones have already been overwritten.
bool read_record_names(std::span<const std::uint8_t> bytes, std::size_t at, std::string* out,
                       int count) {
  for (int i = 0; i < count; ++i) {
    if (at >= bytes.size()) return false;
    const void* nul = std::memchr(bytes.data() + at, 0, bytes.size() - at);
    if (!nul) return false;
    const auto end = static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - bytes.data());
    out[i].assign(reinterpret_cast<const char*>(bytes.data() + at), end - at);
    at = end + 1;
  }
  return true;
}

std::vector<std::uint8_t> encode_location_record(const LOCATION_REC& rec) {
  const std::string country = clip(rec.country, kCountryChars);
  const std::string state = clip(rec.state, kStateChars);
  const std::string location = clip(rec.location, kLocationChars);
  // 34 is the 29 fixed bytes, three NULs and two more bytes. Names totalling 11 characters give
  // 45, rounded up to 46; 43 of these are filled, so three zeros close the record.
  std::size_t length = 34 + country.size() + state.size() + location.size();
  length += length % 2;
  platform::ByteWriter w(length);
  w.u16(static_cast<std::uint16_t>(length));
  w.u16(0);
  w.i16(rec.longitude.degrees);
  w.i16(rec.longitude.minutes);
  w.u8(static_cast<std::uint8_t>(rec.longitude.direction));
  w.u8(0);
  w.i16(rec.latitude.degrees);
  w.i16(rec.latitude.minutes);
  w.u8(static_cast<std::uint8_t>(rec.latitude.direction));
  w.u8(0);
  w.i16(rec.zone_index);
  w.i16(rec.special_code);
  w.i16(rec.zone_hours);
  w.i16(rec.zone_minutes);
  w.zeros(5);
  for (const std::string* s : {&country, &state, &location}) {
    w.bytes(s->data(), s->size());
    w.u8(0);
  }
  w.zeros(length - w.size());
  return w.take();
}

bool decode_location_record(std::span<const std::uint8_t> bytes, LOCATION_REC& rec) {
  if (bytes.size() < kNamesAt + 4) return false;
  platform::ByteReader r(bytes);
  // The length and deleted flag are passed over, so a record marked as deleted decodes like any
  // other.
  r.skip(4);
  // Working on a copy leaves `rec` untouched on failure and keeps its values in any field not set
  // below.
  LOCATION_REC v = rec;
  v.longitude.degrees = r.i16();
  v.longitude.minutes = r.i16();
  v.longitude.direction = static_cast<char>(r.u8());
  r.skip(1);
  v.latitude.degrees = r.i16();
  v.latitude.minutes = r.i16();
  v.latitude.direction = static_cast<char>(r.u8());
  r.skip(1);
  v.zone_index = r.i16();
  v.special_code = r.i16();
  v.zone_hours = r.i16();
  v.zone_minutes = r.i16();
  std::string names[3];
  if (!r.ok() || !read_record_names(bytes, kNamesAt, names, 3)) return false;
  v.country = clip(names[0], kCountryChars);
  v.state = clip(names[1], kStateChars);
  v.location = clip(names[2], kLocationChars);
  rec = std::move(v);
  return true;
}

std::string location_key(std::string_view country, std::string_view state,
                         std::string_view location) {
  // Both separators are added even around empty parts, so an empty state still leaves the location
  // as the third part.
  std::string key(trim_trailing_blanks(country));
  key.push_back(kKeySeparator);
  key.append(trim_trailing_blanks(state));
  key.push_back(kKeySeparator);
  key.append(trim_trailing_blanks(location));
  return key;
}

std::optional<std::string> location_record_key(std::span<const std::uint8_t> bytes) {
  LOCATION_REC rec;
  if (!decode_location_record(bytes, rec)) return std::nullopt;
  return location_key(rec.country, rec.state, rec.location);
}

}  // namespace velmo::db
