// Charts per second: one chart's positions (Sun, Moon and mean node, Mercury to Pluto) and its
// Placidus cusps, computed by our engine and by Swiss Ephemeris for the same instants and place.
//
// The instants are 1024 random birth times from 1900 to 2100 (a fixed seed), taken in turn, so
// neither side computes the same instant twice in a row. Our engine runs the calls a chart makes
// (NOON_DATE, JULIAN_CALC, SIDEREAL_TIME, SETUP_OBLIQUITY, COMP_MED_COELI, CALC_ASCENDANT,
// PLACIDUS_HOUSE_TABLE, GET_HOUSE_CUSPS, SUN_MINUTES, MOON_MINUTES, PLANET_MINUTES 3..10), which
// include reading ORBITELE.DAT and checking the settings once per chart. Swiss Ephemeris runs
// swe_julday, swe_calc_ut for the eleven bodies and swe_houses('P').
#include <benchmark/benchmark.h>
#include <swephexp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/velmengn.h"

namespace {

constexpr const char* kEphemerisPath = "/usr/share/libswe/ephe";

// Zurich, 47 deg 23' N, 8 deg 32' E.
constexpr int kLatDeg = 47, kLatMin = 23, kLonDeg = 8, kLonMin = 32;

struct Instant {
  DATES date;  // Greenwich date
  int16_t hour, minute;
  double jd_ut;
};

const std::vector<Instant>& instants() {
  static const std::vector<Instant> list = [] {
    std::vector<Instant> out;
    std::mt19937 rng(1989);
    std::uniform_int_distribution<int> year(1900, 2099), month(1, 12), day(1, 28), hour(0, 23),
        minute(0, 59);
    for (int i = 0; i < 1024; ++i) {
      Instant t{};
      t.date = {static_cast<int16_t>(month(rng)), static_cast<int16_t>(day(rng)),
                static_cast<int16_t>(year(rng))};
      t.hour = static_cast<int16_t>(hour(rng));
      t.minute = static_cast<int16_t>(minute(rng));
      t.jd_ut =
          swe_julday(t.date.year, t.date.month, t.date.day, t.hour + t.minute / 60.0, SE_GREG_CAL);
      out.push_back(t);
    }
    return out;
  }();
  return list;
}

struct OurChart {
  int16_t bodies[13];
  int16_t retrograde[11];
  int16_t cusps[13];
};

void our_chart(const Instant& t, OurChart& c) {
  DATES local = t.date, noon_date{};
  TIM local_time{t.hour, t.minute, 0}, gmt{};
  const int16_t after_noon = NOON_DATE(&local, &noon_date, &gmt, &local_time, 0, 0);
  JULIAN j;
  JULIAN_CALC(&noon_date, after_noon, gmt.minute, &j);
  DEG_MIN latitude{kLatDeg, kLatMin, 'N'};
  DEG_MIN longitude{kLonDeg, kLonMin, 'E'};
  TIM sidereal{};
  SIDEREAL_TIME(&noon_date, after_noon, gmt.minute, &longitude, &sidereal, latitude.direction);
  SETUP_OBLIQUITY(&j);
  int16_t mc = COMP_MED_COELI(&sidereal);
  int16_t asc = CALC_ASCENDANT(&latitude);
  PLACIDUS_HOUSE_TABLE(&asc, &mc, latitude.direction);
  GET_HOUSE_CUSPS(c.cusps);
  c.bodies[0] = asc;
  c.bodies[1] = SUN_MINUTES(&j);
  c.bodies[2] = MOON_MINUTES(&j, &c.bodies[11]);
  for (int16_t p = 3; p <= 10; ++p) c.bodies[p] = PLANET_MINUTES(p, &j, &c.retrograde[p]);
}

void BM_OurEngine(benchmark::State& state) {
  const auto& list = instants();
  std::size_t i = 0;
  OurChart c;
  for (auto _ : state) {
    our_chart(list[i++ & 1023], c);
    benchmark::DoNotOptimize(c);
  }
  state.SetItemsProcessed(state.iterations());
}

struct SweChart {
  double bodies[11][6];
  double cusps[13];
  double ascmc[10];
};

constexpr int kSweBodies[11] = {SE_SUN,     SE_MOON,   SE_MEAN_NODE, SE_MERCURY, SE_VENUS, SE_MARS,
                                SE_JUPITER, SE_SATURN, SE_URANUS,    SE_NEPTUNE, SE_PLUTO};

void swe_chart(const Instant& t, int flags, SweChart& c) {
  char serr[AS_MAXCH];
  const double jd =
      swe_julday(t.date.year, t.date.month, t.date.day, t.hour + t.minute / 60.0, SE_GREG_CAL);
  for (int b = 0; b < 11; ++b) swe_calc_ut(jd, kSweBodies[b], flags, c.bodies[b], serr);
  swe_houses(jd, kLatDeg + kLatMin / 60.0, kLonDeg + kLonMin / 60.0, 'P', c.cusps, c.ascmc);
}

void BM_SwissEphemeris(benchmark::State& state, int flags) {
  const auto& list = instants();
  std::size_t i = 0;
  SweChart c;
  swe_chart(list[0], flags, c);  // opens the ephemeris files
  for (auto _ : state) {
    swe_chart(list[i++ & 1023], flags, c);
    benchmark::DoNotOptimize(c);
  }
  state.SetItemsProcessed(state.iterations());
}

// Keeps each benchmark's charts per second for the summary.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  CollectingReporter() : ConsoleReporter(::isatty(1) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      auto it = run.counters.find("items_per_second");
      if (it != run.counters.end()) rates[run.benchmark_name()] = it->second.value;
    }
  }
  std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv) {
  // A settings file of our own, so that the user's settings do not choose the data folder; the
  // engine still checks it once per chart as it always does.
  char ini_path[] = "/tmp/velmo-bench-XXXXXX";
  const int fd = ::mkstemp(ini_path);
  if (fd >= 0) {
    const char kIni[] =
        "[Directories]\nMain=C:\\VELMOW\nHelp=C:\\VELMOW\nDB=C:\\VELMOW\n\n[Birth]\n"
        "ChartSetup=1 2 0 0\n\n[Misc]\nAnsiText=0\n";
    if (::write(fd, kIni, sizeof kIni - 1) < 0) std::perror(ini_path);
    ::close(fd);
    ::setenv("VELMO_INI", ini_path, 1);
  }

  struct stat st;
  const bool have_files = ::stat((std::string(kEphemerisPath) + "/sepl_18.se1").c_str(), &st) == 0;
  swe_set_ephe_path(const_cast<char*>(kEphemerisPath));
  const int swieph = have_files ? SEFLG_SWIEPH : SEFLG_MOSEPH;

  benchmark::RegisterBenchmark("OurEngine/chart", BM_OurEngine);
  benchmark::RegisterBenchmark("SwissEphemeris/chart+speed", BM_SwissEphemeris,
                               swieph | SEFLG_SPEED);
  benchmark::RegisterBenchmark("SwissEphemeris/chart", BM_SwissEphemeris, swieph);
  benchmark::RegisterBenchmark("SwissEphemeris/chart+speed/Moshier", BM_SwissEphemeris,
                               SEFLG_MOSEPH | SEFLG_SPEED);
  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  swe_close();
  if (fd >= 0) ::unlink(ini_path);

  const double ours = reporter.rates["OurEngine/chart"];
  std::printf("\nCharts per second (Sun, Moon, node, Mercury..Pluto, Placidus cusps):\n");
  std::printf("  our engine                                  %12.0f\n", ours);
  const char* const kPeers[] = {"SwissEphemeris/chart+speed", "SwissEphemeris/chart",
                                "SwissEphemeris/chart+speed/Moshier"};
  for (const char* peer : kPeers) {
    const double rate = reporter.rates[peer];
    if (rate > 0) std::printf("  %-43s %12.0f   ours / theirs = %.2f\n", peer, rate, ours / rate);
  }
  std::printf("  (Swiss Ephemeris %s)\n", have_files ? "ephemeris files from /usr/share/libswe/ephe"
                                                     : "without files: Moshier");
  return 0;
}
