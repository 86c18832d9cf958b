// Creating a report file: the header, the block flags and the chart data blocks.
#include "app/reports/report_writer.h"

#include <gtest/gtest.h>

#include "app/files/chart_file.h"
#include "app/files/chart_file_list.h"
#include "platform/byte_codec.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::reports {
namespace {

using namespace velmo::files;
using testing::recorded_messages;

// The entry is built afresh on each call with the same values, so a test can encode it again and
// expect the header bytes found in the file.
files::FILE_LIST_ENTRY natal_entry() {
  files::FILE_LIST_ENTRY e;
  e.name = "Ann Lee";
  e.comments = "test chart";
  e.file_name = "NATAL0.OUT";
  e.chart_type = 1;
  e.file_number = 0;
  return e;
}

// The byte blocks are rising runs that start at 0, 200, 50 and 90, and the records carry different
// names or methods. A block written in the wrong place or taken from the wrong source therefore
// changes the bytes compared.
SessionBlocks sample_blocks() {
  SessionBlocks b;
  b.first.name = "First";
  b.second.name = "Second";
  b.event.name = "Event";
  b.first_rect.method = 3;
  b.second_rect.method = 2;
  for (std::size_t i = 0; i < b.block130.size(); ++i) b.block130[i] = static_cast<std::uint8_t>(i);
  for (std::size_t i = 0; i < b.block20.size(); ++i)
    b.block20[i] = static_cast<std::uint8_t>(200 + i);
  for (std::size_t i = 0; i < b.transit.size(); ++i)
    b.transit[i] = static_cast<std::uint8_t>(50 + i);
  for (std::size_t i = 0; i < b.block36.size(); ++i)
    b.block36[i] = static_cast<std::uint8_t>(90 + i);
  return b;
}

TEST(ReportWriter, CreateReportFileWritesHeaderFlagsAndBlocks) {
  const std::string dir = testing::fresh_directory("create");
  const std::string path = platform::join_path(dir, "NATAL0.OUT");
  const std::uint16_t flags = kBlockNatal | kBlockSession20;
  auto stream = create_report_file(path, natal_entry(), flags, sample_blocks());
  ASSERT_TRUE(stream);
  stream->write("body");
  // The stream is closed before the file is read back, so that everything written has reached it.
  ASSERT_TRUE(stream->close());
  auto bytes = platform::read_file(path);
  ASSERT_TRUE(bytes);
  // 140 bytes come before the blocks, 270 are the two blocks chosen by the flags, and 4 are the
  // word "body": 414 in all.
  ASSERT_EQ(bytes->size(), 140u + 270u + 4u);
  auto header = encode_chart_header(natal_entry());
  EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes->begin()));
  platform::ByteReader r(*bytes);
  // Two 16-bit numbers end the first 140 bytes: the block flags at 136 and the length of the
  // blocks at 138. The length tells a reader where the report text begins, here at 140 + 270.
  r.seek(136);
  EXPECT_EQ(r.u16(), flags);
  EXPECT_EQ(r.u16(), 270);
  auto blocks = encode_chart_data_blocks(flags, sample_blocks());
  EXPECT_TRUE(std::equal(blocks.begin(), blocks.end(), bytes->begin() + 140));
  EXPECT_EQ(std::string(bytes->end() - 4, bytes->end()), "body");
}

// The writer reports; removing the entry is the compile job's (chart_job_test).
TEST(ReportWriter, AFileThatCannotBeCreatedIsReported) {
  const std::string dir = testing::fresh_directory("nocreate");
  files::CHART_FILE_LIST list(dir, dir);
  ASSERT_EQ(list.add_chart_files(1, false, "Ann", "", nullptr, nullptr), 0);
  ASSERT_EQ(list.used_count(), 1);
  // Drops whatever the setup of the list may have recorded, so that the single message counted
  // below is the writer's.
  recorded_messages().clear();
  // The folder "missing" is not created, so opening a file in it fails. The writer then returns an
  // empty stream and names the full path in its message.
  const std::string path = platform::join_path(dir + "/missing", "NATAL0.OUT");
  EXPECT_FALSE(create_report_file(path, *list.entry(0), kBlockNatal, sample_blocks()));
  EXPECT_EQ(list.used_count(), 1) << "the writer leaves the catalogue alone";
  ASSERT_EQ(recorded_messages().messages.size(), 1u);
  EXPECT_EQ(recorded_messages().messages[0].caption, "ERROR!!");
  EXPECT_NE(recorded_messages().messages[0].text.find(path), std::string::npos);
}

}  // namespace
}  // namespace velmo::reports
