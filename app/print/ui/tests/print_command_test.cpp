// `velmo print` as a user runs it: the sample's complete natal report and its wheel printed into
// PDF files and read back with poppler's pdftotext and pdfinfo, page ranges, the page header,
// and bad input that must leave no file behind.
#include <gtest/gtest.h>

#include <algorithm>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/print/ui/print_run.h"
#include "platform/paths.h"
#include "platform/test_support/command_run.h"
#include "platform/test_support/test_environment.h"

// Read only by LeakSanitizer (the sanitizer build): fontconfig and D-Bus keep caches for the life
// of the process, which it would count as leaks.
extern "C" const char* __lsan_default_suppressions() {
  // Each entry stands on its own line and covers leaks with that library in their stack, so a leak
  // without either library in its stack still fails the sanitizer run.
  return "leak:libdbus-1.so\nleak:libfontconfig.so\n";
}

namespace velmo::print {
namespace {

namespace fs = std::filesystem;

using testing::CommandRun;

// pdftotext puts the typographic ligatures the fonts draw back as single characters.
std::string without_ligatures(std::string s) {
  const std::pair<const char*, const char*> kLigatures[] = {{"\xEF\xAC\x80", "ff"},
                                                            {"\xEF\xAC\x81", "fi"},
                                                            {"\xEF\xAC\x82", "fl"},
                                                            {"\xEF\xAC\x83", "ffi"},
                                                            {"\xEF\xAC\x84", "ffl"}};
  // The search resumes at the offset just replaced. That ends because no plain text contains a
  // ligature, and it also finds a second ligature that directly follows the first.
  for (const auto& [lig, plain] : kLigatures)
    for (auto at = s.find(lig); at != std::string::npos; at = s.find(lig, at))
      s.replace(at, std::string(lig).size(), plain);
  return s;
}

// Splitting at any white space makes line breaks, column padding and the form feeds pdftotext puts
// between pages irrelevant, so two texts laid out differently can be compared word by word.
std::vector<std::string> words_of(const std::string& text) {
  std::istringstream in(without_ligatures(text));
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Gives each test a fresh directory, its own settings and a newly compiled sample, so that the
// tests can run in any order. The programs run as child processes, and the helpers only build
// their command lines and read what they print.
class PrintCommand : public ::testing::Test {
 protected:
  // The order matters: the settings that name the user directory and the CUPS_SERVER variable must
  // be in place before the compile, which is expected to leave NATAL0.OUT and NATAL0.GRA in that
  // directory. A failed assertion or a skip here also keeps the test body from running.
  void SetUp() override {
    if (testing::run_capturing("command -v pdftotext", testing::temp_home()).status != 0)
      GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    dir_ = testing::fresh_directory("print");
    // The user directory lies below dir_, so the files kept there are not seen by leftovers(),
    // which looks at dir_ alone.
    user_ = platform::join_path(dir_, "user");
    fs::create_directories(user_);
    auto defaults = platform::read_file(
        platform::join_path(testing::build_data_directory(), "VELMOW.INI"), 1u << 20);
    ASSERT_TRUE(defaults);
    std::string ini(defaults->begin(), defaults->end());
    // The leading line break keeps the section heading on a line of its own even if the defaults
    // end without one.
    ini += "\n[Directories]\nUser=" + user_ + "\n";
    ASSERT_TRUE(platform::write_file_atomic(platform::settings_file_path(), ini));
    // No system printer may answer for a test.
    ::setenv("CUPS_SERVER", platform::join_path(dir_, "no-cups.sock").c_str(), 1);
    ASSERT_EQ(velmo("compile complete --sample").status, 0);
    report_ = platform::join_path(user_, "NATAL0.OUT");
    wheel_ = platform::join_path(user_, "NATAL0.GRA");
  }

  // The arguments are joined to the program name as one unquoted command line, so the paths in
  // them must hold no blanks.
  CommandRun velmo(const std::string& args) {
    return testing::run_capturing(std::string(VELMO_PROGRAM) + " " + args, dir_);
  }
  CommandRun tool(const std::string& args) { return testing::run_capturing(args, dir_); }
  // Returns -1 when pdfinfo prints no page count, for instance because the file is missing, so
  // that the caller's comparison fails with a number to show instead of std::stoi throwing.
  int page_count(const std::string& pdf) {
    const CommandRun r = tool("pdfinfo " + pdf);
    std::smatch m;
    if (!std::regex_search(r.out, m, std::regex("Pages:\\s+(\\d+)"))) return -1;
    return std::stoi(m[1]);
  }
  // `page` counts the sheets of the PDF from 1, not the numbers printed in the headers: sheet 1 of
  // a file printed from page 2 carries "Page: 2". The closing "-" sends the text to standard
  // output.
  std::string page_text(const std::string& pdf, int page) {
    return tool("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) +
                " " + pdf + " -")
        .out;
  }
  std::string pdf(const std::string& name) { return platform::join_path(dir_, name); }
  // Counts unfinished ".part" files as well as PDFs, so a failed run that leaves its partial
  // output behind is noticed. The directory order is unspecified, so compare the result only with
  // an empty list or a single name.
  std::vector<std::string> leftovers() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().extension() == ".pdf" || e.path().extension() == ".part")
        names.push_back(e.path().filename().string());
    return names;
  }

  std::string dir_, user_, report_, wheel_;
};

TEST_F(PrintCommand, TheCompleteNatalReportPrintsEveryWordInOrderInsideTheMargins) {
  const std::string out = pdf("natal.pdf");
  const CommandRun r = velmo("print " + report_ + " --pdf " + out);
  ASSERT_EQ(r.status, 0) << r.err;
  const int pages = page_count(out);
  // Stops here if the report is short, because the checks below need a page 2 and a last page
  // different from it.
  ASSERT_GE(pages, 5) << "the complete report runs over many pages";

  // Page 1 carries no header; page 2 does, with the entry's name.
  EXPECT_EQ(page_text(out, 1).find("Page: 1"), std::string::npos);
  const std::string second = page_text(out, 2);
  // "Page: 2" is 7 characters long, so the head ends just after the page number. If the text is
  // absent, npos + 7 wraps round to 6 and the head is a six-character scrap; the next check then
  // reports the missing header.
  const std::string head = second.substr(0, second.find("Page: 2") + 7);
  EXPECT_NE(second.find("Page: 2"), std::string::npos) << second.substr(0, 400);
  EXPECT_NE(head.find("Name: Marian Holloway"), std::string::npos) << head;
  EXPECT_NE(head.find("Type: Natal"), std::string::npos) << head;
  EXPECT_NE(page_text(out, pages).find("Page: " + std::to_string(pages)), std::string::npos);

  // Every word of the report, as `velmo view` gives it, appears in the PDF in the same order;
  // only the page headers come between.
  const CommandRun view = velmo("view " + report_ + " --plain --width 200");
  ASSERT_EQ(view.status, 0) << view.err;
  const auto expected = words_of(view.out);
  const auto printed = words_of(tool("pdftotext -layout " + out + " -").out);
  ASSERT_GT(expected.size(), 1000u);
  // One pass matches the report as a subsequence of the PDF: `at` is the next report word awaited,
  // and a printed word that differs from it goes to `extra`. A header word that happens to equal
  // the awaited word is taken early, and the report's own copy then lands in `extra`, where it
  // still passes as a header word.
  std::size_t at = 0;
  std::vector<std::string> extra;
  for (const auto& w : printed) {
    if (at < expected.size() && w == expected[at])
      ++at;
    else
      extra.push_back(w);
  }
  EXPECT_EQ(at, expected.size()) << "missing from the PDF from word " << at << ": "
                                 << (at < expected.size() ? expected[at] : "");
  // All else is the page headers: the words of page 2's two header lines (name, type, comments
  // and their labels), and the page numbers.
  std::istringstream page2(page_text(out, 2));
  std::string header_text, line;
  for (int l = 0; l < 2 && std::getline(page2, line); ++l) header_text += line + "\n";
  const auto header_words = words_of(header_text);
  ASSERT_FALSE(header_words.empty());
  // Words of digits pass without a look at the header, since page 2's header holds only its own
  // number while the others bring 3, 4 and so on.
  for (const auto& w : extra)
    EXPECT_TRUE(std::all_of(w.begin(), w.end(), ::isdigit) ||
                std::find(header_words.begin(), header_words.end(), w) != header_words.end())
        << "\"" << w << "\" is neither in the report nor in a page header";
  // Allows one header for each page. As page 1 has none, the bound has one header to spare, but
  // report words printed over and over would exceed it.
  EXPECT_LE(extra.size(), header_words.size() * static_cast<std::size_t>(pages));

  // No word box passes the 0.75 inch margins of a Letter page (612 by 792 points).
  const std::string boxes = tool("pdftotext -bbox " + out + " -").out;
  // The groups are the left, top, right and bottom edges and the word itself, which is used only
  // to name the culprit in a failure.
  const std::regex word(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
      "yMax=\"([0-9.]+)\">([^<]*)</word>");
  // The count guards the loop: output that the pattern doesn't match would otherwise pass with no
  // box checked.
  int seen = 0;
  for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word);
       it != std::sregex_iterator(); ++it, ++seen) {
    const double x0 = std::stod((*it)[1]), y0 = std::stod((*it)[2]);
    const double x1 = std::stod((*it)[3]), y1 = std::stod((*it)[4]);
    // At 72 points to the inch the margin is 54 points, and y grows downwards from the top of the
    // page. With the tolerance, words must lie between 53 and 559 across and between 53 and 740
    // down; the bottom edge gets 2 points instead of 1.
    EXPECT_GE(x0, 54 - 1) << (*it)[5];
    EXPECT_LE(x1, 612 - 54 + 1) << (*it)[5];
    EXPECT_GE(y0, 54 - 1) << (*it)[5];
    EXPECT_LE(y1, 792 - 54 + 2) << (*it)[5];
  }
  EXPECT_GT(seen, 1000);
}

TEST_F(PrintCommand, APageRangePrintsJustThosePagesAndHeaderOnPageOneAddsIt) {
  const std::string all = pdf("all.pdf");
  ASSERT_EQ(velmo("print " + report_ + " --pdf " + all).status, 0);
  const std::string range = pdf("range.pdf");
  const CommandRun r = velmo("print " + report_ + " --pdf " + range + " --from 2 --to 3");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(page_count(range), 2);
  // The whole text must agree, header included, so a partial print keeps the page numbers and the
  // page breaks of the full one.
  EXPECT_EQ(page_text(range, 1), page_text(all, 2));
  EXPECT_EQ(page_text(range, 2), page_text(all, 3));

  const std::string tail = pdf("tail.pdf");
  ASSERT_EQ(velmo("print " + report_ + " --pdf " + tail + " --from 3 --to 0").status, 0);
  // Starting at page 3 drops pages 1 and 2, hence the count less 2.
  EXPECT_EQ(page_count(tail), page_count(all) - 2) << "to page 0 runs through the last page";

  const std::string headed = pdf("headed.pdf");
  ASSERT_EQ(velmo("print " + report_ + " --pdf " + headed + " --header-on-first-page").status, 0);
  EXPECT_NE(page_text(headed, 1).find("Page: 1"), std::string::npos);
  EXPECT_NE(page_text(headed, 1).find("Name: Marian Holloway"), std::string::npos);
}

TEST_F(PrintCommand, TheWheelPrintsOnOnePageAndFollowsTheReportInOneRun) {
  const std::string out = pdf("wheel.pdf");
  const CommandRun r = velmo("print " + wheel_ + " --pdf " + out);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(page_count(out), 1);
  const std::string text = page_text(out, 1);
  EXPECT_NE(text.find("NATAL HOROSCOPE:"), std::string::npos) << text;
  EXPECT_NE(text.find("Name: Marian Holloway"), std::string::npos) << text;

  const std::string both = pdf("both.pdf");
  ASSERT_EQ(velmo("print " + report_ + " " + wheel_ + " --pdf " + both).status, 0);
  // The report is printed alone to learn its page count; the combined file must have exactly one
  // page more, with the wheel on the last one because the files print in the order given.
  const std::string report_only = pdf("report.pdf");
  ASSERT_EQ(velmo("print " + report_ + " --pdf " + report_only).status, 0);
  const int n = page_count(both);
  EXPECT_EQ(n, page_count(report_only) + 1);
  EXPECT_NE(page_text(both, n).find("NATAL HOROSCOPE:"), std::string::npos);
}

TEST_F(PrintCommand, BadInputSaysWhyExitsNonZeroAndLeavesNoFile) {
  const auto bytes = platform::read_file(report_, 1u << 22);
  ASSERT_TRUE(bytes);
  const std::string cut = platform::join_path(user_, "CUT.OUT");
  // The first 60 bytes of a good report make a file that starts properly and then breaks off.
  ASSERT_TRUE(platform::write_file_atomic(cut, std::string(bytes->begin(), bytes->begin() + 60)));
  // A body that ends inside a command.
  const std::string broken = platform::join_path(user_, "BROKEN.OUT");
  ASSERT_TRUE(platform::write_file_atomic(broken, std::string(bytes->begin(), bytes->end()) + "^"));
  const auto wheel = platform::read_file(wheel_, 1u << 22);
  const std::string bad_wheel = platform::join_path(user_, "BAD.GRA");
  ASSERT_TRUE(
      platform::write_file_atomic(bad_wheel, std::string(wheel->begin(), wheel->begin() + 200)));
  // This file already stands at the target path of one failing case, to show that a failed run
  // doesn't replace or empty what was there.
  const std::string existing = pdf("kept.pdf");
  ASSERT_TRUE(platform::write_file_atomic(existing, "an older file"));

  struct Case {
    std::string args;
    const char* message;
  };
  // The fourth case puts a sound report before the damaged wheel: one bad file must spoil the
  // whole run, even when an earlier file could be printed. The cases without --pdf go to a
  // printer, and none answers here.
  const std::vector<Case> cases = {
      {cut + " --pdf " + pdf("a.pdf"), "damaged report file"},
      {broken + " --pdf " + pdf("b.pdf"), "damaged report file"},
      {bad_wheel + " --pdf " + pdf("c.pdf"), "damaged graphic chart file"},
      {report_ + " " + bad_wheel + " --pdf " + pdf("d.pdf"), "damaged graphic chart file"},
      {platform::join_path(user_, "NONE.OUT") + " --pdf " + pdf("e.pdf"), "NONE.OUT"},
      {report_ + " --pdf " + pdf("f.pdf") + " --from 900 --to 901", "no page of the report"},
      {report_ + " --pdf " + existing + " --from 900 --to 901", "no page of the report"},
      {report_ + " --pdf " + platform::join_path(dir_, "no/such/dir.pdf"), "cannot write"},
      {report_, "No Printer Was Selected!"},
      {report_ + " --printer Nowhere", "unknown printer \"Nowhere\""},
      {"", "at least one file"},
  };
  for (const Case& c : cases) {
    const CommandRun r = velmo("print " + c.args);
    EXPECT_NE(r.status, 0) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
  }
  // Checked once after all the cases, so any of them that left a PDF or a partial file in dir_
  // shows up by name.
  EXPECT_EQ(leftovers(), std::vector<std::string>{"kept.pdf"});
  const auto kept = platform::read_file(existing, 100);
  EXPECT_EQ(std::string(kept->begin(), kept->end()), "an older file");
}

// Calls the printing functions in the test process itself, because the callbacks can't be reached
// from the command line.
TEST_F(PrintCommand, CancelStopsAfterThePageAndLeavesNoFileAndTheConversionEntryPointPrints) {
  ui::PrintRequest request;
  request.files = {report_};
  request.pdf_path = pdf("cancelled.pdf");
  std::vector<int> pages;
  request.printing_page = [&](const std::string&, int page) { pages.push_back(page); };
  // Becomes true once page 2 has been announced. The list {1, 2} below then proves that the job
  // asks again before page 3.
  request.cancelled = [&] { return pages.size() >= 2; };
  const ui::PrintOutcome outcome = ui::print_files(request);
  EXPECT_FALSE(outcome.ok);
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_EQ(pages, (std::vector<int>{1, 2}));
  // Must come before the conversion below, which leaves a PDF in the same directory.
  EXPECT_TRUE(leftovers().empty());

  std::string error;
  PRINT_OPTIONS options;
  options.header_on_page1 = true;
  ASSERT_TRUE(ui::print_reports_to_pdf({report_}, pdf("converted.pdf"), options, &error)) << error;
  EXPECT_NE(page_text(pdf("converted.pdf"), 1).find("Page: 1"), std::string::npos);
  // The path has to appear in the error text, so that a user who converts several files learns
  // which one failed.
  EXPECT_FALSE(ui::print_reports_to_pdf({report_ + ".missing"}, pdf("none.pdf"), options, &error));
  EXPECT_NE(error.find(".missing"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(pdf("none.pdf")));
}

}  // namespace
}  // namespace velmo::print
