// Graphic chart files: the writer's bytes, reading them back, the older forms and damaged files.
#include "app/graphics/graphic_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/graphics/graphic_writer.h"
#include "app/graphics/sample_charts.h"
#include "platform/byte_codec.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::graphics {
namespace {

// Checks the graphic chart file from both sides: bytes produced from the sample charts are read at
// fixed offsets, and files put together by hand are given to the decoder. The writer path is
// build_graphic_file, which turns an input into header, aspects and steps, followed by
// encode_graphic_file, which turns those into bytes. The reader tests cover the current layout,
// two older generations and a bare record, then cut or altered copies. Tests that touch the disk
// also check the messages recorded for the user.
std::vector<std::uint8_t> file_of(const GraphicChartInput& in) {
  const GraphicFileContents c = build_graphic_file(in);
  return encode_graphic_file(in.entry, c.header, c.aspects, c.steps);
}

// Words are little-endian and signed: FF FF gives 65535, which narrows to -1. at() throws past the
// end, so a short file fails the test instead of reading stray memory.
std::int16_t word_at(const std::vector<std::uint8_t>& b, std::size_t offset) {
  return static_cast<std::int16_t>(b.at(offset) | (b.at(offset + 1) << 8));
}

// Unlike word_at this does not check the range, so the caller must first know that the field lies
// within the buffer.
std::string text_at(const std::vector<std::uint8_t>& b, std::size_t offset, std::size_t size) {
  platform::ByteReader r(b.data() + offset, size);
  return r.fixed_string(size);
}

constexpr std::size_t H = files::kChartHeaderSize;  // the GRAPHIC_HEADER's offset in a file

TEST(GraphicWriter, NatalFileLayout) {
  auto sample = make_sample_chart(SampleKind::kNatal);
  const auto b = file_of(sample->input);
  const std::uint8_t signature[] = {0x56, 0xFD, 0x01, 0x4C, 0xFE, 0x02, 0x4D, 0xFB, 0x03, 0x00};
  // Has to stop the test on failure, because the comparisons below read the buffer directly.
  ASSERT_GE(b.size(), H + kGraphicHeaderSize);
  EXPECT_EQ(std::memcmp(b.data(), signature, sizeof signature), 0);
  EXPECT_EQ(text_at(b, 10, 51), "Alice Example");  // the entry copy
  EXPECT_EQ(word_at(b, H + 0), -1);
  EXPECT_EQ(word_at(b, H + 2), 16);
  EXPECT_EQ(word_at(b, H + 4), 1);
  EXPECT_EQ(text_at(b, H + 8, 51), "Alice Example");
  EXPECT_EQ(text_at(b, H + 59, 51), "Springfield");
  EXPECT_EQ(text_at(b, H + 110, 11), "4/14/87");
  // A natal chart has no second person, so the second date and time fields carry the birthplace's
  // longitude and latitude. The leading blank pads the degrees to three places.
  EXPECT_EQ(text_at(b, H + 121, 11), " 89W39");
  EXPECT_EQ(text_at(b, H + 132, 9), "3:05 PM");
  EXPECT_EQ(text_at(b, H + 141, 9), "39N48");
  EXPECT_EQ(text_at(b, H + 150, 15), "Tropical");
  EXPECT_EQ(text_at(b, H + 165, 21), "Placidus");
  // The file's twelve cusps begin with house 1, which is entry 1 of the input table; house 12
  // follows 11 words, or 22 bytes, later.
  EXPECT_EQ(word_at(b, H + 186), sample->input.first_cusps[1]);
  EXPECT_EQ(word_at(b, H + 186 + 22), sample->input.first_cusps[12]);
  EXPECT_EQ(word_at(b, H + 234), 17);  // Vertex and East Point on
  EXPECT_EQ(word_at(b, H + 236), sample->first_bodies[0].longitude);
  // Mercury is retrograde: negated.
  EXPECT_EQ(word_at(b, H + 236 + 2 * 3), -sample->first_bodies[3].longitude);
  EXPECT_EQ(word_at(b, H + 236 + 2 * 17), sample->first_bodies[17].longitude);
  // The position array has 30 slots, and the header leaves those after the last listed body at 0.
  // Transit steps differ: they mark unused slots with -1.
  EXPECT_EQ(word_at(b, H + 236 + 2 * 18), 0);
  EXPECT_EQ(word_at(b, H + 296), 0);  // no second chart for a natal file
  const int aspects = word_at(b, H + 356);
  EXPECT_GT(aspects, 0);
  EXPECT_EQ(word_at(b, H + 358), 0);
  // The body count appears again here although no matching records follow; the size check below
  // counts aspects alone.
  EXPECT_EQ(word_at(b, H + 360), 17);
  EXPECT_EQ(word_at(b, H + 362), 0);
  EXPECT_EQ(word_at(b, H + 364), 0);
  EXPECT_EQ(b.size(), H + kGraphicHeaderSize + static_cast<std::size_t>(aspects) * 6);

  // Each aspect record: the first body's longitude (negated for a hard aspect), the partner's
  // longitude, the aspect number; conjunctions are kept.
  bool saw_conjunction = false, saw_hard = false;
  for (int i = 0; i < aspects; ++i) {
    const std::size_t at = H + kGraphicHeaderSize + static_cast<std::size_t>(i) * 6;
    // The sign in an aspect record tells hard from soft and has nothing to do with retrograde
    // motion. Mercury, retrograde at 2282, is in conjunction with body 7 at 2430, and that record
    // must still start with a non-negative longitude.
    const int first = word_at(b, at), number = word_at(b, at + 4);
    if (number == 0) saw_conjunction = true;
    if (number == 3 || number == 4) {
      saw_hard = true;
      EXPECT_LT(first, 0);
    } else {
      EXPECT_GE(first, 0);
    }
  }
  // Without these two checks the loop could pass on a list that held neither sort of aspect.
  EXPECT_TRUE(saw_conjunction);
  EXPECT_TRUE(saw_hard);
}

// A negative sign stands for retrograde. Two longitudes cannot simply be negated: 1 would collide
// with the absent mark and becomes -2, one arc minute off, and 0 has no negative, so its
// retrograde flag is lost.
TEST(GraphicWriter, PositionEncoding) {
  EXPECT_EQ(encode_position(1234, false), 1234);
  EXPECT_EQ(encode_position(1234, true), -1234);
  EXPECT_EQ(encode_position(1, true), -2);  // -1 marks an absent body
  EXPECT_EQ(encode_position(0, true), 0);
}

TEST(GraphicWriter, UnknownBirthTimeAndNoHouses) {
  auto sample = make_sample_chart(SampleKind::kNatalNoTime);
  sample->input.option_word &= static_cast<std::uint16_t>(~chart::kOptHouses);
  const GraphicFileContents c = build_graphic_file(sample->input);
  // Without a birth time the list stops at body 12 instead of 17. The houses are switched off by
  // their own option bit, cleared above, and that is what turns the cusps into -1.
  EXPECT_EQ(c.header.body_count, 12);
  EXPECT_EQ(c.header.first_time_known, 0);
  EXPECT_EQ(c.header.first_cusps[0], -1);
  // Aspects of the last listed body (11) are kept, body 12's are not written.
}

TEST(GraphicWriter, AspectRecordsOnlyWithFindAspects) {
  auto sample = make_sample_chart(SampleKind::kNatal);
  // The bodies keep their filled aspect lists, so a count of 0 can come only from the cleared
  // option bit.
  sample->input.option_word &= static_cast<std::uint16_t>(~chart::kOptAspects);
  EXPECT_EQ(build_graphic_file(sample->input).header.aspect_count, 0);
}

TEST(GraphicWriter, HardAspectAtZeroAriesAndCuspPartners) {
  GraphicBodies bodies;
  bodies[1].longitude = 0;
  // Each entry is the aspect number and the partner. Partners from 18 up are cusps, numbered 17
  // plus the house.
  bodies[1].aspects = {{3, 2}, {2, 20}, {5, 2}};  // opposition, trine to cusp 3, semi-sextile
  bodies[2].longitude = 10800;
  GraphicChartInput in;
  in.chart_type = 1;
  in.first_bodies = &bodies;
  in.first_cusps[3] = 7200;
  in.option_word = chart::kOptHouses | chart::kOptAspects;
  const GraphicFileContents c = build_graphic_file(in);
  ASSERT_EQ(c.aspects.size(), 2u);    // semi-sextile (5) is not written
  // Zero cannot carry a minus sign, so a hard aspect at 0 is written as -1. The soft one below
  // keeps a plain 0.
  EXPECT_EQ(c.aspects[0].first, -1);  // hard, longitude 0
  EXPECT_EQ(c.aspects[0].second, 10800);
  EXPECT_EQ(c.aspects[1].first, 0);
  EXPECT_EQ(c.aspects[1].second, 7200);  // the cusp of house 20 - 17
}

TEST(GraphicWriter, CompatibilityAndTransitSeries) {
  auto compat = make_sample_chart(SampleKind::kCompatibility);
  const GraphicFileContents c = build_graphic_file(compat->input);
  EXPECT_EQ(c.header.chart_kind, 17);
  EXPECT_EQ(c.header.second_name, "Bruno Sample");
  EXPECT_EQ(c.header.second_date, "9/5/84");
  EXPECT_EQ(c.header.second_positions[1], compat->second_bodies[1].longitude);
  EXPECT_EQ(c.header.second_extra_count, 15);
  // The aspect option is on for this sample, but its bodies have empty lists, so nothing is
  // written.
  EXPECT_TRUE(c.aspects.empty());

  auto transits = make_sample_chart(SampleKind::kTransits);
  const GraphicFileContents t = build_graphic_file(transits->input);
  EXPECT_EQ(t.header.chart_kind, 18);
  ASSERT_EQ(t.steps.size(), 5u);
  EXPECT_EQ(t.header.step_count, 5);
  EXPECT_EQ(t.steps[0].date, "1/1/24");
  // The count is the highest body number, not the number of bodies after the Ascendant's empty
  // slot: slots 1 to 12 are filled.
  EXPECT_EQ(t.steps[0].count, 12);
  EXPECT_EQ(t.steps[0].positions[0], -1);  // the Ascendant is not carried
  EXPECT_NE(t.steps[0].positions[12], -1);
  EXPECT_EQ(t.steps[1].positions[8], -1);  // later steps carry the Sun..Saturn
  EXPECT_NE(t.steps[1].positions[7], -1);
  EXPECT_EQ(t.header.second_positions[1], 0);  // not written: steps instead
}

TEST(GraphicFile, WrittenFileReadsBack) {
  auto sample = make_sample_chart(SampleKind::kTransits);
  const std::string path = velmo::testing::fresh_directory("rw") + "/TRANS3.GRA";
  ASSERT_EQ(write_graphic_file(path, sample->input), 0);
  auto doc = read_graphic_file(path);
  ASSERT_TRUE(doc);
  EXPECT_TRUE(doc->current_form);
  EXPECT_EQ(doc->generation, files::HeaderKind::kReport);
  EXPECT_EQ(doc->header.first_name, "Alice Example");
  EXPECT_EQ(doc->steps.size(), 5u);
  EXPECT_EQ(doc->steps[4].date, "5/1/24");
  const GraphicFileContents c = build_graphic_file(sample->input);
  // Compared with the built contents rather than with the sample's bodies, because retrograde
  // longitudes are already negated in both.
  EXPECT_EQ(doc->header.first_positions, c.header.first_positions);
  EXPECT_EQ(doc->steps[2].positions, c.steps[2].positions);
}

// The writer reports; removing the entry is the compile job's.
TEST(GraphicFile, WriteFailureIsReported) {
  auto sample = make_sample_chart(SampleKind::kNatal);
  // The folder is a plain file, so nothing can be created in it.
  const std::string blocker = velmo::testing::fresh_directory("blocked") + "/folder";
  // If this failed, the write below could go wrong for another reason and prove nothing.
  ASSERT_TRUE(platform::write_file_atomic(blocker, std::string("x")));
  const std::string path = blocker + "/NATAL1.GRA";
  EXPECT_EQ(write_graphic_file(path, sample->input), -1);
  ASSERT_EQ(velmo::testing::recorded_messages().messages.size(), 1u);
  EXPECT_EQ(velmo::testing::recorded_messages().messages[0].caption, "ERROR!!");
}

TEST(GraphicFile, HeaderOnlyFileReadsAlthoughExtraCountsHoldTheBodyCount) {
  GRAPHIC_HEADER h;
  h.chart_kind = 16;
  h.body_count = 15;
  h.first_extra_count = 15;
  h.second_extra_count = 15;
  const auto bytes = encode_graphic_file(files::FILE_LIST_ENTRY{}, h, {}, {});
  // 136 bytes of chart file header and 370 of graphic header. The two extra counts would call for
  // 30 more records of 6 bytes; their absence must give empty lists, not an error, whereas missing
  // aspects or steps make a file unreadable.
  ASSERT_EQ(bytes.size(), 136u + 370u);
  auto doc = decode_graphic_file(bytes);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->header.body_count, 15);
  EXPECT_TRUE(doc->first_extras.empty());
  EXPECT_TRUE(doc->aspects.empty());
}

TEST(GraphicFile, FileWithoutChartFileHeaderIsReadFromItsStart) {
  GRAPHIC_HEADER h;
  h.chart_kind = 16;
  h.first_name = "Bare";
  const auto gh = encode_graphic_header(h);
  std::vector<std::uint8_t> bytes(gh.begin(), gh.end());
  auto doc = decode_graphic_file(bytes);
  ASSERT_TRUE(doc);
  // No signature is found, so the graphic header is taken from byte 0.
  EXPECT_EQ(doc->generation, files::HeaderKind::kNone);
  EXPECT_EQ(doc->header.first_name, "Bare");
}

TEST(GraphicFile, TrailingArraysReadAsFarAsTheFileHoldsThem) {
  GRAPHIC_HEADER h;
  h.chart_kind = 16;
  h.first_extra_count = 2;
  h.second_extra_count = 1;
  h.note_count = 2;
  auto bytes = encode_graphic_file(files::FILE_LIST_ENTRY{}, h, {}, {});
  // Three records of 6 bytes, numbered 0 to 17. The two first extras use bytes 0 to 11, so the
  // second extra starts with 12 and 13.
  for (int i = 0; i < 3 * 6; ++i) bytes.push_back(static_cast<std::uint8_t>(i));
  // One whole note ("hello", n = 5) and the start of a second one.
  std::uint8_t head[12] = {0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0};
  bytes.insert(bytes.end(), head, head + 12);
  // One byte stands between the head and the text, and a zero follows the text. Neither belongs to
  // the 5 characters counted in the head.
  bytes.push_back('h');
  for (char c : std::string("hello")) bytes.push_back(static_cast<std::uint8_t>(c));
  bytes.push_back(0);
  // The length becomes 0x7FFF, or 32767, with a single byte left in the file. The reader must drop
  // this note and keep the whole one before it.
  head[6] = 0xFF;
  head[7] = 0x7F;  // an absurd length
  bytes.insert(bytes.end(), head, head + 12);
  bytes.push_back('x');
  auto doc = decode_graphic_file(bytes);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->first_extras.size(), 2u);
  EXPECT_EQ(doc->second_extras.size(), 1u);
  EXPECT_EQ(doc->second_extras[0].words[0], 12 | (13 << 8));
  ASSERT_EQ(doc->notes.size(), 1u);
  EXPECT_EQ(doc->notes[0].text, "hello");
}

// A second-generation file: 136-byte header, 274-byte record, 4-byte aspects, 48-byte steps.
std::vector<std::uint8_t> second_generation_file() {
  platform::ByteWriter w;
  const std::uint8_t sig[] = {0x56, 0xFE, 0x01, 0x4C, 0xFD, 0x02, 0x4D, 0xFC, 0x03, 0x00};
  w.bytes(sig, sizeof sig);
  // Ten signature bytes and 126 zeros make up the 136-byte header.
  w.zeros(126);
  w.i16(18);  // transits
  w.i16(1);
  w.i16(1);
  w.fixed_string("M\x81ller", 51);  // u-umlaut in OEM
  w.fixed_string("Second", 51);
  w.fixed_string("5/6/71", 11);
  w.fixed_string("", 11);
  w.fixed_string("7:30 AM", 9);
  w.fixed_string("", 9);
  for (int k = 0; k < 12; ++k) w.i16(static_cast<std::int16_t>(k * 1800));
  for (int k = 0; k < 12; ++k) w.i16(-1);
  w.i16(12);
  for (int i = 0; i < 18; ++i) w.i16(static_cast<std::int16_t>(100 * i));
  for (int i = 0; i < 18; ++i) w.i16(static_cast<std::int16_t>(200 * i));
  w.i16(2);  // aspects
  w.i16(1);  // steps
  // Guards the fixture itself: a field of the wrong width would shift everything after it, and the
  // decoder tests would then fail misleadingly.
  EXPECT_EQ(w.size(), 136u + 274u);
  // An aspect of this generation is just two longitudes. There is no aspect number, and a negative
  // first value means hard.
  w.i16(-500);
  w.i16(11300);
  w.i16(700);
  w.i16(4300);
  // A step is a 12-byte date and 18 words, 48 bytes in all. The date holds an OEM character so
  // that its conversion is tested too.
  w.fixed_string("3/\x84/90", 12);
  for (int i = 0; i < 18; ++i) w.i16(static_cast<std::int16_t>(i == 0 ? -1 : 50 * i));
  return w.take();
}

TEST(GraphicFile, SecondGenerationTextsAndAspects) {
  auto doc = decode_graphic_file(second_generation_file());
  ASSERT_TRUE(doc);
  EXPECT_FALSE(doc->current_form);
  EXPECT_EQ(doc->header.chart_kind, 18);
  EXPECT_EQ(doc->header.first_name, "M\xFCller");  // converted to ANSI
  EXPECT_EQ(doc->header.zodiac, "");
  EXPECT_EQ(doc->header.house_system, "");
  EXPECT_EQ(doc->header.body_count, 12);
  EXPECT_EQ(doc->header.first_positions[17], 1700);
  // The old record has 18 positions, so the slots from 18 to 29 have no source and must read as
  // absent.
  EXPECT_EQ(doc->header.first_positions[18], -1);
  EXPECT_EQ(doc->header.second_positions[5], 1000);
  EXPECT_EQ(doc->header.first_extra_count, 0);
  ASSERT_EQ(doc->aspects.size(), 2u);
  EXPECT_EQ(doc->aspects[0].first, 500);
  EXPECT_EQ(doc->aspects[0].second, 11300);
  // With no number stored, the reader turns the sign into -1 for hard or 1 for soft and makes the
  // longitude positive: -500 becomes 500.
  EXPECT_EQ(doc->aspects[0].aspect, -1);  // hard
  EXPECT_EQ(doc->aspects[1].aspect, 1);   // soft
  ASSERT_EQ(doc->steps.size(), 1u);
  EXPECT_EQ(doc->steps[0].date, "3/\xE4/90");
  EXPECT_EQ(doc->steps[0].positions[17], 850);
  EXPECT_EQ(doc->steps[0].positions[18], -1);
  EXPECT_EQ(doc->steps[0].positions[29], -1);
}

TEST(GraphicFile, FirstGeneration) {
  platform::ByteWriter w;
  const std::uint8_t sig[] = {0x56, 0xFF, 0x01, 0x4C, 0xFE, 0x02, 0x4D, 0xFD, 0x03};
  w.bytes(sig, sizeof sig);
  w.zeros(88 - 9);
  // This generation numbers its chart kinds 3 lower, so 13 must read as 16.
  w.i16(13);  // chart kind - 3
  w.i16(1);
  w.i16(0);
  w.fixed_string("Old Name", 36);
  w.fixed_string("Place", 36);
  w.fixed_string("1/2/60", 11);
  w.fixed_string(" 10W20", 11);
  w.fixed_string("1:00 PM", 9);
  w.fixed_string("50N10", 9);
  // Both cusp tables in one run: the second begins at index 12, with 12 * 900 = 10800.
  for (int k = 0; k < 24; ++k) w.i16(static_cast<std::int16_t>(k * 900));
  w.i16(15);
  // Likewise 18 positions for each chart, so the second set begins with 18 * 10 = 180.
  for (int i = 0; i < 36; ++i) w.i16(static_cast<std::int16_t>(i * 10));
  // The record ends after the positions. It has no aspect or step counts, so the reader must
  // report none.
  ASSERT_EQ(w.size(), 88u + 240u);
  auto doc = decode_graphic_file(w.data());
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->generation, files::HeaderKind::kFirstGeneration);
  EXPECT_EQ(doc->header.chart_kind, 16);
  EXPECT_EQ(doc->header.first_name, "Old Name");
  EXPECT_EQ(doc->header.second_time, "50N10");
  EXPECT_EQ(doc->header.second_cusps[0], 12 * 900);
  EXPECT_EQ(doc->header.body_count, 15);
  EXPECT_EQ(doc->header.second_positions[0], 180);
  EXPECT_EQ(doc->header.aspect_count, 0);
}

// Every case must return nothing and name the right error: a header that is cut short, counts that
// are impossible, or counts that ask for more than the file holds.
TEST(GraphicFile, DamagedFilesFailCleanly) {
  auto sample = make_sample_chart(SampleKind::kTransits);
  const auto good = file_of(sample->input);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    GraphicReadError error;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, GraphicReadError::kTruncatedHeader});
  // 9 ends inside the signature, 135 is one byte short of the file header, 136 leaves no graphic
  // header at all, and 505 is one byte short of both headers together.
  for (std::size_t n : {std::size_t{9}, std::size_t{135}, std::size_t{136}, std::size_t{505}})
    cases.push_back({"cut header", std::vector<std::uint8_t>(good.begin(), good.begin() + n),
                     GraphicReadError::kTruncatedHeader});
  // The steps come last in a transit file, so losing one byte damages the fifth step.
  cases.push_back({"cut step", std::vector<std::uint8_t>(good.begin(), good.end() - 1),
                   GraphicReadError::kTruncatedRecords});
  // Returns a changed copy with the value stored low byte first; the good file stays as it was for
  // the next case.
  auto with_word = [&](std::size_t offset, std::int16_t v) {
    auto b = good;
    b[offset] = static_cast<std::uint8_t>(v & 0xFF);
    b[offset + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    return b;
  };
  // Negative counts have their own error and must be refused before they are used as sizes. -32768
  // is the lowest value the word can hold.
  cases.push_back({"negative aspects", with_word(H + 356, -3), GraphicReadError::kBadCounts});
  cases.push_back({"negative steps", with_word(H + 358, -32768), GraphicReadError::kBadCounts});
  cases.push_back(
      {"steps beyond file", with_word(H + 358, 32767), GraphicReadError::kTruncatedRecords});
  cases.push_back(
      {"aspects beyond file", with_word(H + 356, 1000), GraphicReadError::kTruncatedRecords});
  auto second = second_generation_file();
  cases.push_back({"old record cut",
                   std::vector<std::uint8_t>(second.begin(), second.begin() + 136 + 273),
                   GraphicReadError::kTruncatedHeader});
  // Five bytes hold one whole 4-byte aspect and the first byte of the second.
  cases.push_back({"old aspects cut",
                   std::vector<std::uint8_t>(second.begin(), second.begin() + 136 + 274 + 5),
                   GraphicReadError::kTruncatedRecords});
  for (const Case& c : cases) {
    // Reset for every case, so an error left by the one before cannot satisfy the check.
    GraphicReadError error = GraphicReadError::kNone;
    EXPECT_FALSE(decode_graphic_file(c.bytes, &error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
}

TEST(GraphicFile, MissingAndDamagedFilesAreReported) {
  auto& sink = velmo::testing::recorded_messages();
  EXPECT_FALSE(read_graphic_file(velmo::testing::temp_home() + "/missing.GRA"));
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].caption, "ERROR!!");
  // Lets the next check expect exactly one message again.
  sink.clear();
  const std::string path = velmo::testing::fresh_directory("bad") + "/SHORT.GRA";
  // These bytes match no signature, so they are taken as a bare graphic header, and 200 is less
  // than the 370 it needs.
  ASSERT_TRUE(platform::write_file_atomic(path, std::string(200, 'x')));
  EXPECT_FALSE(read_graphic_file(path));
  ASSERT_EQ(sink.messages.size(), 1u);
  // The user must be told which file was damaged.
  EXPECT_NE(sink.messages[0].text.find(path), std::string::npos);
}

}  // namespace
}  // namespace velmo::graphics
