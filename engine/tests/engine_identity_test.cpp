// The engine's numbers bit for bit: over 200,000 random instants and places, the doubles the
// engine keeps (RAMC, the Sun's longitude, distance and mean anomaly, each planet's heliocentric
// longitude) and the minutes it returns, hashed in blocks of 1,000 instants and compared with the
// hashes saved in fixtures/engine_identity.txt. A change to the arithmetic that moves a last bit
// anywhere shows here, even where no minute of arc moves.
//
// The fixture is regenerated only on purpose: VELMO_WRITE_IDENTITY=1 writes it from this build.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/velmengn.h"
#include "platform/test_support/test_environment.h"

namespace {

using velmo::engine::engine_state;

constexpr int kInstants = 200000;
constexpr int kBlock = 1000;

struct Fnv {
  std::uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  void real(double v) { bytes(&v, sizeof v); }
  void minutes(int16_t v) { bytes(&v, sizeof v); }
};

std::string fixture_path() {
  return velmo::testing::source_directory() + "/engine/tests/fixtures/engine_identity.txt";
}

// One instant the way a chart computes it, every kept double and returned value into the hash.
void hash_instant(std::mt19937_64& rng, Fnv& f) {
  std::uniform_int_distribution<int> year(1800, 2150), month(1, 12), day(1, 28), hour(0, 23),
      minute(0, 59), lat(0, 65), lon(0, 179), arc(0, 59), zone(-12, 12), coin(0, 1);
  DATES local{static_cast<int16_t>(month(rng)), static_cast<int16_t>(day(rng)),
              static_cast<int16_t>(year(rng))};
  TIM time{static_cast<int16_t>(hour(rng)), static_cast<int16_t>(minute(rng)), 0};
  DEG_MIN latitude{static_cast<int16_t>(lat(rng)), static_cast<int16_t>(arc(rng)),
                   coin(rng) ? 'N' : 'S'};
  DEG_MIN longitude{static_cast<int16_t>(lon(rng)), static_cast<int16_t>(arc(rng)),
                    coin(rng) ? 'E' : 'W'};
  const int16_t zone_hours = static_cast<int16_t>(zone(rng));
  DATES noon{};
  TIM gmt{};
  const int16_t after_noon = NOON_DATE(&local, &noon, &gmt, &time, zone_hours, 0);
  JULIAN j;
  JULIAN_CALC(&noon, after_noon, gmt.minute, &j);
  TIM sidereal{};
  SIDEREAL_TIME(&noon, after_noon, gmt.minute, &longitude, &sidereal, latitude.direction);
  SETUP_OBLIQUITY(&j);
  f.minutes(COMP_MED_COELI(&sidereal));
  f.real(engine_state().ramc_rad);
  f.minutes(CALC_ASCENDANT(&latitude));
  f.minutes(SUN_MINUTES(&j));
  f.real(engine_state().sun_longitude);
  f.real(engine_state().sun_distance);
  f.real(engine_state().sun_mean_anomaly);
  int16_t node = 0;
  f.minutes(MOON_MINUTES(&j, &node));
  f.minutes(node);
  for (int16_t p = 3; p <= 10; ++p) {
    int16_t retrograde = 0;
    f.minutes(PLANET_MINUTES(p, &j, &retrograde));
    f.minutes(retrograde);
    f.real(GET_HELIO_LONG());
  }
}

std::vector<std::string> block_hashes(int blocks) {
  std::mt19937_64 rng(20261220);
  std::vector<std::string> out;
  for (int b = 0; b < blocks; ++b) {
    Fnv f;
    for (int i = 0; i < kBlock; ++i) hash_instant(rng, f);
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(f.h));
    out.push_back(text);
  }
  return out;
}

TEST(EngineIdentity, EveryKeptDoubleIsTheSavedOne) {
  // Under the sanitizers the engine runs many times slower: a tenth of the instants still shows
  // a change of arithmetic, which touches every instant.
#if defined(__SANITIZE_ADDRESS__)
  const int blocks = kInstants / kBlock / 10;
#else
  const int blocks = kInstants / kBlock;
#endif
  if (const char* write = std::getenv("VELMO_WRITE_IDENTITY"); write && std::strcmp(write, "1") == 0) {
    const std::vector<std::string> all = block_hashes(kInstants / kBlock);
    std::ofstream out(fixture_path());
    out << "# FNV-1a hashes of the engine's doubles and minutes, one line per 1,000 instants\n";
    for (const std::string& h : all) out << h << "\n";
    ASSERT_TRUE(out.good()) << fixture_path();
    GTEST_SKIP() << "wrote " << fixture_path();
  }
  std::ifstream in(fixture_path());
  ASSERT_TRUE(in) << "missing " << fixture_path();
  std::vector<std::string> saved;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') saved.push_back(line);
  ASSERT_EQ(saved.size(), static_cast<std::size_t>(kInstants / kBlock));
  const std::vector<std::string> now = block_hashes(blocks);
  int differing = 0;
  for (int b = 0; b < blocks; ++b)
    if (now[static_cast<std::size_t>(b)] != saved[static_cast<std::size_t>(b)]) {
      if (++differing <= 5)
        ADD_FAILURE() << "instants " << b * kBlock << ".." << (b + 1) * kBlock - 1
                      << ": hash " << now[static_cast<std::size_t>(b)] << ", saved "
                      << saved[static_cast<std::size_t>(b)];
    }
  EXPECT_EQ(differing, 0) << "blocks of " << kBlock << " instants whose numbers changed";
}

}  // namespace
