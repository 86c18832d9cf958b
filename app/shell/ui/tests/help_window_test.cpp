// The help window on the offscreen platform: every help context the program can ask for opens a
// page written for it; links, back and forward, the index and the search; the frame's hooks; and
// missing pages named in the window.
#include "app/shell/ui/help_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>

#include <map>
#include <set>

#include "app/shell/help_contexts.h"
#include "app/shell/ui/command_table.h"
#include "app/shell/ui/main_frame.h"
#include "app/shell/ui/tests/qt_test_app.h"
#include "platform/directories.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::shell::ui {
namespace {

std::string shipped_pages() {
  return platform::join_path(velmo::testing::build_data_directory(), "help");
}

// Runs of white space count as one separator and empty parts are dropped, so "  a  b " counts as
// two words.
std::size_t shown_words(const QTextBrowser* b) {
  return static_cast<std::size_t>(
      b->toPlainText()
          .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)
          .size());
}

// Gathers the contexts of the command table and of the dialogs, opens each in one window and
// records which topic it led to. A topic met a second time fails, so a context listed twice fails
// as well.
TEST(HelpWindow, EveryContextOpensItsOwnPage) {
  test_app();
  HelpWindow w(shipped_pages());
  std::vector<int> contexts;
  for (const CommandSpec& c : command_specs()) contexts.push_back(c.help_context);
  for (int c : dialog_help_contexts()) contexts.push_back(c);
  std::map<QString, int> page_of;
  for (int context : contexts) {
    w.show_context(context);
    const QString topic = w.current_topic();
    // An empty topic means no page was opened; the browser's text is added to the failure because
    // the window explains the problem there.
    ASSERT_FALSE(topic.isEmpty()) << "no page for context " << context << ": "
                                  << w.browser()->toPlainText().toStdString();
    // The insert keeps the earlier entry, so it->second is the context that reached this topic
    // first.
    auto [it, fresh] = page_of.insert({topic, context});
    EXPECT_TRUE(fresh) << "contexts " << it->second << " and " << context << " share "
                       << topic.toStdString();
    // The floor of 60 words catches pages that exist but are only stubs.
    EXPECT_GE(shown_words(w.browser()), 60u) << topic.toStdString();
    // Falling back to the contents page would hide a missing page, so it does not count as an
    // answer.
    EXPECT_NE(topic, QStringLiteral("contents"));
  }
}

TEST(HelpWindow, EveryPageIsReachableFromTheContentsAndHasContent) {
  test_app();
  HelpWindow w(shipped_pages());
  std::set<std::string> listed;
  for (const ContentsItem& c : w.library().contents()) listed.insert(c.topic);
  // The streamed front() is evaluated only when the check fails, that is, when the list has at
  // least one entry.
  EXPECT_TRUE(w.library().problems().empty()) << w.library().problems().front();
  for (const HelpPage& p : w.library().pages()) {
    // The contents page need not list itself.
    if (p.topic == "contents") continue;
    EXPECT_TRUE(listed.count(p.topic)) << p.topic << " is not in the contents";
    EXPECT_FALSE(p.keywords.empty()) << p.topic << " gives the index no keyword";
  }
  EXPECT_GT(w.contents_tree()->topLevelItemCount(), 5);
}

TEST(HelpWindow, LinksBackAndForward) {
  test_app();
  HelpWindow w(shipped_pages());
  w.show_context(kHelpTextViewer);
  ASSERT_EQ(w.current_topic(), QStringLiteral("text-viewer"));
  // Emitting the signal stands in for a mouse click on a link, with the target given relative to
  // the page as in the HTML.
  Q_EMIT w.browser()->anchorClicked(QUrl(QStringLiteral("printing.html")));
  EXPECT_EQ(w.current_topic(), QStringLiteral("printing"));
  ASSERT_TRUE(w.browser()->isBackwardAvailable());
  // Back and forward go through the browser's own history, and current_topic() has to follow it
  // without a call to the window.
  w.browser()->backward();
  EXPECT_EQ(w.current_topic(), QStringLiteral("text-viewer"));
  w.browser()->forward();
  EXPECT_EQ(w.current_topic(), QStringLiteral("printing"));
  // Every link of every page leads to a page of the folder.
  for (const HelpPage& p : w.library().pages()) {
    w.show_topic(QString::fromStdString(p.topic));
    const QString html = w.browser()->toHtml();
    // Captures the page name before ".html": "printing.html#margins" gives "printing", while a
    // link within the page such as "#top" does not match.
    QRegularExpression href(QStringLiteral("href=\"([^\"#]+)\\.html"));
    for (auto m = href.globalMatch(html); m.hasNext();) {
      const QString target = m.next().captured(1);
      EXPECT_TRUE(w.library().by_topic(target.toStdString()))
          << p.topic << " links to the missing page " << target.toStdString();
    }
  }
}

TEST(HelpWindow, IndexAndSearchFindPages) {
  test_app();
  HelpWindow w(shipped_pages());
  // Takes the first line edit found in the window as the index filter, so another one added to the
  // window could be picked up instead.
  auto* filter = w.findChild<QLineEdit*>();
  ASSERT_TRUE(filter);
  filter->setText(QStringLiteral("placidus"));
  int shown = 0;
  // Filtering hides rows and leaves them in the list, so count() alone would not show whether
  // anything matched.
  for (int i = 0; i < w.index_list()->count(); ++i)
    if (!w.index_list()->item(i)->isHidden()) ++shown;
  EXPECT_GT(shown, 0);
  w.search(QStringLiteral("Regiomontanus cusp"));
  // Must stop here on an empty list, because item(0) below would be null.
  ASSERT_GT(w.search_results()->count(), 0);
  Q_EMIT w.search_results()->itemClicked(w.search_results()->item(0));
  EXPECT_TRUE(w.browser()->toPlainText().contains(QStringLiteral("Regiomontanus")));
}

TEST(HelpWindow, MissingPagesAreNamed) {
  test_app();
  const std::string empty = velmo::testing::fresh_directory("nohelp");
  HelpWindow none(empty);
  none.show_context(kHelpTextViewer);
  // The topic stays empty when nothing could be opened, and the text must name the folder that was
  // searched.
  EXPECT_TRUE(none.current_topic().isEmpty());
  EXPECT_TRUE(none.browser()->toPlainText().contains(QString::fromStdString(empty)));

  const std::string dir = velmo::testing::fresh_directory("onepage");
  ASSERT_TRUE(platform::write_file_atomic(
      platform::join_path(dir, "a.html"),
      std::string("<title>A</title><meta name=\"velmo-contexts\" content=\"7\"><p>Text</p>")));
  // The window is built while the page exists and the file is removed afterwards. Context 7 is
  // then known but its page cannot be read, so the file is named; context 8 was never defined, so
  // its number is named.
  HelpWindow one(dir);
  ::remove(platform::join_path(dir, "a.html").c_str());
  one.show_context(7);
  EXPECT_TRUE(one.browser()->toPlainText().contains(QStringLiteral("a.html")));
  one.show_context(8);
  EXPECT_TRUE(one.browser()->toPlainText().contains(QStringLiteral("context 8")));
}

TEST(HelpWindow, FrameHelpHookAndHelpMenu) {
  test_app();
  // Set before the frame is built, so that it starts on the build's data and an empty User folder.
  platform::directories().main = velmo::testing::build_data_directory();
  platform::directories().help = velmo::testing::build_data_directory();
  platform::directories().user = velmo::testing::fresh_directory("frameuser");
  MainFrame frame;
  // Without the hook, show_help() would only give the not-available box and the search for the
  // window below would find nothing.
  ASSERT_TRUE(frame.help) << "the help window binds the frame's help hook";
  frame.show_help(kHelpPrintOptions);
  // The window is looked up once, after the first request has opened it; the commands below must
  // reuse it, or this pointer would still show the old topic.
  auto* w = frame.findChild<HelpWindow*>();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->library().by_context(kHelpPrintOptions)->topic, w->current_topic().toStdString());
  frame.commands().run(kCmdHelpContents);
  EXPECT_EQ(w->current_topic(), QStringLiteral("contents"));
  frame.commands().run(kCmdHelpOnHelp);
  EXPECT_EQ(w->current_topic(), QStringLiteral("using-help"));
  // The page before this was "using-help", so finding "contents" proves that the command itself
  // changed it.
  frame.commands().run(kCmdHelpSearch);
  EXPECT_EQ(w->current_topic(), QStringLiteral("contents"));
  // Astrology Help opens the helper files window in the frame.
  const auto before = frame.findChildren<QWidget*>().size();
  frame.commands().run(kCmdAstrologyHelp);
  // Counts descendants at every depth, so the test need not know the type of the window that
  // opens.
  EXPECT_GT(frame.findChildren<QWidget*>().size(), before);
}

}  // namespace
}  // namespace velmo::shell::ui
