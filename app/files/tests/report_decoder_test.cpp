// The report decoder's events, and the outputs built on them agreeing with each other.
#include "app/files/report_decoder.h"

#include <gtest/gtest.h>

#include "app/files/paragraph_store.h"
#include "app/files/report_expansion.h"
#include "app/files/text_layout.h"

namespace velmo::files {
namespace {

std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Every event as a short token, so that a whole body's events compare as one string.
class Trace : public ReportSink {
 public:
  void paragraph(std::uint8_t style) override { out += "P" + std::to_string(style) + " "; }
  void text(std::string_view chars, std::uint8_t style) override {
    out += "'" + std::string(chars) + "'" + std::to_string(style) + " ";
  }
  void escaped(char c, std::uint8_t) override { out += std::string("~") + c + " "; }
  void style(char c, std::uint8_t, bool, std::uint8_t style) override {
    out += std::string(1, c) + std::to_string(style) + " ";
  }
  void column(int index, int position) override {
    out += "|" + std::to_string(index) + "@" + std::to_string(position) + " ";
  }
  void line_end(bool soft) override { out += soft ? "/ " : "// "; }
  void person_words(int person, int word, std::string_view t, std::uint8_t) override {
    out += "W" + std::to_string(person) + "." + std::to_string(word) + "=" + std::string(t) + " ";
  }
  void column_layout(const ColumnLayout& layout, const std::vector<int>& positions) override {
    out += "L" + std::to_string(layout.natural_width);
    for (int p : positions) out += "," + std::to_string(p);
    out += " ";
  }
  void symbol(int code) override { out += "S" + std::to_string(code) + " "; }
  std::string out;
};

std::string trace(const std::string& body, int width = 62) {
  Trace t;
  DecodeOptions o;
  o.line_width = width;
  decode_report_body(bytes_of(body), o, t);
  return t.out;
}

TEST(ReportDecoder, Events) {
  struct Case {
    std::string body;
    std::string events;
  } cases[] = {
      {"ab", "P0 'a'0 'b'0 "},
      {"\xE5", "P0 'e'0 ' '0 "},
      {"\x03", "P0 'interest'0 "},
      {"a\nb", "P0 'a'0 // P0 'b'0 "},
      {"a\x80"
       "b",
       "P0 'a'0 / 'b'0 "},  // a soft line end keeps the paragraph
      {"{b\nc}", "P0 {2 'b'2 // P2 'c'2 }0 "},
      {"[<x>]", "P0 [1 <5 'x'5 >1 ]0 "},
      {"~<~a", "P0 ~< ~a "},
      {"\xFB", "P0 '{'0 ' '0 "},  // character plus blank: a markup character is a character
      {"a|b", "P0 'a'0 |0@-1 'b'0 "},
      {"^@,40,3,10,20,30,|a|b|c|d\n|",
       "L40,14,27,41 P0 |0@14 'a'0 |1@27 'b'0 |2@41 'c'0 "
       "|3@-1 'd'0 // P0 |0@14 "},
      {"^!^ ^/^Z", "S8 S9 S24 "},
      {"^1,he,his" + std::string(15, ',') + "^2/she" + std::string(16, '/') + "^3^j^4^K",
       "P0 W1.0=he W2.0=she W1.1=his W2.1= "},
  };
  for (const Case& c : cases) EXPECT_EQ(trace(c.body), c.events) << c.body;
}

TEST(ReportDecoder, PersonWordsArriveAsTextByDefault) {
  // Markup characters in the words are characters: the store escapes them again.
  class Plain : public ReportSink {
   public:
    void text(std::string_view c, std::uint8_t) override { out += "'" + std::string(c) + "'"; }
    std::string out;
  } plain;
  decode_report_body(bytes_of("^1,<a>,,,,,,,,,,,,,,,,^3"), DecodeOptions{}, plain);
  EXPECT_EQ(plain.out, "'<a>'");
  ParagraphStore store;
  ParagraphStoreWriter writer(store);
  decode_report_body(bytes_of("^1,<a>,,,,,,,,,,,,,,,,^3"), DecodeOptions{}, writer);
  EXPECT_EQ(store.text(), "~<a~>");
}

TEST(ReportDecoder, AFullSinkStopsTheDecoding) {
  class Small : public ReportSink {
   public:
    void text(std::string_view c, std::uint8_t) override { n += c.size(); }
    const char* full() const override { return n >= 3 ? "full" : nullptr; }
    std::size_t n = 0;
  } small;
  const DecodeResult r = decode_report_body(bytes_of("abcdef"), DecodeOptions{}, small);
  EXPECT_EQ(small.n, 3u);
  EXPECT_EQ(r.problem, "full");
}

// The layout straight from a body's events and the layout through the paragraph store are the
// same lines, paragraph by paragraph.
TEST(ReportDecoder, DirectLayoutMatchesTheStore) {
  const std::string body =
      "[Heading over a long line that wraps]\n^@,40,3,10,20,30,Sun|Aries|10~<|x\n"
      "{Bold words, and <emphasis> in a paragraph long enough to wrap twice at forty "
      "columns}\x80"
      "after the soft end ~{braces~}\nx\n\xE5\xF2 last";
  ParagraphStore store;
  ExpansionOptions eo;
  eo.line_width = 40;
  expand_report_body(bytes_of(body), eo, store);

  // The direct path: split the events at the store's paragraph starts by feeding each
  // paragraph's atoms separately.
  class Split : public LayoutAtoms {
   public:
    explicit Split(ParagraphStoreWriter& w) : w_(w) {}
    void text(std::string_view c, std::uint8_t s) override {
      LayoutAtoms::text(c, s);
      w_.text(c, s);
    }
    void escaped(char c, std::uint8_t s) override {
      LayoutAtoms::escaped(c, s);
      w_.escaped(c, s);
    }
    void style(char c, std::uint8_t f, bool on, std::uint8_t s) override {
      LayoutAtoms::style(c, f, on, s);
      w_.style(c, f, on, s);
    }
    void column(int i, int p) override {
      LayoutAtoms::column(i, p);
      w_.column(i, p);
    }
    void line_end(bool soft) override {
      LayoutAtoms::line_end(soft);
      w_.line_end(soft);
    }
    ParagraphStoreWriter& w_;
  };
  ParagraphStore shadow;
  ParagraphStoreWriter writer(shadow);
  Split split(writer);
  DecodeOptions o;
  o.line_width = 40;
  decode_report_body(bytes_of(body), o, split);
  ASSERT_EQ(shadow.text(), store.text());

  const CharWidth cell = [](std::uint8_t, unsigned char) { return 1; };
  std::vector<LayoutLine> from_store;
  for (std::size_t p = 0; p < store.paragraph_count(); ++p)
    for (auto& l : layout_paragraph(store.paragraph(p), store.style_at(p), 40, 1, cell))
      from_store.push_back(l);
  // All of it at once lays out as the store's paragraphs in turn: each paragraph ends with a
  // line end, where the layout starts a new line anyway.
  auto direct = layout_atoms(split.atoms, 0, 40, 1, cell);
  ASSERT_EQ(direct.size(), from_store.size());
  for (std::size_t i = 0; i < from_store.size(); ++i) {
    ASSERT_EQ(direct[i].runs.size(), from_store[i].runs.size()) << i;
    for (std::size_t r = 0; r < direct[i].runs.size(); ++r) {
      EXPECT_EQ(direct[i].runs[r].text, from_store[i].runs[r].text) << i;
      EXPECT_EQ(direct[i].runs[r].x, from_store[i].runs[r].x) << i;
      EXPECT_EQ(direct[i].runs[r].style, from_store[i].runs[r].style) << i;
    }
  }
}

// Damaged or random bodies: every byte pattern decodes, fills the store and lays out without a
// fault, and every paragraph of the store is a piece of its text.
TEST(ReportDecoder, RandomBodiesAreSafe) {
  std::uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 24;
  };
  // Bytes that mean something to the decoder come often, so that commands meet each other.
  const std::string special = "^~|{}<>[]@12,;39AJ\n\x80\x81\xFF-0";
  const CharWidth cell = [](std::uint8_t, unsigned char) { return 1; };
  for (int round = 0; round < 300; ++round) {
    std::string body;
    const std::size_t n = next() % 200;
    for (std::size_t i = 0; i < n; ++i)
      body.push_back(next() % 2 ? special[next() % special.size()] : static_cast<char>(next()));
    ParagraphStore store;
    ExpansionOptions o;
    o.line_width = 10 + static_cast<int>(next() % 60);
    expand_report_body(bytes_of(body), o, store);
    std::size_t total = 0;
    for (std::size_t p = 0; p < store.paragraph_count(); ++p) {
      total += store.paragraph(p).size();
      layout_paragraph(store.paragraph(p), store.style_at(p), o.line_width, 1, cell,
                       kViewerMostLines);
    }
    EXPECT_EQ(total, store.text().size()) << "round " << round;
  }
}

}  // namespace
}  // namespace velmo::files
