// The engine's numbers bit for bit: over 200,000 random instants and places, the doubles the
// engine keeps (RAMC, the Sun's longitude, distance and mean anomaly, each planet's heliocentric
// longitude) and the minutes it returns, hashed in blocks of 1,000 instants and compared with the
// hashes saved in fixtures/engine_identity.txt. A change to the arithmetic that moves a last bit
// anywhere shows here, even where no minute of arc moves.
//
// The fixture is regenerated only on purpose: VELMO_WRITE_IDENTITY=1 writes it from this build.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/velmengn.h"
#include "platform/test_support/hash_fixture.h"
#include "platform/test_support/test_environment.h"

namespace {

using velmo::engine::engine_state;

constexpr int kInstants = 200000;
constexpr int kBlock = 1000;

using velmo::testing::Fnv1a;

// The bits of a double and of a returned minute count.
void add_real(Fnv1a& f, double v) { f.bytes(&v, sizeof v); }
void add_minutes(Fnv1a& f, int16_t v) { f.bytes(&v, sizeof v); }

std::string fixture_path() {
  return velmo::testing::source_directory() + "/engine/tests/fixtures/engine_identity.txt";
}

// One instant the way a chart computes it, every kept double and returned value into the hash.
void hash_instant(std::mt19937_64& rng, Fnv1a& f) {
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
  add_minutes(f, COMP_MED_COELI(&sidereal));
  add_real(f, engine_state().ramc_rad);
  add_minutes(f, CALC_ASCENDANT(&latitude));
  add_minutes(f, SUN_MINUTES(&j));
  add_real(f, engine_state().sun_longitude);
  add_real(f, engine_state().sun_distance);
  add_real(f, engine_state().sun_mean_anomaly);
  int16_t node = 0;
  add_minutes(f, MOON_MINUTES(&j, &node));
  add_minutes(f, node);
  for (int16_t p = 3; p <= 10; ++p) {
    int16_t retrograde = 0;
    add_minutes(f, PLANET_MINUTES(p, &j, &retrograde));
    add_minutes(f, retrograde);
    add_real(f, GET_HELIO_LONG());
  }
}

std::vector<std::string> block_hashes(int blocks) {
  std::mt19937_64 rng(20261220);
  std::vector<std::string> out;
  for (int b = 0; b < blocks; ++b) {
    Fnv1a f;
    for (int i = 0; i < kBlock; ++i) hash_instant(rng, f);
    out.push_back(f.hex());
  }
  return out;
}

std::string instants_of(std::size_t block) {
  return "instants " + std::to_string(block * kBlock) + ".." +
         std::to_string((block + 1) * kBlock - 1);
}

TEST(EngineIdentity, EveryKeptDoubleIsTheSavedOne) {
  // Under the sanitizers the engine runs many times slower: a tenth of the instants still shows
  // a change of arithmetic, which touches every instant.
#if defined(__SANITIZE_ADDRESS__)
  const int blocks = kInstants / kBlock / 10;
#else
  const int blocks = kInstants / kBlock;
#endif
  if (velmo::testing::writing_identity_fixtures()) {
    velmo::testing::write_hash_fixture(
        fixture_path(),
        {"FNV-1a hashes of the engine's doubles and minutes, one line per 1,000 instants"},
        block_hashes(kInstants / kBlock));
    GTEST_SKIP() << "wrote " << fixture_path();
  }
  const std::vector<std::string> saved = velmo::testing::read_hash_fixture(fixture_path());
  ASSERT_EQ(saved.size(), static_cast<std::size_t>(kInstants / kBlock));
  EXPECT_EQ(velmo::testing::differing_blocks(block_hashes(blocks), saved, 0, instants_of), 0)
      << "blocks of " << kBlock << " instants whose numbers changed";
}

}  // namespace
