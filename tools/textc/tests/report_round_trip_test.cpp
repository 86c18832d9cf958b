// A report written by the report writer from fixture sources compiled by textc, read back by the
// expansion and by `velmo view --width 62`: the text a person expects, byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/files/report_expansion.h"
#include "app/files/text_render.h"
#include "app/reports/report_contexts.h"
#include "app/reports/report_writer.h"
#include "app/reports/text_library.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo {
namespace {

using reports::StepResult;

// Builds one natal report file and checks that two readers turn it into the same stored text. The
// first test expands and renders the file in process; the second runs the velmo program on it and
// captures what it prints. Each test writes its own report through write_fixture_report, which
// first points the shared string tables and text libraries at the fixture folder, then appends the
// parts in reading order and closes everything before the file is read back.
std::string write_fixture_report() {
  reports::string_tables().set_directory(FIXTURE_DATA);
  reports::text_libraries().set_directory(FIXTURE_DATA);
  const std::string dir = testing::fresh_directory("report");
  const std::string path = platform::join_path(dir, "NATAL0.OUT");

  files::SessionBlocks session;
  chart::BIRTH_REC& p = session.first;
  p.name = "Mr. John <Q> Public";
  p.sex = 0;
  p.country = "USA";
  p.state = "NY";
  p.location = "New York";
  p.latitude = {40, 7, 'N'};
  p.longitude = {74, 0, 'W'};
  p.birth_date = {1, 15, 1990};
  p.birth_time = {22, 30, 0};
  files::FILE_LIST_ENTRY entry;
  entry.name = p.name;
  entry.file_name = "NATAL0.OUT";
  entry.chart_type = 1;

  auto out = reports::create_report_file(path, entry, files::kBlockNatal, session);
  EXPECT_TRUE(out);
  // ASSERT cannot be used in a function that returns a value, so a failed creation has to leave by
  // hand before out is dereferenced.
  if (!out) return path;
  reports::ReportTables tables = reports::open_report_tables("FIXTABLE");
  EXPECT_TRUE(tables.ok());
  const int lib = reports::text_libraries().open("FIXLIB", 2);
  EXPECT_GE(lib, 0);
  const bool ansi = false;

  // The person words go in first, so that they are defined before any text that refers to them.
  EXPECT_EQ(reports::write_person_words(*out, tables, 1, p), StepResult::kOk);
  EXPECT_EQ(reports::write_template(*out, tables, 1,
                                    reports::title_line_context(p.name, "Natal", ""), ansi),
            StepResult::kOk);
  EXPECT_EQ(reports::write_template(*out, tables, 2,
                                    reports::birth_data_context(p, reports::IntlFormats{}), ansi),
            StepResult::kOk);
  EXPECT_EQ(reports::text_libraries().copy_entry(0, 0, 0, lib, *out), 0);
  out->put('\n');
  EXPECT_EQ(reports::write_template(*out, tables, 12,
                                    reports::aspect_line_context(1, {2, 2, 3}, p.name, ""), ansi),
            StepResult::kOk);
  // Slot 0 stays unused so that houses index directly. House 1 gets 7, house 3 gets 2 * 1830 + 7 =
  // 3667 and house 12 gets 20137, which still fits 16 bits.
  std::array<std::int16_t, 13> cusps{};
  for (int h = 1; h <= 12; ++h)
    cusps[static_cast<std::size_t>(h)] = static_cast<std::int16_t>((h - 1) * 1830 + 7);
  EXPECT_EQ(
      reports::write_template(*out, tables, 15, reports::title_line_context(p.name, "", ""), ansi),
      StepResult::kOk);
  for (int i = 1; i <= 5; i += 2)
    EXPECT_EQ(
        reports::write_template(*out, tables, 14, reports::house_cusp_context(i, cusps), ansi),
        StepResult::kOk);
  out->put('\n');
  EXPECT_EQ(reports::text_libraries().copy_entry(2, 0, 0, lib, *out), 0);
  reports::text_libraries().close(lib);
  reports::close_report_tables(tables);
  EXPECT_TRUE(out->close());
  // Success from each step is not enough: none of them may have left a message either.
  EXPECT_TRUE(testing::recorded_messages().messages.empty());
  return path;
}

// A file that cannot be read fails here and yields an empty string, so the caller's comparison
// still runs.
std::string expected() {
  auto bytes = platform::read_file(FIXTURE_EXPECTED);
  EXPECT_TRUE(bytes) << FIXTURE_EXPECTED;
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

TEST(ReportRoundTrip, TheExpansionReadsWhatTheWriterWrote) {
  const std::string path = write_fixture_report();
  files::ExpansionOptions options;
  options.line_width = 62;
  platform::NullProgress progress;
  auto report = files::expand_report_file(path, options, progress);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->kind, files::HeaderKind::kReport);
  EXPECT_EQ(report->entry.name, "Mr. John <Q> Public");
  const std::string text = files::render_text(report->store, files::RenderOptions{62, false});
  EXPECT_EQ(text, expected());
  // With the variable set, the new text replaces the stored one only after the comparison. A
  // changed output therefore still fails in this run and becomes the standard for the next.
  if (std::getenv("VELMO_WRITE_EXPECTED")) {
    platform::write_file_atomic(FIXTURE_EXPECTED, text);
  }
}

TEST(ReportRoundTrip, VelmoViewPrintsTheSame) {
  const std::string path = write_fixture_report();
  const std::string command = std::string(VELMO_PROGRAM) + " view --width 62 '" + path + "'";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  // The output is read to its end before the pipe is closed. A nonzero result fails the test even
  // when the printed text is right.
  EXPECT_EQ(::pclose(pipe), 0);
  EXPECT_EQ(out, expected());
}

}  // namespace
}  // namespace velmo
