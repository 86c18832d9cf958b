// Natal charts per second through the JSON line handler of `velmo chart --jsonl`: parse the
// request, compute the chart (angles, Placidus cusps, Sun to Pluto, nodes, Part of Fortune,
// Vertex, aspects, miscellaneous flags, summary), write the result line. Beside it the same
// lines answered with Swiss Ephemeris (swe_calc_ut for eleven bodies, swe_houses 'P') and the
// same JSON library, and our chart alone without the JSON, in one run.
//
// The lines are 1024 random births from 1900 to 2099 at random places between 60 S and 60 N
// (fixed seed), taken in turn.
#include <benchmark/benchmark.h>
#include <swephexp.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "app/chart/aspects.h"
#include "app/chart/chart_json.h"
#include "app/chart/orb_record.h"
#include "platform/directories.h"
#include "platform/message_sink.h"
#include "platform/paths.h"

namespace {

using nlohmann::json;

// Houses, aspects, summary, miscellaneous information, print text, Vertex and East Point.
constexpr std::uint16_t kFlags = 32 | 64 | 256 | 512 | 1024 | 2048;

const std::vector<std::string>& lines() {
  static const std::vector<std::string> list = [] {
    std::vector<std::string> out;
    std::mt19937 rng(1990);
    std::uniform_int_distribution<int> year(1900, 2099), month(1, 12), day(1, 28), hour(0, 23),
        minute(0, 59), lat(0, 59), lon(0, 179), zone(-11, 11);
    for (int i = 0; i < 1024; ++i) {
      json j;
      j["birth_date"] = {{"year", year(rng)}, {"month", month(rng)}, {"day", day(rng)}};
      j["birth_time"] = {{"hour", hour(rng)}, {"minute", minute(rng)}, {"second", 0}};
      j["zone_hours"] = zone(rng);
      j["zone_minutes"] = 0;
      j["latitude"] = {
          {"degrees", lat(rng)}, {"minutes", minute(rng)}, {"direction", i % 3 ? "N" : "S"}};
      j["longitude"] = {
          {"degrees", lon(rng)}, {"minutes", minute(rng)}, {"direction", i % 2 ? "W" : "E"}};
      j["house_system"] = 2;
      j["flags"] = kFlags;
      out.push_back(j.dump());
    }
    return out;
  }();
  return list;
}

void set_up() {
  static bool done = [] {
    velmo::platform::directories().data = velmo::platform::main_directory();
    velmo::chart::load_orb_record(velmo::chart::kNatalOrbRecord);
    swe_set_ephe_path(const_cast<char*>("/usr/share/libswe/ephe"));
    return true;
  }();
  (void)done;
}

void BM_VelmoJsonLine(benchmark::State& state) {
  set_up();
  const velmo::chart::ChartDefaults defaults;
  std::size_t i = 0, bytes = 0;
  for (auto _ : state) {
    std::string out = velmo::chart::handle_chart_json_line(lines()[i++ & 1023], defaults);
    bytes += out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.counters["bytes_per_line"] =
      static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_VelmoJsonLine);

void BM_VelmoChartOnly(benchmark::State& state) {
  set_up();
  std::vector<velmo::chart::ChartRequest> requests;
  for (const auto& l : lines()) {
    velmo::chart::ChartRequest r;
    std::string error;
    velmo::chart::parse_chart_request(json::parse(l), {}, r, error);
    requests.push_back(r);
  }
  velmo::chart::ChartResult result;
  std::size_t i = 0;
  for (auto _ : state) {
    velmo::chart::compute_natal_chart(requests[i++ & 1023], result, true);
    benchmark::DoNotOptimize(result.chart.bodies[1].longitude);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_VelmoChartOnly);

// The peer: the same line answered from Swiss Ephemeris positions and Placidus cusps.
std::string swiss_line(const std::string& line) {
  const json in = json::parse(line);
  const auto& d = in["birth_date"];
  const auto& t = in["birth_time"];
  const double ut =
      t["hour"].get<int>() + in["zone_hours"].get<int>() + t["minute"].get<int>() / 60.0;
  const double jd =
      swe_julday(d["year"].get<int>(), d["month"].get<int>(), d["day"].get<int>(), ut, SE_GREG_CAL);
  const auto coord = [](const json& c, char negative) {
    double v = c["degrees"].get<int>() + c["minutes"].get<int>() / 60.0;
    return c["direction"].get<std::string>()[0] == negative ? -v : v;
  };
  const double lat = coord(in["latitude"], 'S'), lon = coord(in["longitude"], 'W');
  static const int kBodies[11] = {SE_SUN,     SE_MOON,    SE_MERCURY,  SE_VENUS,
                                  SE_MARS,    SE_JUPITER, SE_SATURN,   SE_URANUS,
                                  SE_NEPTUNE, SE_PLUTO,   SE_MEAN_NODE};
  double cusps[13], ascmc[10];
  swe_houses(jd, lat, lon, 'P', cusps, ascmc);
  nlohmann::ordered_json out;
  nlohmann::ordered_json bodies = nlohmann::ordered_json::array();
  char err[256];
  for (int b : kBodies) {
    double x[6];
    swe_calc_ut(jd, b, SEFLG_SPEED, x, err);
    const int minutes = static_cast<int>(x[0] * 60) % 21600;
    bodies.push_back({{"longitude", minutes},
                      {"sign", minutes / 1800},
                      {"degree", minutes % 1800 / 60},
                      {"minute", minutes % 60},
                      {"retrograde", x[3] < 0 ? 1 : 0}});
  }
  out["bodies"] = std::move(bodies);
  nlohmann::ordered_json c = nlohmann::ordered_json::array();
  for (int k = 0; k <= 12; ++k) c.push_back(static_cast<int>(cusps[k == 0 ? 12 : k] * 60));
  out["cusps"] = std::move(c);
  out["error"] = nullptr;
  return out.dump();
}

void BM_SwissEphemerisJsonLine(benchmark::State& state) {
  set_up();
  std::size_t i = 0;
  for (auto _ : state) {
    std::string out = swiss_line(lines()[i++ & 1023]);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_SwissEphemerisJsonLine);

}  // namespace

int main(int argc, char** argv) {
  // Boxes (a missing data file) would otherwise be written once per chart.
  velmo::platform::RecordingSink sink;
  velmo::platform::set_message_sink(&sink);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!sink.messages.empty())
    std::fprintf(stderr, "note: %zu boxes were shown while measuring, the first: %s\n",
                 sink.messages.size(), sink.messages.front().text.c_str());
  return 0;
}
