// A complete natal compile ("&Complete Chart..." on the sample's first person, the shipped chart
// options, texts and orbs) from the session to the closed report and graphic files, beside the
// chart calculation alone that it contains; and a 125-chart transit series (one day apart, Sun to
// South Node) beside 126 chart calculations of the same moments. The figures are medians of
// repeated runs. Everything is written into a temporary folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/chart/chart_calc.h"
#include "app/chart/orb_record.h"
#include "app/compile/chart_job.h"
#include "app/compile/transit_series.h"
#include "app/files/chart_file_list.h"
#include "app/shell/chart_options.h"
#include "platform/directories.h"
#include "app/shell/session_data.h"
#include "platform/ini_file.h"
#include "platform/message_sink.h"
#include "platform/paths.h"
#include "platform/progress.h"

namespace {

using namespace velmo;

// Times a complete natal compile, the chart calculation it contains, a 125-chart transit series,
// and the moments of that series as plain charts. Each benchmark calls set_up first, which fills
// these three globals once: the temporary folder, the sample session and the chart options. The
// timed loops then take their persons, places and flags from them. Naming answers the dialogs of
// the compile in place of a user. main installs the message sink before the first benchmark and
// deletes the folder after the last, so nothing may use g_dir after that.
std::string g_dir;
shell::SessionData g_session;
shell::ChartOptions g_options{};

// Lets a compile run through without waiting for anyone: name_chart hands back its first two
// strings unchanged, and edit_entry returns an empty optional, which changes no entry here.
class Naming : public files::ChartFileDialogs {
 public:
  std::optional<files::NameAnswer> name_chart(const std::string& n, const std::string& c,
                                              const std::string&) override {
    return files::NameAnswer{n, c};
  }
  files::KillAnswer confirm_kill(const files::FILE_LIST_ENTRY&, bool) override { return {}; }
  std::optional<files::NameAnswer> edit_entry(const files::FILE_LIST_ENTRY&) override {
    return std::nullopt;
  }
  int quit_question() override { return files::kButtonOk; }
};

// The library may call a benchmark function several times, to settle the iteration count and for
// each repetition. Keeping the work in the initializer of a static makes it run once per process,
// with one temporary folder.
void set_up() {
  static bool done = [] {
    // A writable array, since mkdtemp puts the final name over the six X characters in place.
    char tmpl[] = "/tmp/velmo-bench-compile-XXXXXX";
    g_dir = ::mkdtemp(tmpl);
    ::setenv("HOME", g_dir.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (g_dir + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (g_dir + "/config").c_str(), 1);
    ::setenv("VELMO_INI", (g_dir + "/VELMOW.INI").c_str(), 1);
    ::unsetenv("VLMTMP");
    const std::string main = platform::main_directory();
    const platform::IniFile defaults(platform::join_path(main, "VELMOW.INI"));
    shell::read_chart_options(defaults, g_options);
    platform::directories() = platform::read_directories(platform::IniFile(g_dir + "/VELMOW.INI"));
    // These two must come after read_directories, whose result replaces the whole object and would
    // undo them.
    platform::directories().user = platform::directories().temp = g_dir + "/charts";
    std::filesystem::create_directories(g_dir + "/charts");
    if (shell::load_session(g_session, platform::join_path(main, "SAMPLE.DAT"), true) != 0)
      std::fprintf(stderr, "the sample session could not be read\n");
    return true;
  }();
  (void)done;
}

void BM_CompleteNatalCompile(benchmark::State& state) {
  set_up();
  Naming naming;
  platform::NullProgress progress;
  chart::CHART_DATA chart;
  files::CHART_FILE_LIST list(platform::directories().user, platform::directories().temp);
  list.load();
  for (auto _ : state) {
    compile::JobContext context{&g_session, &g_options, &list, &naming, &progress, &chart};
    auto job = compile::make_chart_job(context, compile::kCompleteChart);
    if (job->run() != 1) state.SkipWithError("the compile failed");
    // Untimed, and needed so that the next compile also starts from an empty list. The job is
    // still alive here; its destructor runs at the end of the loop body, after ResumeTiming, and
    // is therefore timed.
    state.PauseTiming();
    while (list.used_count() > 0) list.delete_entry(list.first(files::kKindAll));
    list.save();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CompleteNatalCompile)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

void BM_NatalChartCalculationOnly(benchmark::State& state) {
  set_up();
  chart::load_orb_record(chart::kNatalOrbRecord);
  chart::CHART_DATA chart;
  // Built from the same kCompleteChart choice as the compile above, and once before the loop, so
  // that working out the flags is not timed.
  const std::uint16_t flags =
      compile::natal_option_word(compile::kCompleteChart, g_options[shell::kOptBirth].flags);
  for (auto _ : state) {
    // Fresh copies in each pass: whatever the calculation does to its arguments, the session stays
    // as loaded and each pass gets equal input.
    chart::BIRTH_REC birth = g_session.persons[0];
    chart::RECT_REC rect = g_session.rect[0];
    chart::ChartBlock block;
    block.block_flags = 1;
    block.rect = &rect;
    chart::calculate_chart(chart, chart.bodies, birth, flags,
                           g_options[shell::kOptBirth].house_system, block);
    benchmark::DoNotOptimize(chart.bodies[1].longitude);
  }
}
BENCHMARK(BM_NatalChartCalculationOnly)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

chart::TRANS_DATA series_of_125() {
  return {125, chart::kSun, chart::kSouthNode, 0, 1, 0};
}

void BM_TransitSeries125(benchmark::State& state) {
  set_up();
  chart::load_orb_record(chart::kTransitOrbRecord);
  chart::CHART_DATA chart;
  std::vector<compile::TransitChart> series;
  const shell::ChartOptionRecord& o = g_options[shell::kOptTrans];
  for (auto _ : state) {
    chart::BIRTH_REC natal = g_session.persons[0];
    chart::RECT_REC rect = g_session.rect[0];
    chart::ChartBlock block;
    block.block_flags = 8;
    block.rect = &rect;
    const auto status =
        compile::compute_transit_series(chart, natal, g_session.persons[2], series_of_125(),
                                        o.flags, o.house_system, block, series);
    // The vector is reused between passes, so this also checks that a pass replaces the old
    // charts: appended ones would make 250 in the second pass.
    if (status.error != 0 || series.size() != 125) state.SkipWithError("the series failed");
    benchmark::DoNotOptimize(series.back().bodies[1].longitude);
  }
}
BENCHMARK(BM_TransitSeries125)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// Index 0 is the natal person and 1 to 125 are the transits, hence 126 charts. Index 1 keeps the
// starting date of persons[2]; 2 to 125 each move on from the date before, 124 steps in all. Only
// the date changes, while time and place stay those of persons[2].
void BM_TransitMomentsAsPlainCharts126(benchmark::State& state) {
  set_up();
  chart::CHART_DATA chart;
  const shell::ChartOptionRecord& o = g_options[shell::kOptTrans];
  for (auto _ : state) {
    DATES date = g_session.persons[2].birth_date;
    for (int i = 0; i <= 125; ++i) {
      chart::BIRTH_REC moment = i == 0 ? g_session.persons[0] : g_session.persons[2];
      if (i > 1) date = compile::next_transit_date(date, 0, 1);
      if (i > 0) moment.birth_date = date;
      chart::ChartBlock block;
      block.block_flags = 8;
      // The natal chart goes into bodies and the transits into second_bodies, so the natal
      // positions survive the loop. The mask 0xFEE5 clears bits 0x0100, 0x0010, 0x0008 and 0x0002
      // of the option flags.
      chart::calculate_chart(chart, i == 0 ? chart.bodies : chart.second_bodies, moment,
                             static_cast<std::uint16_t>(i == 0 ? o.flags & 0xFEE5 : 0x0200),
                             o.house_system, block);
    }
    benchmark::DoNotOptimize(chart.second_bodies[1].longitude);
  }
}
BENCHMARK(BM_TransitMomentsAsPlainCharts126)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  velmo::platform::RecordingSink sink;
  velmo::platform::set_message_sink(&sink);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!sink.messages.empty())
    std::fprintf(stderr, "note: %zu boxes were shown while measuring, the first: %s: %s\n",
                 sink.messages.size(), sink.messages.front().caption.c_str(),
                 sink.messages.front().text.c_str());
  std::error_code ec;
  // The overload with an error code does not throw, so a failed removal cannot end the program
  // after the results are out.
  std::filesystem::remove_all(g_dir, ec);
  return 0;
}
