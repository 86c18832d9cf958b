// The helper files window on the offscreen platform: a short catalogue, printing in list order
// under the titles, the buttons without their hooks, nothing selected, a missing catalogue.
#include "app/files/ui/helper_files_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>

#include <memory>

#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::files::ui {
namespace {

// Drives the helper files window through its buttons, using catalogues written to a fresh
// directory. The fixture fills HelperFileActions with recorders, so a click ends as a Call in
// calls_ or a number in help_ instead of real viewing or printing, and refusals are read from the
// recorded message boxes. app() must run before a widget is made, and a test that needs a
// catalogue writes it before open(), which reads it at once.
QApplication& app() {
  static int argc = 1;
  static char name[] = "helper_files_window_test";
  static char* argv[] = {name, nullptr};
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication a(argc, argv);
  return a;
}

// One callback as it was received. The entry's fields are copied because the pointer passed to the
// callback does not outlive the call.
struct Call {
  std::string what, path, name, comments;
  int type;
};

class HelperFilesWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app();
    dir_ = testing::fresh_directory("helpdir");
    testing::recorded_messages().clear();
    // Returns a recorder with the action's name built in, so one lambda serves all three
    // callbacks. A null entry would be stored as empty strings and type 0, which the expected type
    // -1 would expose.
    auto record = [this](const char* what) {
      return [this, what](const std::string& path, const FILE_LIST_ENTRY* e) {
        calls_.push_back(
            {what, path, e ? e->name : "", e ? e->comments : "", e ? e->chart_type : 0});
      };
    };
    actions_.view = record("view");
    actions_.print = record("print");
    actions_.convert = record("convert");
    actions_.can_view = actions_.can_print = actions_.can_convert = [] { return true; };
    actions_.help = [this](int context) { help_.push_back(context); };
  }
  // The text is a count line followed by a file name and a title on alternate lines.
  void catalogue(const std::string& text) {
    ASSERT_TRUE(platform::write_file_atomic(platform::join_path(dir_, kHelperCatalogueName), text));
  }
  // Finds a button by its object name, not its caption; an unknown name gives null.
  QPushButton* button(HelperFilesWindow& w, const char* name) {
    return w.findChild<QPushButton*>(QString::fromUtf8(name));
  }
  std::string last_message() {
    auto& m = testing::recorded_messages().messages;
    return m.empty() ? std::string() : m.back().text;
  }
  std::string dir_;
  HelperFileActions actions_;
  std::vector<Call> calls_;
  std::vector<int> help_;
};

TEST_F(HelperFilesWindowTest, ShortCatalogueShowsAnEmptyLastItem) {
  // The count says 3 but only two pairs follow, so the third entry comes out with an empty title
  // and no file name.
  catalogue("3\nA.OUT\nSigns\nB.OUT\nPlanets\n");
  std::unique_ptr<HelperFilesWindow> w(HelperFilesWindow::open(dir_, actions_));
  ASSERT_TRUE(w);
  ASSERT_EQ(w->list()->count(), 3);
  EXPECT_EQ(w->list()->item(0)->text(), QStringLiteral("Signs"));
  EXPECT_EQ(w->list()->item(1)->text(), QStringLiteral("Planets"));
  EXPECT_EQ(w->list()->item(2)->text(), QString());
  EXPECT_TRUE(w->list()->selectedItems().isEmpty());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("VELMO-Helper Files"));
  // The empty item views nothing and says why.
  w->list()->setCurrentRow(2);
  button(*w, "view")->click();
  EXPECT_TRUE(calls_.empty());
  EXPECT_NE(last_message().find("Item 3"), std::string::npos);
  button(*w, "help")->click();
  EXPECT_EQ(help_, std::vector<int>{1319});
}

TEST_F(HelperFilesWindowTest, LongTitleIsCutAndItsRestIsTheNextItem) {
  // 40 letters plus the 7 of " Houses" make 47 characters, a title that is still kept whole. The
  // second title has 50 and loses its END.
  const std::string t47 = std::string(40, 'a') + " Houses";
  catalogue("2\nA.OUT\n" + t47 + "\nB.OUT\n" + std::string(47, 'b') + "END\n");
  std::unique_ptr<HelperFilesWindow> w(HelperFilesWindow::open(dir_, actions_));
  ASSERT_TRUE(w);
  EXPECT_EQ(w->list()->item(0)->text().toStdString(), t47);
  EXPECT_EQ(w->list()->item(1)->text().toStdString(), std::string(47, 'b'));
}

TEST_F(HelperFilesWindowTest, SelectedFilesPrintAndConvertInListOrderUnderTheirTitles) {
  catalogue("4\nA.OUT\nFirst\nB.OUT\nSecond\nC.OUT\nThird\nD.OUT\nFourth\n");
  std::unique_ptr<HelperFilesWindow> w(HelperFilesWindow::open(dir_, actions_));
  ASSERT_TRUE(w);
  // Selected in the order 3, 0, 2; the calls must still come as rows 0, 2, 3.
  for (int row : {3, 0, 2}) w->list()->item(row)->setSelected(true);
  button(*w, "print")->click();
  ASSERT_EQ(calls_.size(), 3u);
  const char* names[] = {"First", "Third", "Fourth"};
  const char* files[] = {"A.OUT", "C.OUT", "D.OUT"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(calls_[i].what, "print");
    EXPECT_EQ(calls_[i].name, names[i]);
    EXPECT_EQ(calls_[i].path, platform::join_path(dir_, files[i]));
    EXPECT_EQ(calls_[i].comments, "VELMO-Helper File");
    EXPECT_EQ(calls_[i].type, -1);
  }
  calls_.clear();
  button(*w, "convert")->click();
  ASSERT_EQ(calls_.size(), 3u);
  EXPECT_EQ(calls_[0].what, "convert");
  EXPECT_EQ(calls_[2].path, platform::join_path(dir_, "D.OUT"));
  calls_.clear();
  // The signal is emitted by hand, without a mouse press to move the current row, so the row is
  // set first; view_current() reads that and not the item.
  w->list()->setCurrentRow(1);
  Q_EMIT w->list()->itemDoubleClicked(w->list()->item(1));
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].what, "view");
  EXPECT_EQ(calls_[0].name, "Second");
}

TEST_F(HelperFilesWindowTest, NothingSelectedAndActionsNotThereYet) {
  catalogue("1\nA.OUT\nFirst\n");
  std::unique_ptr<HelperFilesWindow> w(HelperFilesWindow::open(dir_, actions_));
  ASSERT_TRUE(w);
  // The callbacks are available here, so each click gets past that check and stops at the empty
  // selection.
  for (const char* b : {"print", "convert"}) {
    testing::recorded_messages().clear();
    button(*w, b)->click();
    EXPECT_EQ(last_message(), "No Files Selected!") << b;
  }
  // Default-made actions have empty hooks. The row below is made both selected and current, so
  // only the absent hooks can stop the three buttons.
  HelperFileActions none;
  std::unique_ptr<HelperFilesWindow> bare(HelperFilesWindow::open(dir_, none));
  ASSERT_TRUE(bare);
  bare->list()->item(0)->setSelected(true);
  bare->list()->setCurrentRow(0);
  const struct {
    const char* button;
    const char* words;
  } cases[] = {{"view", "text viewer"}, {"print", "Printing"}, {"convert", "Converting"}};
  for (const auto& c : cases) {
    testing::recorded_messages().clear();
    button(*bare, c.button)->click();
    EXPECT_NE(last_message().find(c.words), std::string::npos) << c.button;
    EXPECT_NE(last_message().find("not available yet"), std::string::npos) << c.button;
  }
  EXPECT_TRUE(calls_.empty());
}

TEST_F(HelperFilesWindowTest, MissingEmptyOrDamagedCatalogueOpensNoWindow) {
  // Nothing has been written yet, so this is the case of a missing catalogue.
  EXPECT_FALSE(HelperFilesWindow::open(dir_, actions_));
  EXPECT_NE(last_message().find(platform::join_path(dir_, kHelperCatalogueName)),
            std::string::npos);
  // "0" is a proper count with no entries and "lots" is no number; both must give no window and a
  // message naming the catalogue.
  for (const char* text : {"0\n", "lots\n"}) {
    catalogue(text);
    testing::recorded_messages().clear();
    EXPECT_FALSE(HelperFilesWindow::open(dir_, actions_)) << text;
    EXPECT_NE(last_message().find(kHelperCatalogueName), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace velmo::files::ui
