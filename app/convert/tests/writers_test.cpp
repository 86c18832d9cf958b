// The format writers byte for byte on small report bodies: the margins, wrapping, markers,
// column steps, tab sets, document starts, separators and ends of each format.
#include <gtest/gtest.h>

#include <string>

#include "app/convert/conv_options.h"
#include "app/convert/document_writer.h"
#include "app/convert/format_list.h"
#include "app/convert/wordperfect4_writer.h"
#include "app/convert/wordperfect5_writer.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::convert {
namespace {

using namespace std::string_literals;

// Runs short report bodies through the format writers in memory and compares the resulting bytes.
// Each test fills an Opts and passes it to convert(), which builds a new writer per body; all
// writers of a run append to one output and share one document model. Tests then check the whole
// result, or search for pieces where a format has a long head. Measures are hundredths of an inch
// at ten columns to the inch, so the default margin of 100 gives 10 blanks and the width of 600
// gives 60 columns. The last test covers reading the settings and the inch texts.
struct Opts {
  int format = 0;
  int left_margin = 100, width = 600;
  bool center_heads = true, justify = false, ansi = false;
  std::array<std::string, 6> markers = CONV_OPTIONS{}.markers;
  std::vector<std::string> folders;
  int code_page = 437;
};

// Converts report bodies as one run of the driver would (file indices -1, or 0, 1 .. -2),
// without headers, into the bytes the output file would hold.
std::string convert(const Opts& s, const std::vector<std::string>& bodies) {
  const FormatInfo* f = format_info(s.format);
  // One output serves the whole run, so what a writer puts down for one body stands directly
  // before the next body's bytes.
  StringOutput out(!f->binary);
  WriterSetup ws;
  ws.source_ansi = s.ansi;
  ws.output_oem = f->oem;
  ws.center_heads = s.center_heads;
  ws.justify = s.justify;
  ws.search_folders = s.folders;
  // A fixed time, so nothing made from it can differ between two runs of a test.
  ws.creation_time = 1000;
  // The setup goes to every writer of the run, and the shared pointer gives them the same model.
  // State that must outlive a single body has to live there, as the writers themselves are
  // replaced.
  ws.document = std::make_shared<DocumentModel>();
  const int n = static_cast<int>(bodies.size());
  for (int k = 0; k < n; ++k) {
    auto w = make_writer(s.format, ws, out);
    // Only the WordPerfect 5 writer has a code page; for other formats the setting has no effect.
    if (auto* wp5 = dynamic_cast<WordPerfect5Writer*>(w.get())) wp5->code_page = s.code_page;
    // The styles go in ahead of the markers because the Rtf writer makes its markers from the
    // styles.
    w->set_styles(default_conversion_styles());
    w->load_markers(s.markers);
    // Formats without line breaks ignore Opts::width. The same value must reach set_width() and
    // begin_document().
    const int width = f->line_breaks ? s.width : kNoLineBreaksWidth;
    w->set_width(width);
    // One body gives -1; three bodies give 0, 1, -2. A negative index therefore marks the last
    // body of a run, which decides below between ending the document and writing a separator.
    const int index = n == 1 ? -1 : (k == n - 1 ? -2 : k);
    w->begin_document(s.left_margin, width, s.format, index);
    const std::string& b = bodies[static_cast<std::size_t>(k)];
    // read_chunk() cuts the body into chunks and hands each one back to the same writer through
    // the callback.
    w->read_chunk(
        std::span(reinterpret_cast<const std::uint8_t*>(b.data()), b.size()),
        [&](Chunk& c) { return w->write_chunk(c); }, nullptr);
    if (index < 0)
      w->end_document();
    else
      w->between_files();
  }
  return out.bytes;
}

std::string convert(const Opts& s, const std::string& body) {
  return convert(s, std::vector<std::string>{body});
}

// Writes two capital digits and a blank for each byte, so "\xD0\x04" becomes "D0 04 ". Expected
// texts typed by hand need the blank at the end too. Comparing in this form keeps zero bytes and
// control codes readable when a test fails.
std::string hex(const std::string& bytes) {
  std::string out;
  char buf[4];
  // As unsigned char a byte such as 82 stays two digits; a signed char would be widened to
  // FFFFFF82 and not fit buf.
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", c);
    out += buf;
  }
  return out;
}

// 160 characters and a single line end. At 60 columns it breaks after "world" (56) and "grounded,"
// (50), leaving a third line of 52.
const std::string kLong =
    "With Taurus on the horizon at birth, she meets the world calmly and without hurry. People "
    "sense a grounded, reassuring presence, someone who will not be rushed.\n";

TEST(PlainText, LinesStayWithinTheWidthAfterTheMargin) {
  const std::string out = convert({.format = 0}, kLong + "Second paragraph.\n");
  std::size_t start = 0;
  int lines = 0;
  while (start < out.size()) {
    const std::size_t end = out.find("\r\n", start);
    const std::string line = out.substr(start, end - start);
    // The margin is written right after each line end, so ten blanks without a line end remain at
    // the close. They end the loop here and are not counted.
    if (end == std::string::npos) break;
    ASSERT_EQ(line.substr(0, 10), std::string(10, ' ')) << line;
    // Ten columns of margin plus the 60 of the width.
    EXPECT_LE(line.size(), 70u) << line;
    start = end + 2;
    ++lines;
  }
  // Three lines from kLong and one from the second paragraph.
  EXPECT_EQ(lines, 4);
  // The word that would reach column 60 went to the next line, in place of the blank.
  EXPECT_NE(out.find("          With Taurus on the horizon at birth, she meets the world\r\n"
                     "          calmly and without hurry. People sense a grounded,\r\n"),
            std::string::npos)
      << out;
}

// The paragraph's own line end becomes CR LF, followed at once by the margin of a next line that
// never comes.
TEST(PlainText, NoLineBreaksKeepsAParagraphOnOneLine) {
  const std::string out = convert({.format = 2}, kLong);
  EXPECT_EQ(out, std::string(10, ' ') + kLong.substr(0, kLong.size() - 1) + "\r\n" +
                     std::string(10, ' '));
}

// The margin after "One" is already out when the separator is written, so blanks stand both before
// and after the form feed.
TEST(PlainText, EverySecondFileStartsAfterAFormFeedWithItsMargin) {
  const std::string out = convert({.format = 0}, {"One\n"s, "Two\n"s});
  EXPECT_EQ(out, "          One\r\n          \x0C          Two\r\n          ");
}

// The twelve letters run past column 10, so "m" follows without a blank. The 19 blanks after it
// are the 20 columns between the two positions less the one "m" takes, which leaves "n" at column
// 32: the overrun of two is not made up.
TEST(PlainText, BlankFillStopsAtAColumnTheTextHasPassed) {
  // Columns at 10 and 30 in a layout as wide as the line, so nothing is spread.
  const std::string out =
      convert({.format = 1, .left_margin = 0}, "^@,60,2,10,30,abcdefghijkl|m|n\n");
  EXPECT_EQ(out, "abcdefghijklm" + std::string(19, ' ') + "n\r\n");
}

TEST(PlainText, TheOemFormatsWriteEscapedCharactersInCodePage437) {
  // The report holds OEM text: é is 82; the Windows formats write it as E9.
  EXPECT_EQ(convert({.format = 0, .left_margin = 0}, "caf~\x82\n"), "caf\x82\r\n");
  EXPECT_EQ(convert({.format = 1, .left_margin = 0}, "caf~\x82\n"), "caf\xE9\r\n");
  // With an ANSI source the conversion runs the other way: E9 in the body becomes 82 in the OEM
  // file.
  EXPECT_EQ(convert({.format = 0, .left_margin = 0, .ansi = true}, "caf~\xE9\n"), "caf\x82\r\n");
}

// In a body, braces enclose bold, angle brackets underscore and square brackets a head. The
// expected texts are the default markers of CONV_OPTIONS.
TEST(CodedText, StylesBecomeTheMarkers) {
  struct Case {
    const char* body;
    const char* expected;
  };
  for (const Case& c : {Case{"a {bold} word\n", "a [BOLD]bold[X-BOLD] word\r\n"},
                        Case{"an <emphasis>\n", "an [USCORE]emphasis[X-USCORE]\r\n"},
                        Case{"[Head]\n", "[HEAD]Head[X-HEAD]\r\n"}}) {
    EXPECT_EQ(convert({.format = 5, .left_margin = 0}, c.body), c.expected) << c.body;
  }
}

// The width of 300 allows 30 columns. "A heading that is much longer" takes 29, so "than" moves
// down; the markers do not count towards the width.
TEST(CodedText, AHeadLongerThanTheLineIsClosedAndOpenedOnEveryLine) {
  const std::string out = convert({.format = 5, .left_margin = 0, .width = 300},
                                  "[A heading that is much longer than thirty characters]\n");
  EXPECT_EQ(out,
            "[HEAD]A heading that is much longer[X-HEAD]\r\n"
            "[HEAD]than thirty characters[X-HEAD]\r\n");
}

TEST(CodedText, MarkersWriteTheirEscapes) {
  struct Case {
    const char* marker;
    std::string bytes;
  };
  // A number in angle brackets is one byte, kept modulo 256: 300 - 256 = 44, which is 2C. An
  // unclosed "<27E" still gives its byte but loses the E, a lone "<" gives a zero byte, a stray
  // ">" is dropped, and "~" keeps a bracket as text. Zero bytes need the s suffix, or the string
  // would end at them.
  for (const Case& c : {Case{"<27>E",
                             "\x1B"
                             "E"},
                        Case{"<27E", "\x1B"}, Case{"<0>", "\0"s}, Case{"~<b~>", "<b>"},
                        Case{"a>b", "ab"}, Case{"<", "\0"s}, Case{"<300>", "\x2C"}}) {
    EXPECT_EQ(hex(resolve_marker(c.marker)), hex(c.bytes)) << c.marker;
  }
  // The same escapes through a whole conversion: the markers reach the file as bytes, not as
  // typed.
  Opts s{.format = 4, .left_margin = 0};
  s.markers[kStartBold] = "<27>E";
  s.markers[kEndBold] = "<27>F";
  EXPECT_EQ(convert(s, "{x}\n"),
            "\x1B"
            "Ex\x1B"
            "F\r\n");
}

// A head opens two commands, MDBO and MDUL, but a single MDNM ends both. The literals are split
// before "b" because it would otherwise be read as a further hex digit of \xAF.
TEST(XyWrite, HeadsAreBoldAndUnderlined) {
  EXPECT_EQ(convert({.format = 12, .left_margin = 0}, "[Head] {b}\n"),
            "\xAEMDBO\xAF\xAEMDUL\xAFHead\xAEMDNM\xAF \xAEMDBO\xAF"
            "b\xAEMDNM\xAF\r\n");
}

// The margin of 100 becomes .PO 10, so the text line itself has no blanks in front. The ruler is 1
// + 4 + 1 + 53 + 1 = 60 columns, the width of 600.
TEST(WordStar, TheDocumentStartsWithDotCommandsAndARuler) {
  const std::string out = convert({.format = 9}, "x\n");
  const std::string start =
      ".MT 6\r\n.MB 6\r\n.PL 66\r\n.PO 10\r\n..\rL----!" + std::string(53, '-') + "R\r\n";
  EXPECT_EQ(out.substr(0, start.size()), start);
  EXPECT_EQ(out.substr(start.size()), "x\r\n");
}

// The layout's columns 5 and 12 put "!" at 6 and 13, counting the L as 0. A wrapped line keeps its
// blank and ends in 8D 0A, while a paragraph ends in 0D 0A; an escaped character stands between 1B
// and 1C.
TEST(WordStar, ParagraphsWrappedLinesTabsAndRulers) {
  const std::string out = convert({.format = 8, .width = 300},
                                  "^@,30,2,5,12,a|b|c\nOne two three four five six seven eight\n");
  const std::string ruler = "..\rL-----!------!" + std::string(17, '-') + "R\r\n";
  EXPECT_NE(out.find(ruler + "a\tb\tc\r\n"), std::string::npos) << hex(out);
  EXPECT_NE(out.find("One two three four five six \x8D\nseven eight\r\n"), std::string::npos)
      << out;
  EXPECT_NE(convert({.format = 8}, "~\x82\n").find("\x1B\x82\x1C\r\n"), std::string::npos);
}

// Only the tail is compared, so the prefix and margins play no part. With justification on, the
// head is preceded by 82, the code an unjustified document starts with, and followed by 81. The C3
// codes 02 and 0C before the H are matched by C4 codes after it, in the same order.
TEST(WordPerfect5, HeadsWithCentringAndJustification) {
  const std::string out = convert({.format = 11, .center_heads = true, .justify = true}, "[H]\n");
  const std::string head =
      "\x82\xC1\xE0\x00\x00\x00\x00\x00\x00\xC1\xC3\x02\xC3\xC3\x0C\xC3H"
      "\x83\xC4\x02\xC4\xC4\x0C\xC4\x81\n"s;
  EXPECT_EQ(hex(out.substr(out.size() - head.size())), hex(head));
}

TEST(WordPerfect5, TheDocumentStartsWithThePrefixThenJustificationAndMargins) {
  const std::string out = convert({.format = 11}, "x\n");
  EXPECT_EQ(hex(out.substr(0, 76)), hex(wordperfect5_prefix()));
  // Measures are stored low byte first: 1.00 inch is 1200 = 04B0, written B0 04, and the right
  // margin of 1.50 inches is 1800 = 0708, written 08 07.
  EXPECT_EQ(hex(out.substr(76)), hex("\x82"s + wordperfect5_margins(100, 600) + "x\n"));
  // 1200ths of an inch: left 1.00 inch, right 8.50 - 1.00 - 6.00.
  EXPECT_EQ(hex(wordperfect5_margins(100, 600)),
            hex("\xD0\x01\x0C\x00\x00\x00\x00\x00\xB0\x04\x08\x07\x0C\x00\x01\xD0"s));
}

// The file is found through the search folders and copied as it stands; the 82 that follows the
// built-in prefix follows it too.
TEST(WordPerfect5, ADefaultsFileIsCopiedInPlaceOfThePrefix) {
  const std::string dir = testing::fresh_directory("wp5defaults");
  ASSERT_TRUE(platform::write_file_atomic(platform::join_path(dir, "VELMODEF.WP5"), "PREFIX"s));
  const std::string out = convert({.format = 11, .folders = {dir}}, "x\n");
  EXPECT_EQ(out.substr(0, 7), "PREFIX\x82");
}

// Byte 9B gives different codes under 437 and 850, so the code page matters. A plain "<" needs no
// code, the control character 05 writes nothing and FF becomes a blank.
TEST(WordPerfect5, EscapedCharacters) {
  struct Case {
    std::string body;
    int code_page;
    std::string bytes;
  };
  for (const Case& c :
       {Case{"~\x82", 437, "\xC0\x29\x01\xC0"},  // é
        Case{"~<", 437, "<"}, Case{"~\x05", 437, ""}, Case{"~\x9B", 850, "\xC0\x51\x01\xC0"},
        Case{"~\x9B", 437, "\xC0\x13\x04\xC0"},  // ¢
        Case{"~\x80", 437, "\xC0\x26\x01\xC0"},  // Ç
        Case{"~\xE1", 437, "\xC0\x17\x01\xC0"},  // ß
        Case{"~\xF8", 437, "\xC0\x0E\x01\xC0"},  // °
        Case{"~\xFF", 437, " "}}) {
    const std::string out = convert({.format = 11, .code_page = c.code_page}, c.body + "\n");
    // Skips the 76 bytes of the prefix, the justification code and the 16 bytes of margins; the
    // length below also leaves out the closing line end.
    const std::size_t at = 76 + 1 + 16;
    EXPECT_EQ(hex(out.substr(at, out.size() - at - 1)), hex(c.bytes)) << hex(c.body);
  }
}

// Positions count from the paper's edge, at 120 units a column: (10 + 10) * 120 = 2400 = 0960,
// written 60 09, and (10 + 30) * 120 = 4800 = 12C0, written C0 12. FF FF fills unused places. The
// length CC is 204, the 208 bytes less the first four, and the end mirrors the start. In a layout,
// a minus sign before a position makes a right-aligned column, so the body gives the same set.
TEST(WordPerfect5, TabSetAndTabCodes) {
  WriterColumns cols;
  cols.offset = 10;
  cols.positions = {10, 30};
  cols.right = {true, false};
  const std::string set = wordperfect5_tab_set(cols);
  ASSERT_EQ(set.size(), 208u);
  EXPECT_EQ(hex(set.substr(0, 4)), "D0 04 CC 00 ");
  EXPECT_EQ(hex(set.substr(104, 6)), "60 09 C0 12 FF FF ");
  EXPECT_EQ(static_cast<unsigned char>(set[184]), 0x20);
  EXPECT_EQ(hex(set.substr(204)), "CC 00 04 D0 ");
  const std::string out = convert({.format = 11}, "^@,60,2,-10,30,a|b\n");
  EXPECT_NE(out.find(set + "a\xC1\x00\x00\x00\x00\x00\x00\x00\xC1"
                           "b\n"s),
            std::string::npos)
      << hex(out);
}

// The column is 10 + 12 = 22 = 2 * 8 + 6, so bit 6 (40) is set in the third byte of the second
// group of twenty.
TEST(WordPerfect4, TabSetIsClosedAndTheDocumentPadded) {
  WriterColumns cols;
  cols.offset = 10;
  cols.positions = {12};
  cols.right = {false};
  EXPECT_EQ(hex(wordperfect4_tab_set(cols)),
            hex("\xC9"s + std::string(20, '\0') + "\0\0\x40"s + std::string(17, '\0') + "\xC9"));
  // 35 bytes before the end get 35 mod 16 = 3 zero bytes.
  const std::string out = convert({.format = 10}, std::string(34, 'x') + "\n");
  EXPECT_EQ(out, std::string(34, 'x') + "\n" + std::string(3, '\0'));
  // These codes and characters make 12 bytes, so the same rule adds 12 zero bytes.
  EXPECT_EQ(hex(convert({.format = 10}, "{b} <u> ~\x82\n")), hex("\x9D"
                                                                 "b\x9C \x94u\x95 \xE1\x82\xE1\n"s +
                                                                 std::string(12, '\0')));
}

TEST(Rtf, DocumentHeadsStylesAndCharacters) {
  const std::string dos = convert({.format = 14}, "x\n");
  EXPECT_EQ(dos.substr(0, 9), "{\\rtf0\\pc");
  // Angle brackets give italics here, not underscore, because the Rtf markers come from the
  // styles.
  const std::string win = convert({.format = 15}, "[Head] {b} <i> caf~\x82 a\\b ~\x09.\n");
  EXPECT_EQ(win.substr(0, 11), "{\\rtf0\\ansi");
  // Margins are in twips, 1440 to the inch: 1.00 inch is 1440 and the right 1.50 inches are 2160.
  // \fs counts half points, so 24 is 12 points.
  for (const char* part :
       {"{\\fonttbl{\\f0\\froman Tms Rmn;}{\\f1\\froman Times New Roman;}{\\f2\\fswiss Arial;}}",
        "{\\stylesheet{\\s0\\f1\\ql\\fs24 Normal;}}", "\\margl1440\\margr2160",
        "{\\s0\\f1\\ql\\fs24 {{\\f2\\b\\qc\\fs32 Head\\par} {\\b b} {\\i i} caf\\'e9 a\\\\b "
        "\\'09.\\par\r\r\n\\f1\\ql\\fs24 \\par}}}\r\r\n"}) {
    EXPECT_NE(win.find(part), std::string::npos) << part << "\n" << win.substr(200);
  }
  EXPECT_EQ(win.find("colortbl"), std::string::npos);
  // OEM 82 in the DOS format stays 82; in the Windows format it is E9.
  EXPECT_NE(convert({.format = 14}, "~\x82\n").find("\\'82"), std::string::npos);
  EXPECT_NE(convert({.format = 15}, "~\x82\n").find("\\'e9"), std::string::npos);
}

// A column is 144 twips, so 10 and 30 become 1440 and 4320, without the left margin added. \tqr
// stands before the stop it aligns.
TEST(Rtf, TwoFilesAndRightAlignedColumns) {
  const std::string out = convert({.format = 15}, {"^@,60,2,-10,30,a|b\n"s, "two\n"s});
  EXPECT_NE(out.find("}{\\tqr\\tx1440\\tx4320 a\\tab b"), std::string::npos) << out;
  EXPECT_NE(out.find("\\sect\\page}}\r\r\n{\\s0\\f1\\ql\\fs24 {two"), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.size() - 10), "\\par}}}\r\r\n");
}

TEST(Rtf, ThreeFilesMakeOneDocument) {
  const std::string out = convert({.format = 14}, {"one\n"s, "two\n"s, "three\n"s});
  std::size_t separators = 0;
  for (std::size_t at = out.find("\\sect\\page}}"); at != std::string::npos;
       at = out.find("\\sect\\page}}", at + 1))
    ++separators;
  EXPECT_EQ(separators, 2u);
  // find() gives the first match, so a match ten characters before the end proves that no earlier
  // file closed the document.
  EXPECT_EQ(out.find("\\par}}}"), out.size() - 10);
  EXPECT_EQ(out.find("{\\rtf0"), 0u);
  EXPECT_EQ(out.find("{\\rtf0", 1), std::string::npos);
}

TEST(Rtf, ADefaultsFileGivesTheDocumentHeadAndTheHeadMarker) {
  const std::string dir = testing::fresh_directory("rtfdefaults");
  ASSERT_TRUE(platform::write_file_atomic(platform::join_path(dir, "VELMODEF.RTF"),
                                          "dropped line\r\n{\\b\\fs40 \r\n{\\rtf1 HEAD\r\n"s));
  // Two bodies are needed, because the defaults file supplies the markers of the first one only.
  const std::string out = convert({.format = 15, .folders = {dir}}, {"[H] {b}\n"s, "[I] {c}\n"s});
  // First file: the head from the file, its second line as the start-head marker, the other
  // markers empty; the second file builds its markers from the styles.
  EXPECT_EQ(out.substr(0, 13), "{\\rtf1 HEAD\r\n");
  EXPECT_NE(out.find("{\\b\\fs40 \r\nH b\\par\r\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("{{\\f2\\b\\qc\\fs32 I\\par} {\\b c}"), std::string::npos) << out;
}

// Measures are twips: 8640 is the width of 6.00 inches, 10080 the margin and width together, and
// 1440 and 4320 the columns 10 and 30. Font sizes are twips as well, so 240 is 12 points and 320
// is 16.
TEST(AmiPro, ParagraphMarksRulersAndFonts) {
  const std::string out = convert({.format = 17, .justify = true}, "^@,60,2,10,30,a|b\n[H] {b}\n");
  EXPECT_EQ(out.substr(0, 21), "[ver]\r\n\t4\r\n[sty]\r\n\t\r\n");
  EXPECT_NE(out.find("\t\t1440\r\n\t\t1\r\n\t\t1440\r\n\t\t2160\r\n"), std::string::npos);
  EXPECT_NE(out.find("\t\t1440\r\n\t\t10080\r\n\t\t10\r\n"), std::string::npos);
  const std::string para = "\r\n\r\n<+C><:#264,8640>";
  EXPECT_NE(out.find(para + "<:f240,2Times New Roman,0,0,0>a\tb" + para + "<:R1,2,1,1440,1,4320,>"),
            std::string::npos)
      << out.substr(out.size() - 400);
  EXPECT_NE(out.find("\r\n\r\n<+B><+!><:f320,BArial,0,0,0>H<-!><:f240,2Times New Roman,0,0,0><+@>"),
            std::string::npos)
      << out.substr(out.size() - 400);
  EXPECT_EQ(out.substr(out.size() - 9), "\r\n\r\n>\r\n\r\n");
}

TEST(Settings, ALeftMarginOfZeroKeepsTheRest) {
  const std::string path = platform::join_path(testing::fresh_directory("ini"), "VELMOW.INI");
  ASSERT_TRUE(platform::write_file_atomic(
      path, "[ConvData]\nLeftMarg=0\nWidth=300\nFileFormat=9\n[SmartAscii]\nStartBold=<B>\n"s));
  platform::IniFile ini(path);
  CONV_OPTIONS o;
  // These differ from the file's 300 and 9, so the checks show that a margin of 0 stops the
  // reading before the other settings, markers included.
  o.width = 500;
  o.file_format = 5;
  read_conv_options(ini, o);
  EXPECT_EQ(o.left_margin, 0);
  EXPECT_EQ(o.width, 500);
  EXPECT_EQ(o.file_format, 5);
  EXPECT_EQ(o.markers[kStartBold], "[BOLD]");
  ASSERT_TRUE(platform::write_file_atomic(
      path,
      "[ConvData]\nLeftMarg=50\nWidth=300\nFileFormat=9\nJustify=1\n[SmartAscii]\nStartBold=<B>\n"s));
  // A new IniFile is made after the file is rewritten. With a margin other than 0, every setting
  // checked here comes from the file.
  read_conv_options(platform::IniFile(path), o);
  EXPECT_EQ(o.width, 300);
  EXPECT_EQ(o.file_format, 9);
  EXPECT_TRUE(o.justify);
  EXPECT_EQ(o.markers[kStartBold], "<B>");
  // Inch texts are hundredths: "1.5" is 150, and text that is no number gives -1. width_text()
  // pads to two digits before the point, the shape of the dialog's width field.
  EXPECT_EQ(parse_inches("6.00"), 600);
  EXPECT_EQ(parse_inches("1.5"), 150);
  EXPECT_EQ(parse_inches("x"), -1);
  EXPECT_EQ(margin_text(100), "1.00");
  EXPECT_EQ(width_text(600), "06.00");
}

}  // namespace
}  // namespace velmo::convert
