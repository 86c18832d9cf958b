// Saving and loading the session file.
#include "app/shell/session_data.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "app/db/location_rec.h"
#include "platform/byte_codec.h"
#include "platform/message_sink.h"
#include "platform/paths.h"

namespace velmo::shell {
namespace {

using chart::kBirthRecSize;
using chart::kRectRecSize;

// Reads a file's parts in order; a part that is not wholly there fails the read.
class PartReader {
 public:
  explicit PartReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  // An empty span means the part was not wholly there, so `n` must be above zero for callers to
  // tell the two apart. A failed take leaves pos_ where it was, and since pos_ never passes the
  // end, the subtraction cannot wrap.
  std::span<const std::uint8_t> take(std::size_t n) {
    if (bytes_.size() - pos_ < n) return {};
    auto part = bytes_.subspan(pos_, n);
    pos_ += n;
    return part;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

// Copies N bytes without looking at the length of `part`, so the caller must have checked that its
// take of N bytes succeeded.
template <std::size_t N>
void copy_into(std::array<std::uint8_t, N>& out, std::span<const std::uint8_t> part) {
  std::memcpy(out.data(), part.data(), N);
}

}  // namespace

const std::array<std::uint8_t, kSessionSignatureSize>& session_signature() {
  static const std::array<std::uint8_t, kSessionSignatureSize> sig = {
      0xDA, 0xAB, 0xAF, 0xFD, 'V', 'E', 'L', 'M', 'O', 'D', 'A', 'T', 'A'};
  return sig;
}

const std::array<std::uint8_t, kSessionSignatureSize>& old_session_signature() {
  static const std::array<std::uint8_t, kSessionSignatureSize> sig = {
      0xDB, 0xAA, 0xAE, 0xFF, 'V', 'E', 'L', 'M', 'O', 'D', 'A', 'T', 'A'};
  return sig;
}

// Stops at the first part that `write` refuses. A complete file takes 12 calls, since the three
// birth records and the three rectification records go out one by one but share the step numbers 2
// and 5.
int write_session_parts(const SessionData& s,
                        const std::function<bool(std::span<const std::uint8_t>)>& write) {
  if (!write(session_signature())) return 1;
  for (const auto& person : s.persons)
    if (!write(chart::encode_birth_rec(person))) return 2;
  if (!write(s.block20)) return 3;
  if (!write(chart::encode_trans_data(s.transit))) return 4;
  for (const auto& r : s.rect)
    if (!write(chart::encode_rect_rec(r))) return 5;
  if (!write(s.block36)) return 6;
  if (!write(s.location)) return 7;
  // Seven values make 14 bytes; the 6 zero bytes fill the part up to the 20 that loading takes in
  // one piece.
  platform::ByteWriter words(20);
  for (std::int16_t v : s.values) words.i16(v);
  words.zeros(6);
  if (!write(words.data())) return 8;
  return 0;
}

std::vector<std::uint8_t> encode_session(const SessionData& s) {
  std::vector<std::uint8_t> out;
  out.reserve(kSessionFileSize);
  write_session_parts(s, [&out](std::span<const std::uint8_t> part) {
    out.insert(out.end(), part.begin(), part.end());
    return true;
  });
  return out;
}

int save_session(const SessionData& s, const std::string& path) {
  // Written beside the target and renamed over it, so a failed save keeps the previous file; a
  // device is written in place, and a missing folder is an error (errno ENOENT).
  return platform::write_output_file(path, encode_session(s)) ? 0 : -1;
}

int load_session_bytes(SessionData& s, std::span<const std::uint8_t> bytes, const std::string& path,
                       bool report) {
  PartReader in(bytes);
  auto sig = in.take(kSessionSignatureSize);
  if (sig.empty()) return 1;
  const bool current = std::memcmp(sig.data(), session_signature().data(), sig.size()) == 0;
  const bool older = std::memcmp(sig.data(), old_session_signature().data(), sig.size()) == 0;
  if (!current && !older) {
    if (report) platform::alert_box("ERROR!!", "%s is not a Birth Data File!", path.c_str());
    return 99;
  }

  // Taken in one piece, so a file that ends inside the third record gives the same step 2 as one
  // that ends in the first.
  auto births = in.take(3 * kBirthRecSize);
  if (births.empty()) return 2;
  // Decoded into a local array, so that an overlong first name is refused before anything in `s`
  // has changed.
  std::array<chart::BIRTH_REC, 3> persons;
  for (std::size_t i = 0; i < 3; ++i)
    chart::decode_birth_rec(births.subspan(i * kBirthRecSize, kBirthRecSize), persons[i]);
  if (persons[0].name.size() > 50) return 2;
  s.persons = persons;

  auto part = in.take(s.block20.size());
  if (part.empty()) return 3;
  copy_into(s.block20, part);
  part = in.take(chart::kTransDataSize);
  if (part.empty()) return 4;
  chart::decode_trans_data(part, s.transit);
  // Taken here to keep the file order, but decoded only once the 130-byte block is in: a file cut
  // in either of the next two blocks leaves s.rect as it was.
  auto rects = in.take(3 * kRectRecSize);
  if (rects.empty()) return 5;
  part = in.take(s.block36.size());
  if (part.empty()) return 6;
  copy_into(s.block36, part);
  part = in.take(s.location.size());
  if (part.empty()) return 7;
  copy_into(s.location, part);

  for (std::size_t i = 0; i < 3; ++i)
    chart::decode_rect_rec(rects.subspan(i * kRectRecSize, kRectRecSize), s.rect[i]);
  auto words = in.take(20);
  if (words.empty()) return 8;

  // The place is held as raw bytes, so it has to be decoded, converted and encoded back. Saving
  // writes the current signature, so a converted session is not converted a second time when it is
  // loaded again.
  if (older) {
    for (auto& person : s.persons) db::birth_rec_oem_to_ansi(person);
    db::LOCATION_REC place;
    db::decode_location_rec(s.location, place);
    db::location_rec_oem_to_ansi(place);
    s.location = db::encode_location_rec(place);
  }
  platform::ByteReader w(words);
  for (auto& v : s.values) v = w.i16();
  return 0;
}

int load_session(SessionData& s, const std::string& path, bool report) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  // Only the first kSessionFileSize bytes are ever read, whatever the file's length.
  std::vector<std::uint8_t> bytes(kSessionFileSize);
  const std::size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  // Without this cut a short file would look like a full one padded with zeros, and its step
  // number would never be returned.
  bytes.resize(n);
  return load_session_bytes(s, bytes, path, report);
}

}  // namespace velmo::shell
