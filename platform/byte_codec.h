// Bounds-checked little-endian reading and writing of file records.
//
// Every file format of the system is read through ByteReader: a read past the end never touches
// memory outside the buffer, it sets the reader's failed state and yields zeros, so a codec can
// read a whole record and check ok() once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::platform {

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  ByteReader(const void* data, std::size_t size)
      : bytes_(static_cast<const std::uint8_t*>(data), size) {}

  bool ok() const { return ok_; }
  std::size_t position() const { return pos_; }
  std::size_t size() const { return bytes_.size(); }
  std::size_t remaining() const { return pos_ <= bytes_.size() ? bytes_.size() - pos_ : 0; }
  // True when n more bytes can be read; does not change the state.
  bool has(std::size_t n) const { return n <= remaining(); }
  // Moves to an absolute offset; an offset beyond the end fails the reader.
  void seek(std::size_t offset);
  void skip(std::size_t n);

  std::uint8_t u8();
  std::int8_t i8() { return static_cast<std::int8_t>(u8()); }
  std::uint16_t u16();
  std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
  std::uint32_t u32();
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  double f64();
  float f32();
  // Copies n bytes; on failure the result is n zero bytes.
  std::vector<std::uint8_t> bytes(std::size_t n);
  void bytes_into(void* out, std::size_t n);
  // A zero-terminated text in a fixed field of n bytes: the text ends at the first NUL or at the
  // end of the field, whichever comes first.
  std::string fixed_string(std::size_t n);

 private:
  const std::uint8_t* take(std::size_t n);

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

class ByteWriter {
 public:
  ByteWriter() = default;
  explicit ByteWriter(std::size_t reserve) { out_.reserve(reserve); }

  void u8(std::uint8_t v) { out_.push_back(v); }
  void i8(std::int8_t v) { u8(static_cast<std::uint8_t>(v)); }
  void u16(std::uint16_t v);
  void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
  void u32(std::uint32_t v);
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void f64(double v);
  void f32(float v);
  void bytes(const void* data, std::size_t n);
  void zeros(std::size_t n) { out_.insert(out_.end(), n, 0); }
  // Writes text into a fixed field of n bytes: at most n - 1 bytes of text, then NULs to fill.
  void fixed_string(std::string_view text, std::size_t n);
  // Overwrites a 16-bit value at an earlier offset (for lengths known only at the end).
  void patch_u16(std::size_t offset, std::uint16_t v);

  std::size_t size() const { return out_.size(); }
  const std::vector<std::uint8_t>& data() const { return out_; }
  std::vector<std::uint8_t> take() { return std::move(out_); }

 private:
  std::vector<std::uint8_t> out_;
};

}  // namespace velmo::platform
