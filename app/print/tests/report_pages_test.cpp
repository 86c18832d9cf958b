// The report print job's pages on the recording surface: blocks, page breaks, the header, the
// range and centred heads, without a printer.
#include "app/print/report_pages.h"

#include <gtest/gtest.h>

#include <string>

#include "app/graphics/recording_surface.h"
#include "app/print/report_print_job.h"

namespace velmo::print {
namespace {

using graphics::RecordingSurface;
using graphics::SurfaceKind;

// A Letter page at 600 dpi.
RecordingSurface letter() {
  // 8.5 by 11 inches at 600 dots per inch are 5100 by 6600 device units.
  return RecordingSurface(SurfaceKind::kPrinter, 2, 5100, 6600, 600, 600);
}

// The default type 1 is one that has a name, so the header does not show "Invalid"; the path is
// what the damaged body test looks for in the message.
ReportToPrint report_of(const std::string& body, int type = 1) {
  ReportToPrint r;
  r.path = "TEST.OUT";
  r.entry.name = "Ada Lovelace";
  r.entry.comments = "first draft";
  r.entry.chart_type = static_cast<std::int16_t>(type);
  r.body.assign(body.begin(), body.end());
  return r;
}

std::vector<PrintBlock> blocks_of(const std::string& body, int columns = 62) {
  std::vector<PrintBlock> blocks;
  std::string problem;
  // A decoding problem fails the calling test but does not stop it, and whatever blocks were read
  // are still returned.
  EXPECT_TRUE(decode_print_blocks(report_of(body), columns, true, blocks, &problem)) << problem;
  return blocks;
}

// A target that draws every page on one recording surface. The drawing operations are moved into
// `pages` whenever the next page starts, and finish() moves out the last page, for which no
// next_page() call comes. Call finish() once, after printing, since it gives the collected pages
// away.
class RecordingTarget : public PageTarget {
 public:
  RecordingTarget() : page_(letter()) {}
  graphics::Surface& surface() override { return page_; }
  bool next_page() override {
    pages.push_back(std::move(page_.ops));
    page_.ops.clear();
    return true;
  }
  void printing_page(int number) override { numbers.push_back(number); }
  // 0 means never cancel. The page number is recorded before the job asks about cancelling, so a
  // value of 2 stops the run once its second page is done.
  bool cancelled() const override { return cancel_after > 0 && numbers.size() >= cancel_after; }
  std::vector<std::vector<graphics::DrawOp>> finish() {
    pages.push_back(std::move(page_.ops));
    return std::move(pages);
  }
  std::vector<int> numbers;
  std::size_t cancel_after = 0;

 private:
  RecordingSurface page_;
  std::vector<std::vector<graphics::DrawOp>> pages;
};

// Every word carries its paragraph and its position, as in "word3x17", so a test can tell from the
// first word on a page whether a paragraph was cut.
std::string paragraphs(int count, int words = 40) {
  std::string body;
  for (int p = 0; p < count; ++p) {
    body += "[Heading " + std::to_string(p) + "]\n";
    for (int w = 0; w < words; ++w)
      body += "word" + std::to_string(p) + "x" + std::to_string(w) + " ";
    body += "\n\n";
  }
  return body;
}

bool has_text(const std::vector<graphics::DrawOp>& ops, const std::string& text) {
  for (const auto& op : ops)
    if (op.kind == graphics::DrawOp::kText && op.text == text) return true;
  return false;
}

TEST(PrintBlocks, SoftLineEndsAloneGiveBlocksOfAtMostTenLines) {
  std::string body;
  // Byte 0x80 is the soft line end. The 25 lines hold no hard end, so only the limit of ten lines
  // divides them, into 10, 10 and 5.
  for (int i = 0; i < 25; ++i) body += "line number " + std::to_string(i) + "\x80";
  const auto blocks = blocks_of(body);
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[0].lines, 10);
  EXPECT_EQ(blocks[1].lines, 10);
  EXPECT_EQ(blocks[2].lines, 5);
}

TEST(PrintBlocks, AHardLineEndAfterMoreThanTwoCharactersEndsTheBlock) {
  struct Case {
    const char* body;
    std::size_t blocks;
  };
  // The characters are counted per line: three lines of two characters stay in one block although
  // they add up to six. Empty lines join the text that follows, and soft ends do not close a
  // block. In such literals a hex digit straight after \x80 would be read as part of the escape.
  for (const Case& c : {Case{"abc\ndef\n", 2}, Case{"ab\ncd\nef\n", 1}, Case{"\n\n\nabc\n", 1},
                        Case{"one\x80two\x80three\n", 1}, Case{"[Head]\nbody text\n", 2}}) {
    EXPECT_EQ(blocks_of(c.body).size(), c.blocks) << c.body;
  }
}

TEST(PrintBlocks, ABlockStartsInTheStyleStateWhereItBegins) {
  // The first block begins before the opening brace is read and so has state 0; the second begins
  // while bold is still open and has state 2.
  const auto blocks = blocks_of("{bold paragraph\nstill bold} plain\n");
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].style, 0);
  EXPECT_EQ(blocks[1].style, 2);
}

TEST(PrintBlocks, ADamagedBodyIsRefused) {
  std::vector<PrintBlock> blocks;
  std::string problem;
  // The command opened by ^ is never closed, which makes the body damaged.
  EXPECT_FALSE(decode_print_blocks(report_of("text ^@3,4"), 62, true, blocks, &problem));
  EXPECT_NE(problem.find("TEST.OUT"), std::string::npos) << problem;
}

TEST(ReportPages, WithoutHeaderOnPageOnePageOneStartsAtTheTopMarginAndPageTwoCarriesIt) {
  RecordingSurface s = letter();
  const PageSetup setup = make_page_setup(s, make_default_styles(600, false), MARGINS{});
  // The default margin of 75 hundredths of an inch is 450 units at 600 dpi; two of them leave 4200
  // of the 5100 units across.
  EXPECT_EQ(setup.top, 450);
  EXPECT_EQ(setup.left, 450);
  EXPECT_EQ(setup.printable_width, 5100 - 900);
  PRINT_OPTIONS options;
  const auto pages = lay_out_pages(blocks_of(paragraphs(12), setup.columns), setup, options);
  ASSERT_GE(pages.size(), 2u);
  EXPECT_FALSE(pages[0].header);
  EXPECT_EQ(pages[0].lines.front().y, setup.top);
  EXPECT_TRUE(pages[1].header);
  // On a page with a header the text starts four regular line heights below the top margin; that
  // room is set aside at layout time.
  EXPECT_EQ(pages[1].lines.front().y, setup.top + 4 * setup.line_height);

  RecordingTarget target;
  PrintProgress progress;
  // An empty body will do here: printing draws from the finished pages and takes only the entry
  // from the report.
  const ReportToPrint r = report_of("");
  print_report_pages(r, pages, setup, options, target, progress);
  const auto drawn = target.finish();
  ASSERT_EQ(drawn.size(), pages.size());
  EXPECT_FALSE(has_text(drawn[0], "Page: 1"));
  EXPECT_TRUE(has_text(drawn[1], "Page: 2"));
  EXPECT_TRUE(has_text(drawn[1], "Name: Ada Lovelace"));
  EXPECT_TRUE(has_text(drawn[1], "Comments: first draft"));

  options.header_on_page1 = true;
  // The pages are laid out again because the header choice is stored in each page and moves its
  // lines; changing the options alone would not alter finished pages.
  const auto with_header = lay_out_pages(blocks_of(paragraphs(12), setup.columns), setup, options);
  EXPECT_TRUE(with_header[0].header);
  EXPECT_EQ(with_header[0].lines.front().y, setup.top + 4 * setup.line_height);
}

TEST(ReportPages, NoLineRunsPastTheMarginsAndBlocksStayTogether) {
  RecordingSurface s = letter();
  const PageSetup setup = make_page_setup(s, make_default_styles(600, false), MARGINS{});
  // Seventy words to a paragraph make blocks of several lines, so that page ends would fall inside
  // them if blocks were not kept together.
  const auto blocks = blocks_of(paragraphs(30, 70), setup.columns);
  const auto pages = lay_out_pages(blocks, setup, PRINT_OPTIONS{});
  const int right = setup.left + setup.printable_width;
  const int bottom = setup.top + setup.printable_height;
  for (const auto& page : pages)
    for (const auto& line : page.lines) {
      EXPECT_LE(line.y + line.height, bottom) << "page " << page.number;
      for (const auto& run : line.runs) {
        const int width = static_cast<int>(run.text.size()) * setup.widths[0]['a'];
        EXPECT_GE(run.x, setup.left);
        EXPECT_LE(run.x + width, right) << run.text;
      }
    }
  // Each paragraph's word block never starts on one page and ends on the next.
  for (std::size_t p = 1; p + 1 < pages.size(); ++p) {
    // A page may open with a heading or with the first word of a paragraph. The space in "x0 "
    // matters: it keeps words such as "x10" from passing as the first.
    const auto& first = pages[p].lines.front().runs.front().text;
    EXPECT_TRUE(first.rfind("Heading", 0) == 0 || first.rfind("word", 0) == 0) << first;
    if (first.rfind("word", 0) == 0)
      EXPECT_NE(first.find("x0 "), std::string::npos) << "a block was split: " << first;
  }
}

TEST(ReportPages, HeadsAreCentredOnlyWhenAsked) {
  RecordingSurface s = letter();
  const PageSetup setup = make_page_setup(s, make_default_styles(600, false), MARGINS{});
  PRINT_OPTIONS options;
  const auto blocks = blocks_of("[Centred Heading]\nbody\n", setup.columns);
  const auto centred = lay_out_pages(blocks, setup, options);
  ASSERT_EQ(centred[0].lines.size(), 2u);
  const auto& head = centred[0].lines[0].runs.front();
  // The width is taken from the headline font, since that is the style the heading is drawn in;
  // the regular widths would give a wrong centre.
  const int width = static_cast<int>(head.text.size()) * setup.widths[kHeadlineStyle]['a'];
  // The tolerance of 2 units leaves room for integer rounding when the spare width is halved.
  EXPECT_NEAR(head.x - setup.left, (setup.printable_width - width) / 2, 2);
  EXPECT_EQ(centred[0].lines[1].runs.front().x, setup.left) << "body text stays at the margin";
  // Centring is decided during layout, so the same blocks are laid out a second time with the
  // option off.
  options.centre_heads = false;
  EXPECT_EQ(lay_out_pages(blocks, setup, options)[0].lines[0].runs.front().x, setup.left);
}

TEST(ReportPages, TheHeaderNamesTheChartType) {
  struct Case {
    int type;
    const char* text;
  };
  for (const Case& c : {Case{-1, "Type: Help"}, Case{-2, "Type: Comment"}, Case{0, "Type: Invalid"},
                        Case{-7, "Type: Invalid"}}) {
    files::FILE_LIST_ENTRY e;
    e.chart_type = static_cast<std::int16_t>(c.type);
    const PageHeaderTexts h = page_header_texts(e, 3);
    // The padding is trimmed before the comparison; the next check then covers the full width, 6
    // characters for "Type: " and 15 for the padded name.
    EXPECT_EQ(h.type.substr(0, h.type.find_last_not_of(' ') + 1), c.text) << c.type;
    EXPECT_EQ(h.type.size(), 6u + 15u) << "Type: %-15s";
    EXPECT_EQ(h.page, "Page: 3");
  }
  EXPECT_EQ(header_type_name(1).empty(), false);
  EXPECT_NE(header_type_name(1), "Invalid");
}

TEST(ReportPages, PagesOutsideTheRangeAreLaidOutButNotPrintedAndCancelStopsAfterThePage) {
  RecordingSurface s = letter();
  const PageSetup setup = make_page_setup(s, make_default_styles(600, false), MARGINS{});
  const auto pages = lay_out_pages(blocks_of(paragraphs(40), setup.columns), setup, {});
  // Four pages guarantee at least one on either side of the range 2 to 3.
  ASSERT_GE(pages.size(), 4u);
  PRINT_OPTIONS options;
  options.range = 1;
  options.from = 2;
  options.to = 3;
  RecordingTarget target;
  PrintProgress progress;
  print_report_pages(report_of(""), pages, setup, options, target, progress);
  // The numbers are those given at layout, so the first sheet printed is page 2, not a renumbered
  // page 1.
  EXPECT_EQ(target.numbers, (std::vector<int>{2, 3}));
  const auto drawn = target.finish();
  // The skipped pages leave no blank sheets: next_page() ran once, between pages 2 and 3.
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_TRUE(has_text(drawn[0], "Page: 2"));
  EXPECT_TRUE(has_text(drawn[1], "Page: 3"));

  RecordingTarget cancelling;
  cancelling.cancel_after = 2;
  PrintProgress cancelled;
  // The earlier `progress` is not reused, since its count of 2 would call next_page() before the
  // first page and record an empty one.
  print_report_pages(report_of(""), pages, setup, PRINT_OPTIONS{}, cancelling, cancelled);
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_EQ(cancelling.numbers, (std::vector<int>{1, 2}));
}

TEST(ReportPages, MarginsThatLeaveNoPageStillPrint) {
  RecordingSurface s = letter();
  const PageSetup setup =
      make_page_setup(s, make_default_styles(600, false), MARGINS{500, 600, 500, 600});
  // 600 units are one inch at this resolution, the least that make_page_setup leaves in either
  // direction.
  EXPECT_GE(setup.printable_width, 600);
  EXPECT_GE(setup.printable_height, 600);
  EXPECT_GE(setup.left + setup.printable_width, 0);
  EXPECT_FALSE(lay_out_pages(blocks_of(paragraphs(2), setup.columns), setup, {}).empty());
}

}  // namespace
}  // namespace velmo::print
