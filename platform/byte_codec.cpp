// Bounds-checked little-endian reading and writing of file records.
#include "platform/byte_codec.h"

#include <cstring>

namespace velmo::platform {

// Every read goes through here. A failed read leaves the position where it was, and ok_ is never
// set back to true, so all later reads fail as well. Comparing n with remaining() avoids a sum of
// position and n that could wrap.
const std::uint8_t* ByteReader::take(std::size_t n) {
  if (!ok_ || n > remaining()) {
    ok_ = false;
    return nullptr;
  }
  const std::uint8_t* p = bytes_.data() + pos_;
  pos_ += n;
  return p;
}

// An offset equal to the size is allowed and leaves nothing to read. A valid seek moves the
// position but does not revive a failed reader.
void ByteReader::seek(std::size_t offset) {
  if (offset > bytes_.size()) {
    ok_ = false;
    return;
  }
  pos_ = offset;
}

void ByteReader::skip(std::size_t n) { take(n); }

std::uint8_t ByteReader::u8() {
  const std::uint8_t* p = take(1);
  return p ? p[0] : 0;
}

std::uint16_t ByteReader::u16() {
  const std::uint8_t* p = take(2);
  return p ? static_cast<std::uint16_t>(p[0] | (p[1] << 8)) : 0;
}

std::uint32_t ByteReader::u32() {
  const std::uint8_t* p = take(4);
  if (!p) return 0;
  // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or more
  // would overflow at << 24.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

double ByteReader::f64() {
  const std::uint8_t* p = take(8);
  if (!p) return 0.0;
  std::uint64_t bits = 0;
  // Starting from the last byte leaves p[0] in the lowest bits, so the result does not depend on
  // the host's byte order.
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

float ByteReader::f32() {
  std::uint32_t bits = u32();
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

std::vector<std::uint8_t> ByteReader::bytes(std::size_t n) {
  std::vector<std::uint8_t> out;
  if (n > remaining()) {
    ok_ = false;
    // Never allocate what the file only claims to hold.
    return out;
  }
  const std::uint8_t* p = take(n);
  out.assign(p, p + n);
  return out;
}

// The target is always filled when n is not 0, with data or with zeros, so a caller never sees
// stale bytes.
void ByteReader::bytes_into(void* out, std::size_t n) {
  const std::uint8_t* p = take(n);
  if (p)
    std::memcpy(out, p, n);
  else if (n)
    std::memset(out, 0, n);
}

// The whole field is consumed even when the text ends early: "AB" in an 8-byte field returns 2
// characters but advances 8, which keeps the next field aligned.
std::string ByteReader::fixed_string(std::size_t n) {
  const std::uint8_t* p = take(n);
  if (!p) return {};
  std::size_t len = 0;
  while (len < n && p[len] != 0) ++len;
  return std::string(reinterpret_cast<const char*>(p), len);
}

void ByteWriter::u16(std::uint16_t v) {
  out_.push_back(static_cast<std::uint8_t>(v & 0xff));
  out_.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Low byte first: 0x01020304 is written as 04 03 02 01.
void ByteWriter::u32(std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xff));
}

void ByteWriter::f64(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) out_.push_back(static_cast<std::uint8_t>((bits >> (8 * i)) & 0xff));
}

void ByteWriter::f32(float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  u32(bits);
}

void ByteWriter::bytes(const void* data, std::size_t n) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  out_.insert(out_.end(), p, p + n);
}

void ByteWriter::fixed_string(std::string_view text, std::size_t n) {
  // Without this return, n - 1 would wrap to a huge length.
  if (n == 0) return;
  // One byte is kept for the NUL, so "ABC" in a field of 3 is stored as "AB" and a NUL.
  std::size_t len = text.size() < n - 1 ? text.size() : n - 1;
  out_.insert(out_.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(len));
  out_.insert(out_.end(), n - len, 0);
}

void ByteWriter::patch_u16(std::size_t offset, std::uint16_t v) {
  // A patch that would reach past the written data is dropped; the buffer does not grow.
  if (offset + 2 > out_.size()) return;
  out_[offset] = static_cast<std::uint8_t>(v & 0xff);
  out_[offset + 1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace velmo::platform
