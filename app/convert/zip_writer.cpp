// The stored-entry ZIP writer.
#include "app/convert/zip_writer.h"

#include <array>

namespace velmo::convert {
namespace {

// Builds a whole ZIP archive in memory. add() appends a local header, the name and the raw bytes
// to data_ and keeps the checksum, size and offset as an Entry. finish() works on a copy of data_
// and writes the central directory from those entries, so more can be added after it and finish()
// called again. Numbers go out low byte first through put16 and put32.
void put16(std::string& s, std::uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string& s, std::uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

// A DOS date holds the years since 1980 from bit 9, the month from bit 5 and the day in the low
// five bits, so this is 33.
constexpr std::uint32_t kDosDate = (1 << 5) | 1;  // 1980-01-01, so that the bytes repeat

}  // namespace

std::uint32_t crc32(std::string_view bytes) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      // Works from the lowest bit up, so the polynomial stands in its bit-reversed form.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void ZipWriter::add(const std::string& name, std::string_view bytes) {
  // The offset is taken before the header is appended, so it points at the local header: 0 for the
  // first entry.
  Entry e{name, crc32(bytes), static_cast<std::uint32_t>(bytes.size()),
          static_cast<std::uint32_t>(data_.size())};
  put32(data_, 0x04034b50);
  put16(data_, 10);  // version needed
  put16(data_, 0);   // flags
  put16(data_, 0);   // stored
  put16(data_, 0);   // time
  put16(data_, kDosDate);
  put32(data_, e.crc);
  put32(data_, e.size);
  put32(data_, e.size);
  put16(data_, static_cast<std::uint32_t>(name.size()));
  put16(data_, 0);
  data_ += name;
  data_.append(bytes);
  entries_.push_back(std::move(e));
}

std::string ZipWriter::finish() const {
  std::string out = data_;
  const std::uint32_t dir_at = static_cast<std::uint32_t>(out.size());
  for (const auto& e : entries_) {
    put32(out, 0x02014b50);
    put16(out, 20);  // made by
    put16(out, 10);  // needed
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    put16(out, kDosDate);
    put32(out, e.crc);
    put32(out, e.size);
    put32(out, e.size);
    put16(out, static_cast<std::uint32_t>(e.name.size()));
    put16(out, 0);  // extra
    put16(out, 0);  // comment
    put16(out, 0);  // disk
    put16(out, 0);  // internal attributes
    put32(out, 0);  // external attributes
    put32(out, e.offset);
    out += e.name;
  }
  // Measured before the end record is appended, which must not count as part of the directory.
  const std::uint32_t dir_size = static_cast<std::uint32_t>(out.size()) - dir_at;
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<std::uint32_t>(entries_.size()));
  put16(out, static_cast<std::uint32_t>(entries_.size()));
  put32(out, dir_size);
  put32(out, dir_at);
  put16(out, 0);
  return out;
}

}  // namespace velmo::convert
