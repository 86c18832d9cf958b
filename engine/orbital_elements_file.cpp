// The orbital-elements file "ORBITELE.DAT": codec and reader.
#include "engine/orbital_elements_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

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

int read_orbital_elements_file(const char* path, OrbitalElementsTable& table,
                               bool* same_as_last) {
  if (same_as_last) *same_as_last = false;
  // Each chart reads the file again, so it is read without a stream buffer, and the bytes of the
  // last read are kept so that an unchanged file is not decoded again.
  static std::uint8_t last_bytes[kElementsFileSize];
  static OrbitalElementsTable last_table;
  static bool have_last = false;

  errno = 0;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno ? errno : ENOENT;
  std::uint8_t bytes[kElementsFileSize];
  std::size_t n = 0;
  int read_error = 0;
  while (n < sizeof bytes) {
    const ssize_t got = ::read(fd, bytes + n, sizeof bytes - n);
    if (got > 0) {
      n += static_cast<std::size_t>(got);
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      read_error = errno ? errno : EIO;
      break;
    }
  }
  ::close(fd);
  if (read_error) return read_error;
  if (n < sizeof bytes) return kShortElementsFileError;
  if (have_last && std::memcmp(bytes, last_bytes, sizeof bytes) == 0) {
    table = last_table;
    if (same_as_last) *same_as_last = true;
    return 0;
  }
  if (!decode_orbital_elements(std::span(bytes, n), table)) return kShortElementsFileError;
  std::memcpy(last_bytes, bytes, sizeof bytes);
  last_table = table;
  have_last = true;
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
