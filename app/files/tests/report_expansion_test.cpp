// Expanding report bodies into the paragraph store, and report files with their headers.
#include "app/files/report_expansion.h"

#include <gtest/gtest.h>

#include "app/files/chart_file.h"
#include "app/files/report_text.h"
#include "platform/byte_codec.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::files {
namespace {

using testing::recorded_messages;

// Runs report bodies held in strings through expand_report_body, and whole files through
// expand_report_file, then compares the store's text, its paragraph table and the reported
// problems with fixed values. The helpers return the store and the result together, so a test can
// look at both sides of one expansion. The file tests build their input byte by byte: header, flag
// word, size word, chart data, body. Messages gather in one shared recorder, so a test with
// several failing steps clears it before the next step.
struct Expanded {
  ParagraphStore store;
  ExpansionResult result;
};

// The span covers body.size() bytes, so a zero byte inside the body reaches the decoder. A literal
// with such a byte needs its length spelled out, as in std::string("a\0b", 3), or it would end at
// the zero.
Expanded expand(const std::string& body, int width = 62, bool ansi = false) {
  Expanded e;
  ExpansionOptions o;
  o.line_width = width;
  o.ansi_text = ansi;
  e.result =
      expand_report_body(std::span<const std::uint8_t>(
                             reinterpret_cast<const std::uint8_t*>(body.data()), body.size()),
                         o, e.store);
  return e;
}

std::string text(const std::string& body) {
  return expand(body).store.text();
}

// A byte with the high bit set stands for a character and a blank: 0xE5 is 0x65 ('e') + 0x80, and
// 0xFB is 0x7B ('{') + 0x80. The brace comes out as "~{" because a bare one in the store would
// switch the style.
TEST(ReportExpansion, BytesOfTheEncoding) {
  struct Case {
    std::string body;
    std::string want;
  } cases[] = {
      {"\xE5", "e "},                       // character plus a blank
      {"x\x80y", "x\ny"},                   // a soft line end is a line feed for the viewer
      {"\x03\x0E\x09", "interestthetion"},  // dictionary bytes
      {std::string("a\0b", 3), "ab"},       // a control byte without a word
      {"~<b~>", "~<b~>"},                   // kept escapes
      {"~[x~]", "~[x~]"},
      {"~~", "~~"},
      {"~a~\x82", "a\xE9"},  // OEM to ANSI
      {"{b}<i>[h]", "{b}<i>[h]"},
      {"a|b", "a b"},   // no layout: a blank
      {"^!^/^Z", ""},   // symbol codes and unknown commands insert nothing
      {"\xFB", "~{ "},  // a special character plus a blank stays a character
      {"\x8A", " "},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.body), c.want) << c.body;
  EXPECT_EQ(expand("~\x82", 62, true).store.text(), "\x82") << "AnsiText: no conversion";
}

// Paragraphs are slices of the one text. A hard line feed carries the open style into the next
// paragraph, so "still bold}" has to start in bold for its closing brace to make sense.
TEST(ReportExpansion, ParagraphTable) {
  auto e = expand("[Head]\nx\n{bold\nstill bold} and\x80more\n");
  EXPECT_EQ(e.store.text(), "[Head]\nx\n{bold\nstill bold} and\nmore\n");
  ASSERT_EQ(e.store.paragraph_count(), 4u);
  EXPECT_EQ(e.store.paragraph(0), "[Head]\n");
  // "x" is a line of one character: it does not start a paragraph of its own.
  EXPECT_EQ(e.store.paragraph(1), "x\n{bold\n");
  EXPECT_EQ(e.store.paragraph(2), "still bold} and\n");
  EXPECT_EQ(e.store.style_at(2), kStyleBold) << "the style at the paragraph's start";
  // The soft line end 0x80 also starts a new entry in the store's table, although it is only a
  // line end within the paragraph for the decoder.
  EXPECT_EQ(e.store.paragraph(3), "more\n");
  EXPECT_EQ(e.store.style_at(3), 0);
  // An entry packs the starting style into the top byte and the text offset into the low 24 bits.
  // Paragraph 2 starts at 7 ("[Head]\n") + 2 ("x\n") + 6 ("{bold\n") = 15.
  EXPECT_EQ(e.store.table_entry(2) >> 24, 2u);
  EXPECT_EQ(e.store.table_entry(2) & 0xFFFFFF, 15u);
}

// A definition is ^1 or ^2, a separator, and sixteen words that each end with that separator. The
// byte after the digit picks the separator, so the lists here use a comma, a slash and a
// semicolon.
TEST(ReportExpansion, PersonWords) {
  const std::string body =
      "^1,he,his,him,himself,man,He,His,Man,men,boy,male,masculine,husband,"
      "father,son,brother,^2/she/her/her/herself/woman/She/Her/Woman/women/"
      "girl/female/feminine/wife/mother/daughter/sister/"
      "^3 ^9 ^a ^I / ^J ^Y";
  EXPECT_EQ(text(body), "he His Man brother / she sister");
  EXPECT_EQ(text("^3^J."), ".") << "undefined words insert nothing";
  // Words are kept until the next definition.
  EXPECT_EQ(text("^1,a,<b>,,,,,,,,,,,,,,,^3^4^1;x;;;;;;;;;;;;;;;;^3"), "a~<b~>x");
}

TEST(ReportExpansion, ColumnMarks) {
  auto e = expand("^@,40,3,10,20,30,a|b|c|d|e\nf|g");
  // On a line of 62 the positions 10, 20 and 30 become 14, 27 and 41, stored as the byte after
  // each mark. The fourth mark has no position and turns into a blank, and the line feed starts
  // the count again at 14. The literals are split because "\x0Eb" would be read as one longer hex
  // escape.
  EXPECT_EQ(e.store.text(), std::string("a|\x0E") + "b|\x1B" + "c|\x29" + "d e\nf|\x0Eg");
  EXPECT_TRUE(e.result.problem.empty());
  EXPECT_TRUE(recorded_messages().messages.empty());
  // The message list was empty just before this call, so the single message must come from the
  // width of 15.
  expand("^@,15,1,5,|x");
  ASSERT_EQ(recorded_messages().messages.size(), 1u);
  EXPECT_EQ(recorded_messages().messages[0].text, "Tab Width Set to 15?");
}

// Damage never discards what was already expanded: the text before the bad command stays and the
// problem is set beside it. A command cut off by the end of the body inserts nothing, while bytes
// after a command that was given up are read as plain text.
TEST(ReportExpansion, DamagedBodiesStopSafely) {
  struct Case {
    std::string body;
    std::string want;  // what is shown
  } cases[] = {
      {"abc^", "abc"},
      {"abc~", "abc"},
      {"abc^1", "abc"},
      {"abc^1,a,b", "abc"},
      {"a^@,40,3,10,", "a"},
      {"a^@,40,3,1x,20,30,b", "ax,20,30,b"},  // the layout ends at the bad byte
      {"a^1," + std::string(600, 'w') + ",b",
       "a" + std::string(100, 'w') + ",b"},  // 500 bytes taken
  };
  for (const Case& c : cases) {
    auto e = expand(c.body);
    EXPECT_FALSE(e.result.problem.empty()) << c.body.substr(0, 20);
    EXPECT_EQ(e.store.text(), c.want) << c.body.substr(0, 20);
  }
  // 16 words within 500 bytes are fine however long each is.
  std::string ok = "^1,";
  for (int i = 0; i < 16; ++i) ok += std::string(29, static_cast<char>('a' + i)) + ",";
  auto e = expand(ok + "^I");
  EXPECT_TRUE(e.result.problem.empty());
  EXPECT_EQ(e.store.text(), std::string(29, 'p'));
}

class ReportFileTest : public ::testing::Test {
 protected:
  std::string write(const std::vector<std::uint8_t>& bytes) {
    // The name matters: a file without a header is listed under its file name, and a test below
    // expects exactly this one.
    const std::string path = platform::join_path(testing::fresh_directory("file"), "NATAL0.OUT");
    EXPECT_TRUE(platform::write_file_atomic(path, bytes));
    return path;
  }
  // Lays the file out in the order the reader expects. The size word counts only the data blocks,
  // so the reader can skip them and find the body right behind.
  std::vector<std::uint8_t> report(const std::string& body,
                                   std::uint16_t flags = files::kBlockNatal) {
    FILE_LIST_ENTRY e;
    e.name = "Ann";
    e.chart_type = 1;
    e.file_name = "NATAL0.OUT";
    auto h = files::encode_chart_header(e);
    std::vector<std::uint8_t> bytes(h.begin(), h.end());
    auto data = files::encode_chart_data_blocks(flags, {});
    platform::ByteWriter w;
    w.u16(flags);
    w.u16(static_cast<std::uint16_t>(data.size()));
    bytes.insert(bytes.end(), w.data().begin(), w.data().end());
    bytes.insert(bytes.end(), data.begin(), data.end());
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
  }
  platform::NullProgress progress_;
};

TEST_F(ReportFileTest, TheBodyFollowsTheChartData) {
  auto r = expand_report_file(write(report("Hello\xE5")), ExpansionOptions{}, progress_);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->kind, files::HeaderKind::kReport);
  EXPECT_EQ(r->entry.name, "Ann");
  EXPECT_EQ(r->store.text(), "Helloe ");
}

TEST_F(ReportFileTest, AFileWithoutAHeaderIsShownFromItsFirstByte) {
  std::string plain = "Plain text\n";
  auto r = expand_report_file(write(std::vector<std::uint8_t>(plain.begin(), plain.end())),
                              ExpansionOptions{}, progress_);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->kind, files::HeaderKind::kNone);
  EXPECT_EQ(r->store.text(), "Plain text\n");
  // There is no header to take a name from, so the entry falls back to the file name without its
  // folder.
  EXPECT_EQ(r->entry.name, "NATAL0.OUT");
}

TEST_F(ReportFileTest, DamagedFilesAreReportedByName) {
  // Header cut short: nothing is shown.
  auto bytes = report("x");
  // 120 bytes end inside the header, before the flag and size words that report() writes after it.
  std::string path = write(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 120));
  EXPECT_FALSE(expand_report_file(path, ExpansionOptions{}, progress_));
  ASSERT_EQ(recorded_messages().messages.size(), 1u);
  EXPECT_NE(recorded_messages().messages[0].text.find(path), std::string::npos);

  // Chart data longer than the file: reported, an empty body.
  recorded_messages().clear();
  bytes = report("x");
  // Bytes 138 and 139 are the size word of the chart data. Both set to 0xFF claim 65535 bytes, far
  // more than the file holds, so no start of a body can be found.
  bytes[138] = 0xFF;
  bytes[139] = 0xFF;
  path = write(bytes);
  auto r = expand_report_file(path, ExpansionOptions{}, progress_);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->store.text(), "");
  ASSERT_EQ(recorded_messages().messages.size(), 1u);
  EXPECT_NE(recorded_messages().messages[0].text.find(path), std::string::npos);

  // An unterminated command: reported, the rest shown.
  recorded_messages().clear();
  path = write(report("shown^"));
  r = expand_report_file(path, ExpansionOptions{}, progress_);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->store.text(), "shown");
  ASSERT_EQ(recorded_messages().messages.size(), 1u);
  EXPECT_NE(recorded_messages().messages[0].text.find(path), std::string::npos);

  recorded_messages().clear();
  EXPECT_FALSE(expand_report_file(path + ".none", ExpansionOptions{}, progress_));
  ASSERT_EQ(recorded_messages().messages.size(), 1u);
}

// A cancel is not a failure: the result still comes back, marked as cancelled and holding the part
// expanded so far. The body must be long enough for the cancel to be noticed before its end.
TEST_F(ReportFileTest, CancelStopsTheExpansion) {
  platform::CancelAfter cancel(1);
  auto r = expand_report_file(write(report(std::string(20000, 'a'))), ExpansionOptions{}, cancel);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->cancelled);
  EXPECT_LT(r->store.text().size(), 20000u);
  EXPECT_EQ(cancel.last_message, "") << "the progress message is taken down";
}

}  // namespace
}  // namespace velmo::files
