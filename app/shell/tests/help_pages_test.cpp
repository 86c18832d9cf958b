// The help pages' library: page heads, contexts, the contents tree, search, problems named by
// file, and the terminal text of a page; and `velmo help` over the shipped pages.
#include "app/shell/help_pages.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include "app/files/helper_catalogue.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::shell {
namespace {

// A failed ASSERT leaves only this helper: the test is marked as failed, but SetUp goes on to
// write the remaining files.
void write(const std::string& dir, const std::string& name, const std::string& text) {
  ASSERT_TRUE(platform::write_file_atomic(platform::join_path(dir, name), text));
}

// The texts go in unescaped, so a caller writes entities itself, as in "Alpha &amp; co".
std::string page(const std::string& title, const std::string& contexts, const std::string& body,
                 const std::string& keywords = {}) {
  return "<html><head><title>" + title + "</title><meta name=\"velmo-contexts\" content=\"" +
         contexts + "\"><meta name=\"keywords\" content=\"" + keywords + "\"></head><body>" + body +
         "</body></html>";
}

class HelpPages : public ::testing::Test {
 protected:
  // The contents page links to beta once outside the list and once nested inside it, and to
  // gone.html, which is not written. broken.html has no head, and notes.txt is not a page at all.
  void SetUp() override {
    dir_ = testing::fresh_directory("help");
    write(dir_, "contents.html",
          page("Contents", "",
               "<p>Start <a href=\"beta.html\">here</a>.</p><ul><li><a "
               "href=\"alpha.html\">Alpha</a><ul><li><a "
               "href=\"beta.html#keys\">Beta keys</a></li></ul></li>"
               "<li><a href=\"gone.html\">Gone</a></li></ul>"));
    write(dir_, "alpha.html",
          page("Alpha &amp; co", "1301 1302", "<p>The viewer scrolls.</p>",
               "scrolling, viewer keys"));
    write(dir_, "beta.html",
          page("Beta", "118", "<p>Printing prints the viewer twice: viewer.</p>"));
    write(dir_, "broken.html", "<html><body>No head at all</body></html>");
    write(dir_, "notes.txt", "not a page");
  }
  std::string dir_;
};

TEST_F(HelpPages, HeadsContextsAndProblems) {
  HelpLibrary lib;
  std::string error;
  ASSERT_TRUE(lib.load(dir_, &error)) << error;
  // The three pages are contents, alpha and beta. broken.html is counted as a problem, while
  // notes.txt is neither a page nor a problem.
  ASSERT_EQ(lib.pages().size(), 3u);
  ASSERT_EQ(lib.problems().size(), 1u);
  EXPECT_NE(lib.problems()[0].find("broken.html"), std::string::npos);
  // An ASSERT, because the next line dereferences the result.
  ASSERT_TRUE(lib.by_context(1302));
  EXPECT_EQ(lib.by_context(1302)->title, "Alpha & co");
  EXPECT_EQ(lib.by_context(118)->topic, "beta");
  EXPECT_FALSE(lib.by_context(999));
  // A topic is found by its file name or by its page title, in any letter case.
  EXPECT_EQ(lib.by_topic("BETA.html")->topic, "beta");
  EXPECT_EQ(lib.by_topic("alpha & co")->topic, "alpha");
  EXPECT_EQ(lib.by_context(1301)->keywords, (std::vector<std::string>{"scrolling", "viewer keys"}));
}

TEST_F(HelpPages, ContentsKeepNestingAndSkipMissingPages) {
  HelpLibrary lib;
  ASSERT_TRUE(lib.load(dir_, nullptr));
  // Three links stand in the list but two items come out: the one to the missing gone.html is
  // dropped, and the paragraph's link to beta does not count. The nested item has depth 1, takes
  // its title from the link text rather than from the page, and loses "#keys" from its topic.
  auto items = lib.contents();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].topic, "alpha");
  EXPECT_EQ(items[0].depth, 0);
  EXPECT_EQ(items[1].topic, "beta");
  EXPECT_EQ(items[1].title, "Beta keys");
  EXPECT_EQ(items[1].depth, 1);
}

TEST_F(HelpPages, SearchNeedsEveryWordAndRanksByMentions) {
  HelpLibrary lib;
  ASSERT_TRUE(lib.load(dir_, nullptr));
  // beta comes first because its body has the word twice and alpha's body once. Of the two, only
  // alpha also has "scrolls", so the search for both words gives a single hit.
  auto hits = lib.search("VIEWER");
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0]->topic, "beta");
  EXPECT_EQ(lib.search("viewer scrolls").size(), 1u);
  EXPECT_TRUE(lib.search("nowhere").empty());
}

TEST_F(HelpPages, MissingFolderAndPageAreNamed) {
  HelpLibrary lib;
  std::string error;
  EXPECT_FALSE(lib.load(platform::join_path(dir_, "nothing"), &error));
  EXPECT_NE(error.find(platform::join_path(dir_, "nothing")), std::string::npos);
  // The same library object has to be usable after a failed load.
  ASSERT_TRUE(lib.load(dir_, &error));
  const HelpPage* beta = lib.by_topic("beta");
  ASSERT_TRUE(beta);
  ::remove(lib.path_of(*beta).c_str());
  // The page was found while its file existed; reading it fails now because read_html goes back to
  // the file.
  EXPECT_FALSE(lib.read_html(*beta, &error));
  EXPECT_NE(error.find("beta.html"), std::string::npos);
}

TEST(HelpText, BlocksOfAPageInTheTerminal) {
  const std::string html =
      "<head><title>T</title><style>p{}</style></head><body><h1>Big title</h1>"
      "<p>One two\n three four five six.</p><ul><li>first item</li><li>second</li></ul>"
      "<table><tr><th>Key</th><th>Does</th></tr><tr><td>Home</td><td>goes to the top</td></tr>"
      "</table><p>5&deg; &lt; 6&#176; &amp; done<!-- hidden --></p><pre>a  b\nc</pre></body>";
  // At width 20, "One two three four" takes 18 columns and "five" would make it 23, so the line
  // breaks there. The table row breaks before "top" for the same reason and goes on indented by
  // four blanks. The style and the HTML comment vanish, while the pre block keeps its double blank
  // and its line break.
  const std::string text = html_to_text(html, 20, false);
  EXPECT_EQ(text,
            "Big title\n=========\n\nOne two three four\nfive six.\n\n- first item\n- second\n\n"
            "Key | Does\nHome | goes to the\n    top\n\n5\u00b0 < 6\u00b0 & done\n\na  b\nc\n");
  // With the last argument true the heading is wrapped in the terminal's bold escape sequences.
  EXPECT_NE(html_to_text(html, 80, true).find("\x1b[1mBig title\x1b[0m"), std::string::npos);
  EXPECT_EQ(help_word_count(html), 24u);
}

// The shipped pages read through `velmo help`.
struct CommandRun {
  int status;
  std::string out;
};

// Runs the program through the shell, so `args` must already be in a form the shell takes as
// meant. Error output is folded into `out`, which lets the tests look for the reason of a failure
// there. The status is what pclose gives, a wait status and not a plain exit code, so it is only
// compared with 0; it stays -1 when the pipe cannot be opened.
CommandRun velmo(const std::string& args) {
  const std::string command = std::string(VELMO_PROGRAM) + " " + args + " 2>&1";
  CommandRun r{-1, {}};
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
  r.status = ::pclose(pipe);
  return r;
}

TEST(VelmoHelp, PagesByContextTopicAndList) {
  CommandRun viewer = velmo("help --context 1301 --plain");
  ASSERT_EQ(viewer.status, 0) << viewer.out;
  // rfind with position 0 can match only at the very start, so this checks what the output opens
  // with.
  EXPECT_EQ(viewer.out.rfind("The text viewer\n===============\n", 0), 0u) << viewer.out;
  EXPECT_NE(viewer.out.find("Page Down"), std::string::npos);
  // A page without any "<" shows that no markup got through to the terminal text.
  EXPECT_EQ(viewer.out.find('<'), std::string::npos);

  CommandRun list = velmo("help --list");
  ASSERT_EQ(list.status, 0);
  EXPECT_NE(list.out.find("text-viewer"), std::string::npos);
  EXPECT_NE(list.out.find("1319"), std::string::npos);
  EXPECT_NE(list.out.find("getting-started"), std::string::npos);

  CommandRun contents = velmo("help --plain");
  ASSERT_EQ(contents.status, 0);
  EXPECT_NE(contents.out.find("Getting started"), std::string::npos);
  EXPECT_EQ(velmo("help getting-started --plain").status, 0);
}

// Each failure must give a status other than 0 and repeat what was asked for, so that the user can
// see which context, topic or folder was wrong.
TEST(VelmoHelp, UnknownPagesAndMissingFolderFailWithAReason) {
  CommandRun context = velmo("help --context 4242");
  EXPECT_NE(context.status, 0);
  EXPECT_NE(context.out.find("4242"), std::string::npos);
  CommandRun topic = velmo("help no-such-topic");
  EXPECT_NE(topic.status, 0);
  EXPECT_NE(topic.out.find("no-such-topic"), std::string::npos);
  const std::string empty = testing::fresh_directory("nohelp");
  CommandRun folder = velmo("help --folder " + empty);
  EXPECT_NE(folder.status, 0);
  EXPECT_NE(folder.out.find(empty), std::string::npos);
}

// Every helper file of the catalogue reads in `velmo view`, opening with its catalogue title.
TEST(VelmoHelp, EveryHelperFileShowsInTheViewer) {
  const std::string data = testing::build_data_directory();
  auto entries = files::read_helper_catalogue(data);
  ASSERT_TRUE(entries);
  for (const files::HelperEntry& e : *entries) {
    CommandRun view = velmo("view --plain --width 72 " + platform::join_path(data, e.file_name));
    // A file that cannot be viewed ends the whole test here, while the checks below are EXPECTs
    // and let the loop go on to the next file.
    ASSERT_EQ(view.status, 0) << e.file_name << ": " << view.out;
    // The lower bound catches a view that opens with the right title but shows little of the body.
    EXPECT_GT(view.out.size(), 5000u) << e.file_name;
    EXPECT_EQ(view.out.find("REPORT ERROR"), std::string::npos) << e.file_name;
    // A damaged body is reported naming the file; the file opens under its catalogue title.
    EXPECT_EQ(view.out.find(e.file_name + " ("), std::string::npos) << e.file_name;
    EXPECT_EQ(view.out.rfind(e.title + "\n", 0), 0u)
        << e.file_name << " opens with " << view.out.substr(0, 80);
  }
}

}  // namespace
}  // namespace velmo::shell
