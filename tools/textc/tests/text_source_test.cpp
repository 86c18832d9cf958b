// The text compiler: markup, entry headings, line ends, person words and the compiled files.
#include "tools/textc/text_source.h"

#include <gtest/gtest.h>

#include "app/files/report_expansion.h"
#include "app/reports/entry_names.h"
#include "app/reports/string_table.h"
#include "app/reports/text_library.h"
#include "platform/byte_codec.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"
#include "tools/textc/listing.h"

namespace velmo::textc {
namespace {

std::vector<SourceFile> one(const std::string& text) {
  return {{"src.txt", text}};
}

// The bytes of a library entry, found by name.
std::string entry_text(const CompiledLibrary& lib, std::string_view library,
                       std::string_view name) {
  // An unknown name gives a marker, because an empty string would pass for an entry without text.
  auto idx = reports::find_entry(library, name);
  if (!idx) return "<no such name>";
  long n = reports::ndx_entry_number(lib.dimensions, lib.dim1, lib.dim2, lib.dim3, idx->minor,
                                     idx->major, idx->third);
  platform::ByteReader r(lib.ndx);
  // The index starts with 2 bytes per dimension, followed by 6 bytes per entry. Entry 5 of a
  // two-dimensional library is therefore at 4 + 30 = 34.
  r.seek(static_cast<std::size_t>(2 * lib.dimensions + 6 * n));
  const std::uint32_t offset = r.u32();
  const int length = r.i16();
  if (length <= 0) return "";
  return std::string(lib.txt.begin() + offset, lib.txt.begin() + offset + length);
}

// Pins the encoding of each kind of markup. Characters that act as style or control marks in
// report text get a ~ in front when they are meant literally, and so do characters outside ASCII,
// which become one byte of code page 437: the degree sign turns into ~ and 0xF8. A columns
// directive gains a count, so width 40 with three positions becomes ^@,40,3,10,20,-30, with a
// closing comma.
TEST(Markup, EncodesToTheReportTextEncoding) {
  struct Case {
    const char* source;
    // In a string table $ introduces a value, so a literal one must be escaped and is stored
    // doubled. In library text it is an ordinary character.
    bool table;
    std::string want;
  } cases[] = {
      {"**bold** and *emphasis*", false, "{bold} and <emphasis>"},
      {"==Head== line", false, "[Head] line"},
      {"***both*** x", false, "{<both}> x"},
      {"{he} {his} {him} {himself} {man}", false, "^3 ^4 ^5 ^6 ^7"},
      {"{She} {wife2} {brother2}", false, "^8 ^V ^Y"},
      {"a < b > c ~ d ^ e [f] g", false, "a ~< b ~> c ~~ d ~^ e ~[f~] g"},
      {"\\{x\\} \\| \\* \\# \\\\ \\[", false, "~{x~} ~| * # \\ ~["},
      {"line\\nnext\\ssoft\\ end", false, "line\nnext\x80soft end"},
      {"Sun|Aries|12", false, "Sun|Aries|12"},
      {"{columns 40: 10 20 -30}x", false, "^@,40,3,10,20,-30,x"},
      {"{^!}", false, "^!"},
      {"caf\xC3\xA9 12\xC2\xB0", false, "caf~\x82 12~\xF8"},
      {"cost $5", false, "cost $5"},
      {"$^1 and $A|north|south| $$ $_x", true, "$^1 and $A|north|south| $$ $_x"},
      {"\\$ literal", true, "$$ literal"},
      {"tab\there", false, "tab here"},
  };
  for (const Case& c : cases) {
    Diagnostics d;
    auto got = encode_markup_line(c.source, c.table, d);
    // Stops the whole test on a refused source, since the next line dereferences the result.
    ASSERT_TRUE(got) << c.source << "\n" << d.text();
    EXPECT_EQ(*got, c.want) << c.source;
  }
}

// Each source must be refused for the stated reason, matched as a fragment of the message. The
// word her is ambiguous because it is the female form of both his and him. The euro sign is valid
// UTF-8 without a place in code page 437, while a lone 0xC3 is not valid UTF-8 at all, so the two
// give different errors.
TEST(Markup, Errors) {
  struct Case {
    const char* source;
    const char* message;
  } cases[] = {
      {"**open", "bold opened with ** is not closed"},
      {"*open", "emphasis opened with * is not closed"},
      {"==open", "headline opened with == is not closed"},
      {"{her} book", "ambiguous"},
      {"{nobody}", "not a person word"},
      {"{he", "{ without }"},
      {"x}", "} without {"},
      {"\\q", "unknown escape"},
      {"euro \xE2\x82\xAC", "U+20AC is not in code page 437"},
      {"bad \xC3", "not valid UTF-8"},
      {"{columns 10: 5}", "at least 20"},
      {"{columns 40:}", "1 to 10 positions"},
      {"{columns 40: 1 2 3 4 5 6 7 8 9 10 11}", "1 to 10 positions"},
  };
  for (const Case& c : cases) {
    Diagnostics d;
    EXPECT_FALSE(encode_markup_line(c.source, false, d)) << c.source;
    EXPECT_NE(d.text().find(c.message), std::string::npos) << c.source << ": " << d.text();
  }
}

// Covers how lines become paragraphs. Line ends inside a paragraph turn into one space and
// indentation is dropped, any run of blank lines separates paragraphs once, and a trailing
// backslash joins two lines without a space. Headings that follow each other with no text between
// them, comments aside, share the text after the last one.
TEST(LibrarySource, ParagraphsAndSharedTexts) {
  const char* src =
      "// comment\n"
      "[Mars in house 1]\n"
      "Mars in the first house gives\n"
      "  drive and a quick temper.  \n"
      "\n"
      "\n"
      "*Watch* the temper.\n"
      "\n"
      "[Sun in house 1]\n"
      "// a comment between headings\n"
      "[Sun in house 2]\n"
      "# A headline\n"
      "joined\\\n"
      "word and soft\\s line\n";
  Diagnostics d;
  auto lib = compile_library("HOUSES", one(src), {}, d);
  ASSERT_TRUE(lib) << d.text();
  EXPECT_EQ(lib->dimensions, 2);
  EXPECT_EQ(lib->dim1, 13);
  EXPECT_EQ(entry_text(*lib, "HOUSES", "Mars in house 1"),
            "Mars in the first house gives drive and a quick temper.\n\n<Watch> the temper.\n");
  EXPECT_EQ(entry_text(*lib, "HOUSES", "Sun in house 1"),
            "[A headline]\n\njoinedword and soft\x80 line\n");
  EXPECT_EQ(entry_text(*lib, "HOUSES", "Sun in house 2"),
            entry_text(*lib, "HOUSES", "Sun in house 1"));
  // An entry that no heading names is not an error; it reads as empty.
  EXPECT_EQ(entry_text(*lib, "HOUSES", "Moon in house 1"), "");
  // The shared text is stored once.
  EXPECT_EQ(lib->txt.size(), 73u + 44u);
  // Each of the 13 x 18 entries has a slot whether or not it has text, which makes 4 + 1404 = 1408
  // bytes.
  EXPECT_EQ(lib->ndx.size(), 4u + 6u * 13 * 18);
}

TEST(LibrarySource, HeadingErrorsNameFileAndLine) {
  struct Case {
    const char* source;
    const char* message;
    int line;
  } cases[] = {
      {"[Sun in Aires]\ntext\n", "[Sun in Aires] is not an entry of PLANETS", 1},
      {"[Sun in Aries]\na\n[sun in aries]\nb\n", "already defined at src.txt:1", 3},
      {"[Sun in Aries]\n\n[Moon in Aries]\n", "[Moon in Aries] has no text", 3},
      {"text first\n[Sun in Aries]\nx\n", "text before the first heading", 1},
      {"[Sun in Aries\nx\n", "a heading is a whole line", 1},
      {"[Sun in Aries]\n**bold\nstill\n\nnext\n", "bold opened with ** is not closed", 2},
      {"@dimensions 4 4\n[Sun in Aries]\nx\n", "other dimensions", 1},
      {"[#1,2]\nx\n", "not an entry", 1},
      {"[Sun in Aries]\n@words a|b\n", "@words belongs", 2},
  };
  for (const Case& c : cases) {
    Diagnostics d;
    EXPECT_FALSE(compile_library("PLANETS", one(c.source), {}, d)) << c.source;
    ASSERT_FALSE(d.errors().empty()) << c.source;
    bool found = false;
    // Further errors may accompany the expected one, but message, line and file must all match
    // within a single error.
    for (const auto& e : d.errors())
      if (e.message.find(c.message) != std::string::npos && e.line == c.line && e.file == "src.txt")
        found = true;
    EXPECT_TRUE(found) << c.source << "\n" << d.text();
  }
}

// A library with no known shape takes its dimensions from the source and its headings by number.
// The 3 x 2 x 2 entries need 6 + 6 * 12 = 78 bytes of index.
TEST(LibrarySource, RawLibrariesDeclareTheirDimensions) {
  Diagnostics d;
  auto lib =
      compile_library("FIXLIB", one("@dimensions 3 2 2\n[#2,1,1]\nlast\n[#0,0,0]\nfirst\n"), {}, d);
  ASSERT_TRUE(lib) << d.text();
  EXPECT_EQ(lib->dimensions, 3);
  EXPECT_EQ(lib->ndx.size(), 6u + 6u * 12);
  platform::ByteReader r(lib->ndx);
  // Entry (2,1,1) is number (1 * 3 + 2) * 2 + 1 = 11, the last slot. Its offset is still 0,
  // because texts are stored in source order and this one comes first; its length of 5 includes
  // the line end.
  r.seek(6 + 6 * 11);
  EXPECT_EQ(r.u32(), 0u);
  EXPECT_EQ(r.i16(), 5);

  Diagnostics none;
  EXPECT_FALSE(compile_library("FIXLIB", one("[#0,0]\nx\n"), {}, none));
  EXPECT_NE(none.text().find("declare @dimensions"), std::string::npos);
  Diagnostics outside;
  // Indexes count from 0, so a dimension of 2 allows only 0 and 1.
  EXPECT_FALSE(compile_library("FIXLIB", one("@dimensions 2 2\n[#2,0]\nx\n"), {}, outside));
  EXPECT_NE(outside.text().find("outside"), std::string::npos);
}

// Compression may change the stored bytes but not what a reader sees, so the two forms are
// compared after expansion. The sample is full of short, common letter groups to give the packing
// something to work on.
TEST(LibrarySource, CompressedTextReadsTheSame) {
  const char* src =
      "[Sun in Aries]\n"
      "The Sun in Aries gives {him} the will to have interest in the companion of {his} "
      "choosing, and a < b is {He}'s motto: 'tion es is as ou ea of el en th in ti or for are "
      "ing and the You This will your Your'.\n\nSecond **paragraph** here.\n";
  Diagnostics d;
  auto plain = compile_library("PLANETS", one(src), {false}, d);
  auto packed = compile_library("PLANETS", one(src), {true}, d);
  ASSERT_TRUE(plain && packed) << d.text();
  // Without a required saving, a compressor that did nothing would pass the comparison below.
  EXPECT_LT(packed->txt.size(), plain->txt.size() * 3 / 4);
  auto expand = [](const std::vector<std::uint8_t>& bytes) {
    files::ParagraphStore store;
    files::expand_report_body(bytes, files::ExpansionOptions{}, store);
    return store.text();
  };
  EXPECT_EQ(expand(packed->txt), expand(plain->txt));
  EXPECT_NE(expand(plain->txt).find("a ~< b"), std::string::npos);
}

// Compiles a table, writes it to disk and loads it through the cache, so the result must also
// satisfy the reader. The keys are out of order on purpose, and a heading may give a number, a
// number with its purpose, or the purpose alone.
TEST(TableSource, KeysLineForLine) {
  const char* src =
      "[1 report title]\n"
      "==Natal Chart of $^1==\\n\n"
      "\n"
      "[15 house cusp heading]\n"
      "# House Cusps\n"
      "\n"
      "{columns 62: 4 20 36 52}\\\n"
      "\n"
      "[body in sign]\n"
      "**$1 in $4** at $2\xC2\xB0$3'\n"
      "[26]\n"
      "[23 miscellaneous info]\n"
      "shared \\\n"
      "text\\\n"
      "[8 person words female]\n"
      "@words she|her|her|herself|woman|She|Her|Woman|women|girl|female|feminine|wife|mother|"
      "daughter|sister\n";
  Diagnostics d;
  auto t = compile_table("NATAL", one(src), d);
  ASSERT_TRUE(t) << d.text();
  const std::string dir = testing::fresh_directory("table");
  ASSERT_TRUE(platform::write_file_atomic(platform::join_path(dir, "NATAL.TBL"), t->tbl));
  reports::StringTableCache cache(dir);
  const int h = cache.load("NATAL");
  ASSERT_GE(h, 0);
  // One line end comes from the \n escape and the other from the source line itself. The blank
  // line before the next heading adds nothing.
  EXPECT_STREQ(cache.find(h, 1), "[Natal Chart of $^1]\n\n");
  // The backslash after the columns directive suppresses the line end, so the string stops at the
  // comma.
  EXPECT_STREQ(cache.find(h, 15), "[House Cusps]\n\n^@,62,4,4,20,36,52,");
  // The heading gave no number; key 24 was found from the purpose "body in sign".
  EXPECT_STREQ(cache.find(h, 24), "{$1 in $4} at $2~\xF8$3'\n");
  EXPECT_STREQ(cache.find(h, 26), "shared text");
  EXPECT_STREQ(cache.find(h, 23), "shared text");
  // The words are framed by commas, with one before the first and one after the last.
  EXPECT_STREQ(cache.find(h, 8),
               ",she,her,her,herself,woman,She,Her,Woman,women,girl,female,feminine,wife,mother,"
               "daughter,sister,");
  // The key range runs from the lowest to the highest key defined, whatever their order in the
  // source.
  EXPECT_EQ(cache.table(h)->first_key, 1);
  EXPECT_EQ(cache.table(h)->last_key, 26);
}

// Covers the limits on keys and person words. Keys must fit a positive 16-bit number, and the
// distance between them counts even when few are used: 1 and 300 span 300 keys, above the 258
// allowed. In the last @words case the trailing bar opens a sixteenth word that has no letters.
TEST(TableSource, Errors) {
  struct Case {
    const char* table;
    const char* source;
    const char* message;
  } cases[] = {
      {"NATAL", "[24 planet in sign]\nx\n",
       "key 24 of NATAL is \"body in sign\", not \"planet in sign\""},
      {"NATAL", "[planet in sign]\nx\n", "no key of NATAL is for \"planet in sign\""},
      {"NATAL", "[0]\nx\n", "keys are 1 to 32767"},
      {"NATAL", "[40000]\nx\n", "keys are 1 to 32767"},
      {"NATAL", "[1]\nx\n[300]\ny\n", "span more than 258 keys"},
      {"NATAL", "[1]\na\n[1 report title]\nb\n", "already defined"},
      {"GLOBAL", "[8]\n@words a|b|c\n", "exactly 16 words"},
      {"GLOBAL", "[8]\n@words a|b|c|d|e|f|g|h|i|j|k|l|m|n|o|p<\n", "only letters"},
      {"GLOBAL", "[8]\nfirst\n@words a|b|c|d|e|f|g|h|i|j|k|l|m|n|o|p\n", "its @words line only"},
      {"GLOBAL", "[9]\n@words a|b|c|d|e|f|g|h|i|j|k|l|m|n|o|", "word 16 is empty"},
      {"FIXTURE", "@dimensions 2 2\n[1]\nx\n", "no directives"},
  };
  for (const Case& c : cases) {
    Diagnostics d;
    EXPECT_FALSE(compile_table(c.table, one(c.source), d)) << c.source;
    EXPECT_NE(d.text().find(c.message), std::string::npos) << c.source << "\n" << d.text();
  }
  // 16 words of 31 characters take 513 bytes: more than a reader takes.
  std::string words = "[8]\n@words ";
  // The 16 * 31 = 496 letters alone would stay under the limit of 500; the 17 framing commas bring
  // the string to 513.
  for (int i = 0; i < 16; ++i) words += std::string(31, 'a') + (i < 15 ? "|" : "\n");
  Diagnostics d;
  EXPECT_FALSE(compile_table("GLOBAL", one(words), d));
  EXPECT_NE(d.text().find("more than 500 bytes"), std::string::npos) << d.text();
  // Free descriptions for keys without a listed purpose; GLOBAL names by purpose.
  Diagnostics ok;
  auto t = compile_table("GLOBAL", one("[200 anything at all]\nx\\\n[sign Leo]\nLion\\\n"), ok);
  ASSERT_TRUE(t) << ok.text();
}

// The first sample mixes words of both persons, a soft line end that shows as a slash, style
// braces that are kept, and the packed byte 0xE5, which expands to an e and a space. The second
// shows that the dots are added after the ten characters allowed.
TEST(Listing, PreviewShowsPersonWordsByName) {
  EXPECT_EQ(preview("^3 met ^K\x80{x}\xE5", 60), "{he} met {his2} / {x}e ");
  EXPECT_EQ(preview(std::string(100, 'a'), 10), "aaaaaaaaaa...");
}

// The file b.txt is written first, so an order taken from creation would show up as B before A in
// the compiled text. The .md file must be left out.
TEST(SourceFolder, ReadsTxtFilesInNameOrder) {
  const std::string dir = testing::fresh_directory("folder");
  ASSERT_TRUE(platform::write_file_atomic(dir + "/b.txt", std::string("[Sun in Leo]\nB\n")));
  ASSERT_TRUE(platform::write_file_atomic(dir + "/a.txt", std::string("[Sun in Aries]\nA\n")));
  ASSERT_TRUE(platform::write_file_atomic(dir + "/notes.md", std::string("ignored")));
  Diagnostics d;
  auto files = read_source_folder(dir, d);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(platform::file_name_of(files[0].name), "a.txt");
  auto lib = compile_library("PLANETS", files, {}, d);
  ASSERT_TRUE(lib) << d.text();
  EXPECT_EQ(std::string(lib->txt.begin(), lib->txt.end()), "A\nB\n");
  Diagnostics empty;
  EXPECT_TRUE(read_source_folder(testing::fresh_directory("empty"), empty).empty());
  // A folder without sources is an error, not just an empty result.
  EXPECT_FALSE(empty.ok());
}

// A section heading becomes a headline with a blank line below it, and a blank line is also put
// before the next section although the source has none. The body ends with a single line end.
TEST(DocumentSource, SectionsBecomeHeadlinesOverTheirParagraphs) {
  Diagnostics d;
  auto body = compile_document({"doc.txt",
                                "// a comment\n[The Signs]\nAries leads\nthe year.\n\n"
                                "It is **fire**.\n[Taurus]\nSteady.\n"},
                               {}, d);
  ASSERT_TRUE(body) << d.text();
  EXPECT_EQ(std::string(body->begin(), body->end()),
            "[The Signs]\n\nAries leads the year.\n\nIt is {fire}.\n\n[Taurus]\n\nSteady.\n");
}

TEST(DocumentSource, ErrorsNameFileAndLine) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"Loose text\n[Title]\nText.\n", "doc.txt:1: text before the first section heading"},
      {"[Title]\n@dimensions 1 2\n", "doc.txt:2: a document has no directives"},
      {"[Title\nText.\n", "doc.txt:1: a section heading is a whole line"},
      {"[Title]\nAn **open style.\n", "doc.txt:2:"},
      {"", "doc.txt:1: a document needs at least one [section heading]"},
  };
  for (const auto& c : cases) {
    Diagnostics d;
    EXPECT_FALSE(compile_document({"doc.txt", c.text}, {}, d)) << c.text;
    EXPECT_NE(d.text().find(c.message), std::string::npos) << c.text << " gave " << d.text();
  }
}

TEST(DocumentSource, CompressedBodyExpandsToTheSameText) {
  const std::string text =
      "[Reading the chart]\nThe nation and the station of the planets tell the story.\n";
  Diagnostics d;
  CompileOptions packed;
  packed.compress = true;
  auto plain = compile_document({"doc.txt", text}, {}, d);
  auto small = compile_document({"doc.txt", text}, packed, d);
  ASSERT_TRUE(plain && small) << d.text();
  EXPECT_LT(small->size(), plain->size());
  files::ParagraphStore a, b;
  files::expand_report_body(*plain, {}, a);
  files::expand_report_body(*small, {}, b);
  EXPECT_EQ(a.text(), b.text());
  // Equal text alone could hide a difference in how the lines are grouped, so the paragraph counts
  // are compared too.
  EXPECT_EQ(a.paragraph_count(), b.paragraph_count());
  // Guards against both expansions being empty and therefore equal.
  EXPECT_NE(a.text().find("The nation and the station"), std::string::npos);
}

}  // namespace
}  // namespace velmo::textc
