// The orbital-elements file "ORBITELE.DAT": codec and reader.
#include "engine/orbital_elements_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/byte_codec.h"
#include "platform/change_watch.h"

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

namespace {

// The elements file as last opened. Every chart reads it again; where the file can be watched it
// stays open between charts and is read from its start, and it is opened again as soon as the
// kernel reports a change to it or to the way its path resolves, so each read sees what opening
// the path would see. Where it cannot be watched it is opened and closed for every read.
struct KeptFile {
  std::string path;
  int fd = -1;
  bool watched = false;
  platform::ChangeWatch watch;

  void close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    watched = false;
    watch.clear();
  }
};

KeptFile& kept_file() {
  static KeptFile file;
  return file;
}

// Reads from the start of the file: the bytes read, or -1 with errno set.
ssize_t read_from_start(int fd, std::uint8_t* bytes, std::size_t size) {
  std::size_t n = 0;
  while (n < size) {
    const ssize_t got = ::pread(fd, bytes + n, size - n, static_cast<off_t>(n));
    if (got > 0) {
      n += static_cast<std::size_t>(got);
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      return -1;
    }
  }
  return static_cast<ssize_t>(n);
}

}  // namespace

int read_orbital_elements_file(const char* path, OrbitalElementsTable& table,
                               bool* same_as_last) {
  if (same_as_last) *same_as_last = false;
  // The bytes of the last read are kept so that an unchanged file is not decoded again.
  static std::uint8_t last_bytes[kElementsFileSize];
  static OrbitalElementsTable last_table;
  static bool have_last = false;

  KeptFile& kept = kept_file();
  if (kept.fd < 0 || kept.path != path || !kept.watch.unchanged()) {
    kept.close();
    // The watch starts before the file is opened, so no change between the two goes unseen.
    const bool watched = kept.watch.watch(path);
    errno = 0;
    kept.fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (kept.fd < 0) {
      const int error = errno ? errno : ENOENT;
      kept.close();
      return error;
    }
    kept.path = path;
    kept.watched = watched;
  }
  std::uint8_t bytes[kElementsFileSize];
  errno = 0;
  const ssize_t got = read_from_start(kept.fd, bytes, sizeof bytes);
  const int read_error = got < 0 ? (errno ? errno : EIO) : 0;
  // A file that is not watched is not kept open; nor is one that could not be read.
  if (read_error || !kept.watched) kept.close();
  if (read_error) return read_error;
  const auto n = static_cast<std::size_t>(got);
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
