// Strict parser of the orbital-elements source.
#include "tools/orbitele/orbitele_source.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace velmo::orbitele {
namespace {

using engine::kElementsPlanetNames;
using engine::kElementsRecordCount;
using engine::OrbitalElementsRecord;

// Turns the text into a table of planets by ten small steps at most per line: cut the line, strip
// comment and blanks, then treat it as a block header or a value. The Parser carries the current
// planet and the values seen in its block from line to line. A block is checked for completeness
// when the next header arrives, or at the end of the text for the last one. The first fault fills
// the result and stops the run.
constexpr int kValueCount = 21;

// The value names in record order.
constexpr std::array<const char*, kValueCount> kValueNames = {"L0",
                                                              "L1",
                                                              "L2",
                                                              "L3",
                                                              "perihelion0",
                                                              "perihelion1",
                                                              "perihelion2",
                                                              "perihelion3",
                                                              "eccentricity0",
                                                              "eccentricity1",
                                                              "eccentricity2",
                                                              "eccentricity3",
                                                              "inclination0",
                                                              "inclination1",
                                                              "inclination2",
                                                              "inclination3",
                                                              "node0",
                                                              "node1",
                                                              "node2",
                                                              "node3",
                                                              "a"};

// Maps a position in kValueNames to its field, so both must keep the same order: index 13,
// inclination1, gives inclination[1]. Any index from 20 up lands on the semi-major axis, so the
// caller must rule out bad ones first.
double& value_slot(OrbitalElementsRecord& r, int index) {
  if (index < 4) return r.mean_longitude[index];
  if (index < 8) return r.perihelion[index - 4];
  if (index < 12) return r.eccentricity[index - 8];
  if (index < 16) return r.inclination[index - 12];
  if (index < 20) return r.node[index - 16];
  return r.semi_major_axis;
}

// Only narrows the view and copies nothing. The carriage return is taken off at the end alone,
// which is what lets CRLF files through.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// The match is exact, including letter case; -1 means an unknown name.
int value_index(std::string_view name) {
  for (int i = 0; i < kValueCount; ++i)
    if (name == kValueNames[i]) return i;
  return -1;
}

// Serves one run only, since nothing resets the planet counter or the result.
class Parser {
 public:
  ParseResult run(std::string_view text) {
    int line_number = 0;
    while (!text.empty()) {
      std::size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      // Without the test for npos, adding 1 would wrap to 0 and the loop would start over on the
      // same text.
      text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
      ++line_number;
      if (!parse_line(line, line_number)) return result_;
    }
    // No header follows the last block, so its completeness is checked here.
    if (!finish_block(line_number + 1)) return result_;
    if (planet_ + 1 != kElementsRecordCount) {
      // The counter cannot pass the last planet, so a mismatch means too few and the next name
      // exists. Empty text has -1 + 1 = 0 planets and also ends here.
      fail(0, "the source ends after " + std::to_string(planet_ + 1) + " of " +
                  std::to_string(kElementsRecordCount) + " planets; expected [" +
                  kElementsPlanetNames[planet_ + 1] + "] next");
      return result_;
    }
    result_.ok = true;
    return result_;
  }

 private:
  // Returns false in every case so that a caller can record the fault and leave in one statement.
  bool fail(int line, std::string message) {
    result_.ok = false;
    result_.line = line;
    result_.error = std::move(message);
    return false;
  }

  bool parse_line(std::string_view line, int n) {
    std::size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    line = trim(line);
    if (line.empty()) return true;
    if (line.front() == '[') return parse_header(line, n);
    if (planet_ < 0)
      return fail(n, "a value outside any planet's block: \"" + std::string(line) + "\"");
    return parse_value(line, n);
  }

  bool parse_header(std::string_view line, int n) {
    if (line.back() != ']') return fail(n, "a block header must be \"[Planet]\"");
    std::string_view name = trim(line.substr(1, line.size() - 2));
    // Must come before the counter moves, because the check and its message refer to the block
    // just ended. A missing value is thus reported ahead of a wrong planet name.
    if (!finish_block(n)) return false;
    if (planet_ + 1 >= kElementsRecordCount)
      return fail(n, "block [" + std::string(name) + "] after the eighth planet");
    if (name != kElementsPlanetNames[planet_ + 1])
      return fail(n, "expected block [" + std::string(kElementsPlanetNames[planet_ + 1]) +
                         "], found [" + std::string(name) + "]");
    ++planet_;
    header_line_ = n;
    seen_.fill(0);
    return true;
  }

  bool parse_value(std::string_view line, int n) {
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return fail(n, "expected \"name = value\"");
    std::string_view name = trim(line.substr(0, eq));
    std::string_view text = trim(line.substr(eq + 1));
    const int index = value_index(name);
    if (index < 0) return fail(n, "unknown value name \"" + std::string(name) + "\"");
    // Holds the line where the value was given; lines count from 1, so 0 means not yet seen.
    if (seen_[index])
      return fail(n, "\"" + std::string(name) + "\" given twice in [" + planet_name() +
                         "] (first on line " + std::to_string(seen_[index]) + ")");
    double v = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (!text.empty() && *first == '+') ++first;  // from_chars takes no plus sign
    // Reading stops at the first character that is no part of a number, so 415.2x gives 415.2 with
    // ptr at the x; comparing with last refuses it.
    auto [ptr, ec] = std::from_chars(first, last, v);
    if (text.empty() || ec != std::errc() || ptr != last)
      return fail(
          n, "\"" + std::string(text) + "\" is not a number (value " + std::string(name) + ")");
    // from_chars accepts nan and inf. A NaN compares false with the limit, so it needs the test of
    // its own.
    if (!std::isfinite(v) || std::fabs(v) > engine::kMaxElementMagnitude)
      return fail(n, "value " + std::string(name) + " = " + std::string(text) + " is out of range");
    if (name == "a" && !(v > 0)) return fail(n, "the semi-major axis a must be positive");
    if (name == "eccentricity0" && !(v >= 0 && v < 1))
      return fail(n, "the eccentricity must lie in [0, 1)");
    value_slot(result_.table[planet_], index) = v;
    seen_[index] = n;
    return true;
  }

  // Checks that the block just ended has every value.
  bool finish_block(int n) {
    // The first header has no block before it.
    if (planet_ < 0) return true;
    for (int i = 0; i < kValueCount; ++i)
      if (!seen_[i])
        return fail(header_line_, "block [" + planet_name() + "] has no value " + kValueNames[i] +
                                      " (the block ends before line " + std::to_string(n) + ")");
    return true;
  }

  std::string planet_name() const { return kElementsPlanetNames[planet_]; }

  ParseResult result_;
  // Index of the current block in the table; -1 until the first header.
  int planet_ = -1;
  int header_line_ = 0;
  std::array<int, kValueCount> seen_{};
};

}  // namespace

ParseResult parse_orbital_elements(std::string_view text) {
  return Parser().run(text);
}

}  // namespace velmo::orbitele
