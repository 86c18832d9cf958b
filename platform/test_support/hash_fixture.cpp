/*
 * Keeps one hash per line in a text file and compares new hashes with it by position. Lines
 * starting with '#' are header and the other non-empty lines are hashes, so a hash's index depends
 * on its place among the hashes alone. Problems are added as non-fatal test failures, so the
 * caller goes on with the returned value.
 */
#include "platform/test_support/hash_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace velmo::testing {

std::string Fnv1a::hex() const {
  char text[24];
  // Padded to sixteen digits, so 0xab is written as fourteen zeros and "ab".
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

bool writing_identity_fixtures() {
  const char* write = std::getenv("VELMO_WRITE_IDENTITY");
  return write && std::strcmp(write, "1") == 0;
}

bool write_hash_fixture(const std::string& path, const std::vector<std::string>& header,
                        const std::vector<std::string>& hashes) {
  std::ofstream out(path);
  for (const std::string& line : header) out << "# " << line << "\n";
  for (const std::string& h : hashes) out << h << "\n";
  if (!out.good()) ADD_FAILURE() << "cannot write " << path;
  return out.good();
}

std::vector<std::string> read_hash_fixture(const std::string& path) {
  std::ifstream in(path);
  if (!in) ADD_FAILURE() << "missing " << path;
  std::vector<std::string> saved;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') saved.push_back(line);
  return saved;
}

int differing_blocks(const std::vector<std::string>& now, const std::vector<std::string>& saved,
                     std::size_t first, std::string (*what)(std::size_t block)) {
  int differing = 0;
  for (std::size_t b = 0; b < now.size(); ++b) {
    // With 12 saved hashes and first at 10, block 2 looks for index 12 and compares with "(none)",
    // which counts as a difference.
    const std::string was = first + b < saved.size() ? saved[first + b] : std::string("(none)");
    // The count goes up for each difference; only the printing stops after five.
    if (now[b] != was && ++differing <= 5)
      ADD_FAILURE() << what(b) << ": hash " << now[b] << ", saved " << was;
  }
  return differing;
}

}  // namespace velmo::testing
