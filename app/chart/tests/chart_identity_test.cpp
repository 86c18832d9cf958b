// Every byte of the chart JSON over two sets of 10,000 random requests (the benchmark's kind:
// Placidus with the usual options; and every house system, both hemispheres and every option
// bit), hashed in blocks of 100 answers and compared with fixtures/chart_identity.txt. Changes to
// the engine's arithmetic or the chart calculation that move any output show here.
//
// The fixture is regenerated only on purpose: VELMO_WRITE_IDENTITY=1 writes it from this build.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/chart/aspects.h"
#include "app/chart/chart_json.h"
#include "platform/directories.h"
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
    std::uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < kBlock; ++i) {
      const std::string answer = handle_chart_json_line(request(rng, every_option), defaults);
      for (unsigned char c : answer) h = (h ^ c) * 1099511628211ull;
      h = (h ^ '\n') * 1099511628211ull;
    }
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    out.push_back(text);
  }
  return out;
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
  if (const char* write = std::getenv("VELMO_WRITE_IDENTITY"); write && std::strcmp(write, "1") == 0) {
    std::ofstream out(fixture_path());
    out << "# FNV-1a hashes of the chart JSON answers, one line per 100 requests: the usual\n"
           "# options first, then every house system and option\n";
    for (bool every : {false, true})
      for (const std::string& h : block_hashes(every, kBlocks)) out << h << "\n";
    ASSERT_TRUE(out.good()) << fixture_path();
    GTEST_SKIP() << "wrote " << fixture_path();
  }
  std::ifstream in(fixture_path());
  ASSERT_TRUE(in) << "missing " << fixture_path();
  std::vector<std::string> saved;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') saved.push_back(line);
  ASSERT_EQ(saved.size(), static_cast<std::size_t>(2 * kBlocks));
  int differing = 0;
  for (bool every : {false, true}) {
    const std::vector<std::string> now = block_hashes(every, blocks);
    for (int b = 0; b < blocks; ++b) {
      const std::string& was = saved[static_cast<std::size_t>((every ? kBlocks : 0) + b)];
      if (now[static_cast<std::size_t>(b)] != was && ++differing <= 5)
        ADD_FAILURE() << (every ? "every option" : "usual options") << ", requests "
                      << b * kBlock << ".." << (b + 1) * kBlock - 1 << ": hash "
                      << now[static_cast<std::size_t>(b)] << ", saved " << was;
    }
  }
  EXPECT_EQ(differing, 0) << "blocks of " << kBlock << " answers that changed";
}

}  // namespace
}  // namespace velmo::chart
