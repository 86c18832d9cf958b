// The orbital-elements file "ORBITELE.DAT": codec and reader.
#include "engine/orbital_elements_file.h"

#include <cerrno>
#include <cmath>
#include <cstdio>

#include "platform/byte_codec.h"

namespace velmo::engine {
namespace {

// Visits the 21 values of a record in file order with their byte offsets.
template <typename Record, typename Visit>
void for_each_value(Record& record, Visit visit) {
  int offset = 0;
  auto group = [&](auto& values) {
    for (auto& v : values) {
      visit(offset, v);
      offset += 8;
    }
  };
  group(record.mean_longitude);
  group(record.perihelion);
  group(record.eccentricity);
  group(record.inclination);
  group(record.node);
  visit(offset, record.semi_major_axis);
}

}  // namespace

const char* const kElementsPlanetNames[kElementsRecordCount] = {
    "Mercury", "Venus", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto"};

std::vector<std::uint8_t> encode_orbital_elements(const OrbitalElementsTable& table) {
  platform::ByteWriter out(kElementsFileSize);
  for (const OrbitalElementsRecord& record : table)
    for_each_value(record, [&](int, double v) { out.f64(v); });
  return out.take();
}

bool decode_orbital_elements(std::span<const std::uint8_t> bytes, OrbitalElementsTable& table) {
  if (bytes.size() < kElementsFileSize) return false;
  platform::ByteReader in(bytes.first(kElementsFileSize));
  OrbitalElementsTable decoded;
  for (OrbitalElementsRecord& record : decoded)
    for_each_value(record, [&](int, double& v) { v = in.f64(); });
  if (!in.ok()) return false;
  table = decoded;
  return true;
}

int read_orbital_elements_file(const char* path, OrbitalElementsTable& table) {
  errno = 0;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return errno ? errno : ENOENT;
  std::uint8_t bytes[kElementsFileSize];
  const std::size_t n = std::fread(bytes, 1, sizeof bytes, f);
  const int read_error = std::ferror(f) ? (errno ? errno : EIO) : 0;
  std::fclose(f);
  if (read_error) return read_error;
  if (n < sizeof bytes || !decode_orbital_elements(std::span(bytes, n), table))
    return kShortElementsFileError;
  return 0;
}

std::optional<ElementsFault> find_bad_element(const OrbitalElementsTable& table) {
  for (int r = 0; r < kElementsRecordCount; ++r) {
    std::optional<ElementsFault> fault;
    for_each_value(table[r], [&](int offset, double v) {
      if (!fault && !(std::fabs(v) <= kMaxElementMagnitude)) fault = ElementsFault{r, offset};
    });
    if (fault) return fault;
  }
  return std::nullopt;
}

}  // namespace velmo::engine
