// Every byte of the chart JSON over two sets of 10,000 random requests (the benchmark's kind:
// Placidus with the usual options; and every house system, both hemispheres and every option
// bit), hashed in blocks of 100 answers and compared with fixtures/chart_identity.txt. Changes to
// the engine's arithmetic or the chart calculation that move any output show here.
//
// The fixture is regenerated only on purpose: VELMO_WRITE_IDENTITY=1 writes it from this build.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/chart/aspects.h"
#include "app/chart/chart_json.h"
#include "platform/directories.h"
#include "platform/test_support/hash_fixture.h"
#include "platform/test_support/test_environment.h"

namespace velmo::chart {
namespace {

constexpr int kCharts = 10000;
constexpr int kBlock = 100;

std::string fixture_path() {
  return velmo::testing::source_directory() + "/app/chart/tests/fixtures/chart_identity.txt";
}

std::string request(std::mt19937& rng, bool every_option) {
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int year = pick(1900, 2099), month = pick(1, 12), day = pick(1, 28);
  const int hour = pick(0, 23), minute = pick(0, 59), zone = pick(-11, 11);
  const int lat = pick(0, 59), lat_min = pick(0, 59), lon = pick(0, 179), lon_min = pick(0, 59);
  const char ns = pick(0, 1) ? 'N' : 'S', ew = pick(0, 1) ? 'E' : 'W';
  int system = 2, flags = 32 | 64 | 256 | 512 | 1024 | 2048;
  if (every_option) {
    system = pick(0, 6);
    // Sidereal, houses, aspects, extended aspects, summary, misc. information, print text,
    // Vertex and East Point, extended information, each on or off.
    flags = 0;
    for (int bit : {0x0001, 0x0020, 0x0040, 0x0080, 0x0100, 0x0200, 0x0400, 0x0800, 0x2000})
      if (pick(0, 1)) flags |= bit;
  }
  char text[512];
  std::snprintf(text, sizeof text,
                R"({"birth_date":{"year":%d,"month":%d,"day":%d},)"
                R"("birth_time":{"hour":%d,"minute":%d,"second":0},"zone_hours":%d,)"
                R"("zone_minutes":0,"latitude":{"degrees":%d,"minutes":%d,"direction":"%c"},)"
                R"("longitude":{"degrees":%d,"minutes":%d,"direction":"%c"},)"
                R"("house_system":%d,"flags":%d})",
                year, month, day, hour, minute, zone, lat, lat_min, ns, lon, lon_min, ew, system,
                flags);
  return text;
}

std::vector<std::string> block_hashes(bool every_option, int blocks) {
  std::mt19937 rng(every_option ? 4242 : 1990);
  const ChartDefaults defaults;
  std::vector<std::string> out;
  for (int b = 0; b < blocks; ++b) {
    velmo::testing::Fnv1a f;
    for (int i = 0; i < kBlock; ++i) {
      f.text(handle_chart_json_line(request(rng, every_option), defaults));
      f.text("\n");
    }
    out.push_back(f.hex());
  }
  return out;
}

std::string usual_requests(std::size_t block) {
  return "usual options, requests " + std::to_string(block * kBlock) + ".." +
         std::to_string((block + 1) * kBlock - 1);
}
std::string every_option_requests(std::size_t block) {
  return "every option, requests " + std::to_string(block * kBlock) + ".." +
         std::to_string((block + 1) * kBlock - 1);
}

class ChartIdentity : public ::testing::Test {
 protected:
  void SetUp() override {
    aspect_settings() = default_aspect_settings();
    platform::directories().data = velmo::testing::build_data_directory();
  }
};

TEST_F(ChartIdentity, EveryAnswerIsTheSavedOne) {
  constexpr int kBlocks = kCharts / kBlock;
#if defined(__SANITIZE_ADDRESS__)
  const int blocks = kBlocks / 10;  // the sanitizers slow the engine many times over
#else
  const int blocks = kBlocks;
#endif
  if (velmo::testing::writing_identity_fixtures()) {
    std::vector<std::string> all = block_hashes(false, kBlocks);
    for (const std::string& h : block_hashes(true, kBlocks)) all.push_back(h);
    velmo::testing::write_hash_fixture(
        fixture_path(),
        {"FNV-1a hashes of the chart JSON answers, one line per 100 requests: the usual",
         "options first, then every house system and option"},
        all);
    GTEST_SKIP() << "wrote " << fixture_path();
  }
  const std::vector<std::string> saved = velmo::testing::read_hash_fixture(fixture_path());
  ASSERT_EQ(saved.size(), static_cast<std::size_t>(2 * kBlocks));
  int differing =
      velmo::testing::differing_blocks(block_hashes(false, blocks), saved, 0, usual_requests);
  differing += velmo::testing::differing_blocks(block_hashes(true, blocks), saved, kBlocks,
                                                every_option_requests);
  EXPECT_EQ(differing, 0) << "blocks of " << kBlock << " answers that changed";
}

}  // namespace
}  // namespace velmo::chart
