// The birth database's record on disk.
#include "app/db/birth_record.h"

#include "app/db/location_rec.h"
#include "app/db/location_record.h"
#include "platform/byte_codec.h"

namespace velmo::db {
namespace {

// Packs a person into the record stored on disk and reads it back. The fixed part ends at one of
// two offsets, 69 or 94, depending on whether a rectification record is present, and the flag at
// byte 4 tells the readers which one holds. Encoding and decoding must agree on these offsets, and
// the key function has to clip the name as the encoder does. Decoding gathers its results in
// locals and hands them over once the checks have passed.
constexpr std::size_t kNamesPlain = 69;
constexpr std::size_t kNamesWithRect = 94;
constexpr std::size_t kBlockAt = 164;  // BIRTH_REC bytes 164..218 travel as they stand
constexpr std::size_t kBlockSize = 55;

std::string clip(std::string s, std::size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

}  // namespace

std::vector<std::uint8_t> encode_birth_record(const chart::BIRTH_REC& rec,
                                              const chart::RECT_REC* rect) {
  // A rectification whose time_known is not 0 is left out, so it reads back as 1 whatever it was.
  const bool with_rect = rect != nullptr && rect->time_known == 0;
  const auto image = chart::encode_birth_rec(rec);
  const std::string name = clip(rec.name, kNameChars);
  const std::string country = clip(rec.country, kCountryChars);
  const std::string state = clip(rec.state, kStateChars);
  const std::string location = clip(rec.location, kLocationChars);
  std::size_t length = (with_rect ? kNamesWithRect : kNamesPlain) + name.size() + country.size() +
                       state.size() + location.size() + 4 + 1;
  // Names of 3, 2, 0 and 4 characters give 69 + 9 + 4 + 1 = 83, rounded up to 84.
  length += length % 2;
  platform::ByteWriter w(length);
  w.u16(static_cast<std::uint16_t>(length));
  w.u16(0);
  w.u16(with_rect ? 1 : 0);
  w.i16(rec.sex);
  w.i16(rec.zone_index);
  w.i16(rec.special_code);
  w.i16(rec.pm_flag);
  w.bytes(image.data() + kBlockAt, kBlockSize);
  if (with_rect) {
    w.u8(0);
    const auto r = chart::encode_rect_rec(*rect);
    w.bytes(r.data(), r.size());
  }
  for (const std::string* s : {&name, &country, &state, &location}) {
    w.bytes(s->data(), s->size());
    w.u8(0);
  }
  // Adds the closing NUL and, for an odd length, the padding byte: in the 84-byte example 82 bytes
  // are written so far and two zeros follow.
  w.zeros(length - w.size());
  return w.take();
}

bool decode_birth_record(std::span<const std::uint8_t> bytes, chart::BIRTH_REC& rec,
                         chart::RECT_REC* rect) {
  // The smallest record has four empty names, which still take one NUL each: 73 bytes.
  if (bytes.size() < kNamesPlain + 4) return false;
  platform::ByteReader r(bytes);
  r.skip(4);
  const std::uint16_t flag = r.u16();
  if (flag > 1) return false;
  const bool with_rect = flag == 1;
  const std::size_t names_at = with_rect ? kNamesWithRect : kNamesPlain;
  std::string names[4];
  if (!read_record_names(bytes, names_at, names, 4)) return false;
  // The names were read from the span, not through the reader, which still stands at byte 6, the
  // sex.
  chart::BIRTH_REC v = rec;
  v.sex = r.i16();
  v.zone_index = r.i16();
  v.special_code = r.i16();
  v.pm_flag = r.i16();
  // The stored block is laid over an image of the caller's person, so bytes the record does not
  // keep come from rec.
  auto image = chart::encode_birth_rec(v);
  r.bytes_into(image.data() + kBlockAt, kBlockSize);
  if (!r.ok() || !chart::decode_birth_rec(image, v)) return false;
  v.name = clip(names[0], kNameChars);
  v.country = clip(names[1], kCountryChars);
  v.state = clip(names[2], kStateChars);
  v.location = clip(names[3], kLocationChars);
  if (rect) {
    if (with_rect) {
      chart::RECT_REC stored;
      if (!chart::decode_rect_rec(bytes.subspan(70, chart::kRectRecSize), stored)) return false;
      *rect = stored;
    } else {
      rect->time_known = 1;
    }
  }
  rec = std::move(v);
  return true;
}

std::optional<std::string> birth_record_key(std::span<const std::uint8_t> bytes) {
  // What decode_birth_record() accepts, without decoding the rest of the person.
  if (bytes.size() < kNamesPlain + 4) return std::nullopt;
  // The flag is read by hand, low byte first, and selects the names' offset just as in decoding.
  const int flag = bytes[4] | (bytes[5] << 8);
  if (flag > 1) return std::nullopt;
  std::string names[4];
  if (!read_record_names(bytes, flag == 1 ? kNamesWithRect : kNamesPlain, names, 4))
    return std::nullopt;
  return clip(names[0], kNameChars);
}

}  // namespace velmo::db
