// The orbital-elements source parser: the shipped source compiles to the published file, and a
// faulty source is refused with the line of its first fault.
#include <gtest/gtest.h>

#include <string>

#include "engine/orbital_elements_file.h"
#include "platform/paths.h"
#include "tools/orbitele/orbitele_source.h"

namespace {

using velmo::orbitele::parse_orbital_elements;

// Runs the parser on the shipped source, on a loosely spaced text and on a list of faulty ones.
// The texts are built from generated blocks of known length, so the line of a fault can be worked
// out beforehand. The faulty cases share one parameterized test, which compares the line and a
// part of the message. A shipped file that cannot be read is recorded as a failure and passed on
// as empty text, which the parser then refuses.
std::string shipped_source() {
  auto bytes = velmo::platform::read_file(VELMO_ORBITELE_SOURCE);
  EXPECT_TRUE(bytes.has_value());
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// A complete block with every value; `skip` leaves one name out, `extra` is added at the end.
std::string block(const std::string& planet, const std::string& skip = "",
                  const std::string& extra = "") {
  // Written out here and not taken from the parser, so a name changed there makes these tests
  // fail.
  static const char* const kNames[] = {"L0",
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
  std::string out = "[" + planet + "]\n";
  for (const char* name : kNames)
    if (skip != name)
      out += std::string(name) + " = " + (std::string(name) == "a" ? "1.5" : "0.1") + "\n";
  return out + extra;
}

// The order is part of the format: the parser expects its blocks in this sequence.
const char* const kPlanets[] = {"Mercury", "Venus",  "Mars",    "Jupiter",
                                "Saturn",  "Uranus", "Neptune", "Pluto"};

std::string first_blocks(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += block(kPlanets[i]);
  return out;
}

std::string all_blocks() {
  return first_blocks(8);
}

TEST(OrbiteleSource, ShippedSourceGivesThePublishedValues) {
  auto parsed = parse_orbital_elements(shipped_source());
  ASSERT_TRUE(parsed.ok) << "line " << parsed.line << ": " << parsed.error;
  // Spot checks against the element table of Duffett-Smith's PLANS and the Pluto fit.
  EXPECT_EQ(parsed.table[0].mean_longitude[0], 178.179078);
  // Exact comparison works because the parser and the compiler both round the decimal text to the
  // nearest double.
  EXPECT_EQ(parsed.table[0].eccentricity[2], -3e-08);
  EXPECT_EQ(parsed.table[2].eccentricity[2], -7.7e-08);
  EXPECT_EQ(parsed.table[3].eccentricity[3], -1.7e-09);
  EXPECT_EQ(parsed.table[7].semi_major_axis, 39.483868);
  // 8 planets times 21 values at 8 bytes each make 1344.
  EXPECT_EQ(velmo::engine::encode_orbital_elements(parsed.table).size(), 1344u);
}

TEST(OrbiteleSource, CommentsBlankLinesAndSpacingAreAccepted) {
  // L0 now comes last in its block, so this also shows that values may stand in any order. The
  // line has a tab, a plus sign and a trailing comment to strip.
  std::string text = "# header\n\n" + block("Mercury", "L0", "  L0\t=  +178.5   # comment\n");
  for (int i = 1; i < 8; ++i) text += "\n" + block(kPlanets[i]);
  auto parsed = parse_orbital_elements(text);
  ASSERT_TRUE(parsed.ok) << parsed.error;
  EXPECT_EQ(parsed.table[0].mean_longitude[0], 178.5);
  EXPECT_EQ(parsed.table[7].semi_major_axis, 1.5);
}

struct BadSource {
  const char* what;
  std::string text;
  int line;
  const char* message_part;
};

// GoogleTest finds this by the argument's type and prints the short description for a failed case
// instead of the raw bytes of the struct.
void PrintTo(const BadSource& c, std::ostream* os) {
  *os << c.what;
}

class OrbiteleBadSource : public ::testing::TestWithParam<BadSource> {};

TEST_P(OrbiteleBadSource, IsRefusedAtItsLine) {
  const BadSource& c = GetParam();
  auto parsed = parse_orbital_elements(c.text);
  EXPECT_FALSE(parsed.ok);
  EXPECT_EQ(parsed.line, c.line) << parsed.error;
  EXPECT_NE(parsed.error.find(c.message_part), std::string::npos) << parsed.error;
}

// Block n (0-based) starts on line 22 n + 1; its values follow on the next 21 lines.
INSTANTIATE_TEST_SUITE_P(
    Faults, OrbiteleBadSource,
    ::testing::Values(
        BadSource{"value before any block", "L0 = 1\n" + all_blocks(), 1, "outside"},
        BadSource{"unknown name", block("Mercury", "", "L4 = 1\n"), 23,
                  "unknown value name \"L4\""},
        BadSource{"duplicate name", block("Mercury", "", "a = 2\n"), 23, "given twice"},
        BadSource{"missing name", block("Mercury", "node2") + block("Venus"), 1, "no value node2"},
        BadSource{"missing name in the last block", all_blocks().substr(0, all_blocks().size() - 8),
                  155, "no value a"},
        BadSource{"not a number", block("Mercury", "L1", "L1 = 415.2x\n"), 22, "not a number"},
        BadSource{"empty value", block("Mercury", "L1", "L1 =\n"), 22, "not a number"},
        BadSource{"NaN", block("Mercury", "L1", "L1 = nan\n"), 22, "out of range"},
        BadSource{"huge value", block("Mercury", "L1", "L1 = 1e300\n"), 22, "out of range"},
        BadSource{"no equals sign", block("Mercury", "L1", "L1 415\n"), 22, "name = value"},
        BadSource{"eccentricity of 1", block("Mercury", "eccentricity0", "eccentricity0 = 1\n"), 22,
                  "eccentricity"},
        BadSource{"zero semi-major axis", block("Mercury", "a", "a = 0\n"), 22, "semi-major"},
        BadSource{"planets out of order", block("Mercury") + block("Mars"), 23,
                  "expected block [Venus], found [Mars]"},
        BadSource{"ninth planet", all_blocks() + block("Vulcan"), 177, "after the eighth"},
        BadSource{"seven planets", first_blocks(7), 0, "7 of 8 planets"},
        BadSource{"bad header", "[Mercury\n", 1, "[Planet]"},
        BadSource{"empty text", "", 0, "0 of 8 planets"}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "empty value" becomes
      // empty_value. Descriptions must stay distinct after this change, because names within a
      // suite may not repeat.
      std::string name;
      for (char ch : std::string(info.param.what))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

}  // namespace
