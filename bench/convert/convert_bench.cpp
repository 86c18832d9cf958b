// Conversion throughput: a large report body (headings, bold and emphasis, column lines,
// escaped characters, dictionary bytes) converted in memory into RTF (format 15) and
// WordPerfect 5.x (format 11), beside pandoc writing the same text from Markdown to RTF. The
// figures are bytes of report text per second; pandoc's are measured around its process.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "app/convert/document_writer.h"
#include "app/convert/format_list.h"
#include "app/files/report_text.h"

namespace {

using namespace velmo;

// One section of a report, in the report encoding and in Markdown.
struct Section {
  std::string report, markdown;
};

Section section(int n) {
  const std::string para =
      "With Taurus on the horizon at birth, she meets the world calmly and without hurry. People "
      "sense a grounded, reassuring presence, someone who will not be rushed and will not panic.";
  Section s;
  s.report = "[Section " + std::to_string(n) + " of the Report]\n\n" +
             files::compress_plain_text(para) +
             " {Bold words} and <emphasis> in a caf~\x82 text.\n\n"
             "^@,60,2,20,-40,Name:|Marian Holloway|Natal\n"
             "Born:|14 March 1962|8:45 AM\n\n";
  s.markdown = "## Section " + std::to_string(n) + " of the Report\n\n" + para +
               " **Bold words** and *emphasis* in a caf\xC3\xA9 text.\n\n"
               "| | | |\n|---|---|--:|\n| Name: | Marian Holloway | Natal |\n"
               "| Born: | 14 March 1962 | 8:45 AM |\n\n";
  return s;
}

const Section& big(std::size_t bytes) {
  static std::map<std::size_t, Section> made;
  auto& s = made[bytes];
  if (s.report.empty()) {
    for (int n = 1; s.report.size() < bytes; ++n) {
      const Section one = section(n);
      s.report += one.report;
      s.markdown += one.markdown;
    }
  }
  return s;
}

void convert(benchmark::State& state, int format) {
  const std::string& body = big(8u << 20).report;
  for (auto _ : state) {
    const convert::FormatInfo* f = convert::format_info(format);
    convert::StringOutput out(!f->binary);
    out.bytes.reserve(body.size() * 2);
    convert::WriterSetup setup;
    setup.output_oem = f->oem;
    setup.document = std::make_shared<convert::DocumentModel>();
    auto w = convert::make_writer(format, setup, out);
    w->set_styles(convert::default_conversion_styles());
    w->load_markers(convert::CONV_OPTIONS{}.markers);
    w->set_width(600);
    w->begin_document(100, 600, format, -1);
    w->read_chunk(
        std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()),
        [&](convert::Chunk& c) { return w->write_chunk(c); }, nullptr);
    w->end_document();
    benchmark::DoNotOptimize(out.bytes.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}

void BM_ConvertRtf(benchmark::State& state) {
  convert(state, 15);
}
void BM_ConvertWordPerfect5(benchmark::State& state) {
  convert(state, 11);
}
void BM_ConvertOdt(benchmark::State& state) {
  convert(state, convert::kFormatOdt);
}

// pandoc on a quarter of the text (it is much slower); bytes are those of the report text it
// stands for, so that the rates compare.
void BM_PandocMarkdownToRtf(benchmark::State& state) {
  if (std::system("command -v pandoc >/dev/null 2>&1") != 0) {
    state.SkipWithError("pandoc is not installed");
    return;
  }
  const Section& s = big(2u << 20);
  char tmpl[] = "/tmp/velmo-bench-convert-XXXXXX";
  const std::string dir = ::mkdtemp(tmpl);
  const std::string md = dir + "/report.md";
  std::ofstream(md, std::ios::binary) << s.markdown;
  const std::string command = "pandoc -f markdown -t rtf -s -o " + dir + "/report.rtf " + md;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("pandoc failed");
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.report.size()));
  std::system(("rm -rf " + dir).c_str());
}

}  // namespace

BENCHMARK(BM_ConvertRtf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertWordPerfect5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertOdt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PandocMarkdownToRtf)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
