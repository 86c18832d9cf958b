// The chart file header and the chart data blocks.
#include "app/files/chart_file.h"

#include <gtest/gtest.h>

#include "platform/byte_codec.h"
#include "platform/code_page.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::files {
namespace {

using testing::recorded_messages;

// Shared by the header tests; a test that needs non-ASCII text copies it and overwrites the name.
files::FILE_LIST_ENTRY natal_entry() {
  files::FILE_LIST_ENTRY e;
  e.name = "Ann Lee";
  e.comments = "test chart";
  e.file_name = "NATAL0.OUT";
  e.chart_type = 1;
  e.file_number = 0;
  return e;
}

// Each raw block is a ramp with its own start value (0, 200, 50, 90), so a block decoded from the
// wrong offset compares unequal. The two rectification methods, 3 and 2, differ for the same
// reason.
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

// The 10 signature bytes come first and the encoded list entry follows at offset 10 unchanged, so
// the entry's own layout test covers the rest of the header.
TEST(ChartFileHeader, ReportHeaderBytes) {
  auto h = encode_chart_header(natal_entry());
  const std::uint8_t sig[10] = {0x56, 0xFD, 0x01, 0x4C, 0xFE, 0x02, 0x4D, 0xFB, 0x03, 0x00};
  EXPECT_TRUE(std::equal(sig, sig + 10, h.begin()));
  auto entry = files::encode_file_list_entry(natal_entry());
  EXPECT_TRUE(std::equal(entry.begin(), entry.end(), h.begin() + 10));
}

// Each block carries a 2-byte length before its data. The natal 248 is therefore (2 + 220) + (2 +
// 24): a person record and its rectification block. The 130-, 20- and 36-byte blocks likewise
// count as 132, 22 and 38. Compat and second person share one 248-byte block, so setting both
// flags adds it once.
TEST(ChartFileHeader, DataSizeByBlockFlags) {
  struct Case {
    std::uint16_t flags;
    std::size_t n;
  } cases[] = {{kBlockNatal, 248},
               {kBlockLocation, 248 + 132},
               {kBlockSession20, 248 + 22},
               {kBlockCompat, 248 + 248},
               {kBlockSecondPerson, 248 + 248},
               {kBlockCompat | kBlockSecondPerson, 248 + 248},
               {kBlockTransit, 248 + 236},
               {kBlockSession36, 248 + 38},
               {0x019F, 248 + 132 + 22 + 248 + 236 + 38}};
  // The computed size and the encoder's real output are held to the same number. A header reader
  // uses the stored size to find the body, so the two must not drift apart.
  for (const Case& c : cases) {
    EXPECT_EQ(chart_data_size(c.flags), c.n) << c.flags;
    EXPECT_EQ(encode_chart_data_blocks(c.flags, sample_blocks()).size(), c.n) << c.flags;
  }
}

TEST(ChartFileHeader, BlocksRoundTripInTheirOrder) {
  // Turns on every block of the size table at once, 924 bytes in all, so a block written out of
  // order shifts everything after it.
  const std::uint16_t flags = 0x019F;
  auto bytes = encode_chart_data_blocks(flags, sample_blocks());
  // The order: first person, 130, 20, second person, event with the transit data, 36.
  platform::ByteReader r(bytes);
  // The first blocks are walked by hand as length, then data, because an encoder and decoder that
  // shared the same wrong order would still round trip.
  EXPECT_EQ(r.u16(), 220);
  r.skip(220);
  EXPECT_EQ(r.u16(), 24);
  r.skip(24);
  EXPECT_EQ(r.u16(), 130);
  // The ramp of the 130-byte block starts at 0. One byte is read here, so 129 remain to be skipped
  // before the next length.
  EXPECT_EQ(r.u8(), 0);
  r.skip(129);
  EXPECT_EQ(r.u16(), 20);
  EXPECT_EQ(r.u8(), 200);
  SessionBlocks read;
  std::string problem;
  // Asserted rather than expected, since the comparisons below mean nothing on a half-filled
  // result.
  ASSERT_TRUE(decode_chart_data_blocks(flags, bytes, read, &problem)) << problem;
  const SessionBlocks want = sample_blocks();
  EXPECT_EQ(read.first.name, "First");
  EXPECT_EQ(read.second.name, "Second");
  EXPECT_EQ(read.event.name, "Event");
  EXPECT_EQ(read.first_rect.method, 3);
  EXPECT_EQ(read.second_rect.method, 2);
  EXPECT_EQ(read.block130, want.block130);
  EXPECT_EQ(read.block20, want.block20);
  EXPECT_EQ(read.transit, want.transit);
  EXPECT_EQ(read.block36, want.block36);
}

TEST(ChartFileHeader, ShortAndLongBlocks) {
  // A 2-byte first record fills only its first bytes; a 30-byte rectification block gives its
  // first 24 and skips the rest.
  platform::ByteWriter w;
  w.u16(2);
  w.bytes("Zo", 2);
  w.u16(30);
  // Fifteen 16-bit values make the announced 30 bytes. Only the second one is 4, so finding 4 in
  // method shows that it is read from the second word.
  for (int i = 0; i < 15; ++i) w.i16(static_cast<std::int16_t>(i == 1 ? 4 : 7));
  SessionBlocks b;
  b.first.name = "Abcdef";
  std::string problem;
  ASSERT_TRUE(decode_chart_data_blocks(kBlockNatal, w.data(), b, &problem)) << problem;
  // The two bytes replace "Ab" and leave "cdef" as it was: the decoder overlays the caller's
  // record and does not clear it first.
  EXPECT_EQ(b.first.name, "Zocdef");
  EXPECT_EQ(b.first_rect.method, 4);
  EXPECT_EQ(b.first_rect.reserved, 7);

  // A block whose length runs past the data is refused; what came before stays read.
  platform::ByteWriter bad;
  bad.u16(2);
  bad.bytes("Xy", 2);
  // Announces 500 bytes where 10 follow, in the place of the rectification block.
  bad.u16(500);
  bad.zeros(10);
  SessionBlocks c;
  c.first.name = "Abcdef";
  EXPECT_FALSE(decode_chart_data_blocks(kBlockNatal, bad.data(), c, &problem));
  // A failed decode does not roll back. The caller's blocks may already be partly overwritten and
  // must not be taken as unchanged.
  EXPECT_EQ(c.first.name, "Xycdef");
  // One byte cannot hold even the 2-byte length.
  EXPECT_FALSE(decode_chart_data_blocks(kBlockNatal, std::vector<std::uint8_t>{1}, c, &problem));
}

TEST(ChartFileHeader, ParsingEachGeneration) {
  std::string problem;
  // No header: the body starts at 0.
  std::vector<std::uint8_t> plain = {'H', 'e', 'l', 'l', 'o'};
  // Text without a signature is a valid result of kind kNone, not a failure; an empty return is
  // kept for damaged headers.
  auto none = parse_chart_file_header(plain, &problem);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->kind, HeaderKind::kNone);
  EXPECT_EQ(none->body_offset, 0u);

  // First generation: 88 bytes with an old OEM entry.
  files::FILE_LIST_ENTRY e = natal_entry();
  // 0xE9 is e acute in the ANSI code page and 0x82 in the OEM one, so this one character shows
  // which encoding a stored or parsed name is in.
  e.name = "Ren\xE9";  // ANSI
  auto first = encode_header_in_generation(HeaderKind::kFirstGeneration, e);
  // 10 signature bytes plus the 78-byte old entry.
  ASSERT_EQ(first.size(), 88u);
  EXPECT_EQ(first[1], 0xFF) << "the first-generation signature";
  EXPECT_EQ(first[10 + 3], 0x82) << "the old entry's name is OEM";
  auto h1 = parse_chart_file_header(first, &problem);
  ASSERT_TRUE(h1);
  EXPECT_EQ(h1->kind, HeaderKind::kFirstGeneration);
  EXPECT_EQ(h1->body_offset, 88u);
  EXPECT_EQ(h1->entry.name, "Ren\xE9");
  EXPECT_EQ(h1->entry.file_name, "NATAL0.OUT");

  // Second generation: 136 bytes, OEM texts, then flags and N.
  auto second = encode_header_in_generation(HeaderKind::kSecondGeneration, e);
  // 10 signature bytes plus the 126-byte entry; the flags and size are not part of it and are
  // appended below.
  ASSERT_EQ(second.size(), 136u);
  platform::ByteWriter tail;
  tail.u16(kBlockNatal);
  tail.u16(248);
  second.insert(second.end(), tail.data().begin(), tail.data().end());
  auto h2 = parse_chart_file_header(second, &problem);
  ASSERT_TRUE(h2);
  EXPECT_EQ(h2->kind, HeaderKind::kSecondGeneration);
  // The parsed header keeps both forms: stored_entry holds the text as it was in the file, entry
  // the ANSI conversion.
  EXPECT_EQ(h2->stored_entry.name, "Ren\x82");
  EXPECT_EQ(h2->entry.name, "Ren\xE9");
  EXPECT_EQ(h2->block_flags, kBlockNatal);
  // 136 + 2 bytes of flags + 2 of size gives 140, and the announced 248 data bytes are added. The
  // data itself is absent here, so the offset comes from the stored size alone and parsing does
  // not check that the blocks are present.
  EXPECT_EQ(h2->body_offset, 140u + 248u);

  // Headers cut short.
  for (std::size_t n : {9u, 87u}) {
    std::vector<std::uint8_t> cut(first.begin(), first.begin() + static_cast<long>(n));
    EXPECT_FALSE(parse_chart_file_header(cut, &problem)) << n;
  }
  // The signature is whole here, but only 90 of the entry's 126 bytes follow it.
  std::vector<std::uint8_t> cut2(second.begin(), second.begin() + 100);
  EXPECT_FALSE(parse_chart_file_header(cut2, &problem));
  EXPECT_EQ(problem, "chart file header cut short");
}

TEST(ChartFileHeader, ReadingAFileReportsItsPath) {
  const std::string dir = testing::fresh_directory("read");
  const std::string path = platform::join_path(dir, "CUT.OUT");
  // The signature is complete, so the first 50 bytes are recognised as a header and then fail as
  // cut short.
  auto h = encode_chart_header(natal_entry());
  ASSERT_TRUE(
      platform::write_file_atomic(path, std::vector<std::uint8_t>(h.begin(), h.begin() + 50)));
  EXPECT_FALSE(read_chart_file_header(path));
  ASSERT_EQ(recorded_messages().messages.size(), 1u);
  EXPECT_NE(recorded_messages().messages[0].text.find(path), std::string::npos);
  // The recorder accumulates, and the next check expects exactly one message.
  recorded_messages().clear();
  EXPECT_FALSE(read_chart_file_header(platform::join_path(dir, "NONE.OUT")));
  ASSERT_EQ(recorded_messages().messages.size(), 1u);
  EXPECT_NE(recorded_messages().messages[0].text.find("NONE.OUT"), std::string::npos);
}

}  // namespace
}  // namespace velmo::files
