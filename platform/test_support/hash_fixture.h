// Saved hashes of a large computation, one line per block of results, for the identity tests:
// a change that moves any bit of any result shows as a block whose hash differs. The fixture is
// rewritten only on purpose, with VELMO_WRITE_IDENTITY=1 in the environment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::testing {

// FNV-1a, 64 bits.
struct Fnv1a {
  std::uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  void text(std::string_view s) { bytes(s.data(), s.size()); }
  std::string hex() const;
};

// Whether this run is to write the fixtures instead of checking them.
bool writing_identity_fixtures();
// Writes `header` (each line gets "# ") and one hash a line; false (with a failure added) when
// the file cannot be written.
bool write_hash_fixture(const std::string& path, const std::vector<std::string>& header,
                        const std::vector<std::string>& hashes);
// The hashes of the fixture, comment lines skipped; a failure is added when it cannot be read.
std::vector<std::string> read_hash_fixture(const std::string& path);
// Compares `now` with `saved` from position `first` of `saved`, adding a failure for each of the
// first five blocks that differ (named by `what(block)`); returns how many differ.
int differing_blocks(const std::vector<std::string>& now, const std::vector<std::string>& saved,
                     std::size_t first, std::string (*what)(std::size_t block));

}  // namespace velmo::testing
