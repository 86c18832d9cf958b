// The frame on the offscreen platform: reopen items of closed list windows, the File commands
// with and without a list window, item 620, the command line and the keys of the command table.
#include "app/shell/ui/main_frame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <set>

#include "app/files/chart_file_list.h"
#include "app/files/ui/file_list_model.h"
#include "app/files/ui/file_list_window.h"
#include "platform/directories.h"
#include "app/shell/startup.h"
#include "app/shell/ui/tests/qt_test_app.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::shell::ui {
namespace {

using files::ui::FileListWindow;

// One call of a recorded file action. Of the list entry only its presence is kept, as `listed`, so
// no test holds a pointer to an entry after the callback has returned.
struct Call {
  std::string what;
  std::string path;
  bool listed;
};

// Each test gets a frame of its own over an empty folder. The file actions are prepared as
// recorders but stay unbound until bind_file_actions(), because some tests need a frame without
// them.
class MainFrameTest : public ::testing::Test {
 protected:
  // A test that loops over cases calls this again to start afresh, so everything left from the
  // previous round is cleared here.
  void SetUp() override {
    test_app();
    calls_.clear();
    velmo::testing::recorded_messages().clear();
    // The old frame goes first, so that no frame lives through the change of directories below.
    frame_.reset();
    dir_ = velmo::testing::fresh_directory("frame");
    platform::directories().user = dir_;
    platform::directories().temp = dir_;
    platform::directories().main = velmo::testing::build_data_directory();
    frame_ = std::make_unique<MainFrame>();
    // The outer lambda fixes the name to record and the inner one has the signature the five
    // actions share. It keeps `what` as a bare pointer, which holds because the names are string
    // literals.
    auto record = [this](const char* what) {
      return [this, what](const std::string& path, const files::FILE_LIST_ENTRY* e) {
        calls_.push_back({what, path, e != nullptr});
      };
    };
    // The recorders are matched to the members of FileActions by position. If that order changes,
    // the names in calls_ no longer tell which action ran.
    actions_on_ = {record("view text"), record("view graphic"), record("print text"),
                   record("print graphic"), record("convert text")};
  }

  // Assigns a copy, so actions_on_ can be bound again after a repeated SetUp().
  void bind_file_actions() { frame_->file_actions() = actions_on_; }

  // Each chart adds two entries, a report and a graphic: chart 0 gives NATAL0.OUT and NATAL0.GRA.
  // With zero charts only the list's directories are set.
  void add_charts(int charts) {
    auto& list = frame_->file_list().list();
    list.set_directories(dir_, dir_);
    for (int i = 0; i < charts; ++i) {
      std::vector<std::string> names;
      // A failed ASSERT in a helper returns from the helper alone; the test that called it goes
      // on.
      ASSERT_EQ(list.add_chart_files(1, true, "Person " + std::to_string(i), "", nullptr, &names),
                0);
      // The listed files get one byte of content, enough for them to exist. The temporary stream
      // closes at the end of the statement, so the file is on disk before the next step.
      for (const std::string& n : names) std::ofstream(platform::join_path(dir_, n)) << "x";
    }
  }

  // The entries are added before the list windows open, so the windows start out filled.
  void open_lists(int charts) {
    add_charts(charts);
    frame_->show();
    frame_->open_file_list();
  }

  // The file commands work on the active list window. The subwindow is found by the widget it
  // holds, and the check stops a test from blaming a command when the activation itself failed.
  void activate(FileListWindow* list) {
    for (QMdiSubWindow* w : frame_->mdi_area()->subWindowList())
      if (w->widget() == list) frame_->mdi_area()->setActiveSubWindow(w);
    ASSERT_EQ(frame_->active_list(), list);
  }

  // No event loop runs between the steps of a test, so deletions that closing has put off are
  // carried out by hand. Without that the closed windows could still exist when the test looks for
  // them.
  void close_all_children() {
    for (QMdiSubWindow* w : frame_->mdi_area()->subWindowList()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Looks for the action object, not its caption: the action exists in the table whether or not
  // the menu shows it. A missing menu counts as "not in it".
  bool in_window_menu(int id) {
    QMenu* m = frame_->commands().menu("&Window");
    return m && m->actions().contains(frame_->commands().action(id));
  }

  // A reference to the live recording, so it follows later clears and new boxes.
  const std::vector<platform::Message>& boxes() {
    return velmo::testing::recorded_messages().messages;
  }

  // Serves as both the user and the temp directory.
  std::string dir_;
  std::unique_ptr<MainFrame> frame_;
  FileActions actions_on_;
  // In the order the actions were called, which some tests rely on.
  std::vector<Call> calls_;
};

// A reopen item is in the Window menu just while its list window is closed, and the two items are
// independent of each other.
TEST_F(MainFrameTest, ClosingBothListWindowsLeavesBothReopenItemsAndReopeningRemovesOnlyItsOwn) {
  open_lists(1);
  EXPECT_FALSE(in_window_menu(kCmdReopenText));
  EXPECT_FALSE(in_window_menu(kCmdReopenGraphic));
  close_all_children();
  EXPECT_EQ(frame_->text_list(), nullptr);
  EXPECT_EQ(frame_->graphic_list(), nullptr);
  EXPECT_TRUE(in_window_menu(kCmdReopenText));
  EXPECT_TRUE(in_window_menu(kCmdReopenGraphic));
  EXPECT_EQ(frame_->commands().action(kCmdReopenText)->text(), "T&ext Reports");
  EXPECT_EQ(frame_->commands().action(kCmdReopenGraphic)->text(), "&Graphic Files");

  frame_->commands().action(kCmdReopenGraphic)->trigger();
  ASSERT_NE(frame_->graphic_list(), nullptr);
  // The one chart has two entries, but this window shows only the graphic one.
  EXPECT_EQ(frame_->graphic_list()->rows(), 1);
  EXPECT_EQ(frame_->text_list(), nullptr);
  EXPECT_FALSE(in_window_menu(kCmdReopenGraphic));
  EXPECT_TRUE(in_window_menu(kCmdReopenText));
}

TEST_F(MainFrameTest, ADamagedFileListIsReportedAndWhatCouldBeReadIsShown) {
  add_charts(2);
  auto& list = frame_->file_list().list();
  // Saved and then emptied in memory, so the rows seen later can come only from the file.
  ASSERT_TRUE(list.save());
  list.free_list();
  // The count says four entries, the file holds three and a half.
  const std::string path = list.path();
  auto read = platform::read_file(path);
  ASSERT_TRUE(read);
  auto bytes = *read;
  // A 2-byte count and entries of 126 bytes: four entries make 506 bytes, and the cut leaves 2 +
  // 378 + 60 = 440. The count itself still says four.
  bytes.resize(2 + 3 * 126 + 60);
  const std::string damaged(bytes.begin(), bytes.end());
  ASSERT_TRUE(platform::write_file_atomic(path, damaged));
  frame_ = std::make_unique<MainFrame>();
  frame_->show();
  frame_->open_file_list();
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "ERROR!!");
  EXPECT_NE(boxes()[0].text.find("NVLMFIL.LST"), std::string::npos);
  // The three whole entries are split between the windows by type, so only the sum is checked.
  EXPECT_EQ(frame_->text_list()->rows() + frame_->graphic_list()->rows(), 3);
  // Reading a damaged list must not write it back, or the half entry would be lost for good.
  auto now = platform::read_file(path);
  ASSERT_TRUE(now);
  EXPECT_EQ(std::string(now->begin(), now->end()), damaged);
}

// The list still holds entries here and only its windows are closed, so the message is about the
// missing window. The actions are bound so that a wrong call would be recorded.
TEST_F(MainFrameTest, FileCommandsWithoutAListWindowAskForAFileFromTheList) {
  open_lists(1);
  bind_file_actions();
  close_all_children();
  for (int id : {kCmdView, kCmdKill, kCmdPrint}) {
    SCOPED_TRACE(id);
    // Cleared for each command, so that the count of one box applies to this command alone.
    velmo::testing::recorded_messages().clear();
    frame_->commands().run(id);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].caption, "Error!");
    EXPECT_EQ(boxes()[0].text, "Select Files From File List First!");
  }
  EXPECT_TRUE(calls_.empty());
}

// An open window without entries is a different case from no window at all and has its own
// message.
TEST_F(MainFrameTest, FileCommandsOnAnEmptyListSayInvalidFileSelected) {
  open_lists(0);
  bind_file_actions();
  activate(frame_->text_list());
  for (int id :
       {kCmdView, kCmdKill, kCmdPrint, kCmdExport, kCmdReadFileIntoData, kCmdEditEntry, kCmdCopy}) {
    SCOPED_TRACE(id);
    velmo::testing::recorded_messages().clear();
    frame_->commands().run(id);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].caption, "Error!");
    EXPECT_EQ(boxes()[0].text, "Invalid File Selected!");
  }
  EXPECT_TRUE(calls_.empty());
}

TEST_F(MainFrameTest, PrintActsOnCheckedEntriesOnlyWhileItem620IsSet) {
  struct Case {
    const char* what;
    bool all_checked;
    std::vector<std::string> printed;
  } cases[] = {
      {"620 set: every checked entry", true, {"NATAL2.OUT", "NATAL1.OUT"}},
      {"620 cleared: the current entry although entries are checked", false, {"NATAL0.OUT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The second case needs a new frame and list; otherwise the checks and recorded calls of the
    // first would carry over.
    SetUp();
    open_lists(3);
    bind_file_actions();
    FileListWindow* text = frame_->text_list();
    activate(text);
    // Row i holds NATALi.OUT. Rows 1 and 2 are checked while the caret stands on row 0, so the two
    // settings can't print the same file by chance.
    text->toggle_check(1);
    text->toggle_check(2);
    text->set_caret(0);
    frame_->set_all_checked(c.all_checked);
    EXPECT_EQ(frame_->commands().action(kCmdAllChecked)->isChecked(), c.all_checked);
    frame_->commands().run(kCmdPrint);
    std::vector<std::string> printed;
    for (const Call& call : calls_) {
      EXPECT_EQ(call.what, "print text");
      printed.push_back(platform::file_name_of(call.path));
    }
    // The order of printing is left open, so both sides are sorted before they are compared.
    std::sort(printed.begin(), printed.end());
    std::vector<std::string> expected = c.printed;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(printed, expected);
  }
}

// The setting is on in a new frame, and one trigger must change both the frame's state and the
// tick in the menu.
TEST_F(MainFrameTest, Item620TogglesFromTheMenu) {
  EXPECT_TRUE(frame_->all_checked());
  frame_->commands().action(kCmdAllChecked)->trigger();
  EXPECT_FALSE(frame_->all_checked());
  EXPECT_FALSE(frame_->commands().action(kCmdAllChecked)->isChecked());
}

TEST_F(MainFrameTest, ExportOfAGraphicEntryIsOnlyForTextFiles) {
  open_lists(1);
  bind_file_actions();
  activate(frame_->graphic_list());
  frame_->commands().run(kCmdExport);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "Only On Text Files!");
  activate(frame_->text_list());
  frame_->commands().run(kCmdExport);
  // A single call after both exports shows that the refused graphic entry never reached the
  // converter.
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].what, "convert text");
}

TEST_F(MainFrameTest, ViewOpensTheViewerOfTheEntrysType) {
  open_lists(1);
  bind_file_actions();
  activate(frame_->graphic_list());
  frame_->commands().run(kCmdView);
  activate(frame_->text_list());
  frame_->commands().run(kCmdView);
  // One command picks its viewer by the active list: the graphic list was active first, so its
  // call comes first.
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[0].what, "view graphic");
  EXPECT_EQ(calls_[0].path, platform::join_path(dir_, "NATAL0.GRA"));
  EXPECT_EQ(calls_[1].what, "view text");
  // A file opened from a list window is passed together with its entry, unlike one named with a
  // view switch on the command line.
  EXPECT_TRUE(calls_[1].listed);
}

TEST_F(MainFrameTest, CommandsNobodyBoundSayTheyAreNotAvailableYet) {
  for (int id : {kCmdBirthInfo, kCmdNatalComplete, kCmdHelpContents}) {
    // Taken back from the subsystem that binds it, whichever has landed.
    frame_->commands().bind(id, nullptr);
    velmo::testing::recorded_messages().clear();
    // A command whose handler is null still answers with a box.
    frame_->commands().run(id);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].text.find("not available yet"), std::string::npos) << boxes()[0].text;
  }
  // An unbound viewer too.
  open_lists(1);
  activate(frame_->text_list());
  velmo::testing::recorded_messages().clear();
  frame_->commands().run(kCmdView);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].text.find("not available yet"), std::string::npos);
}

TEST_F(MainFrameTest, CommandLineSwitchesAndPlainFiles) {
  open_lists(1);
  bind_file_actions();
  const std::string report = platform::join_path(dir_, "NATAL0.OUT");
  const std::string graphic = platform::join_path(dir_, "NATAL0.GRA");
  // The view switches, /pg and plain names pass the path as given and no entry, even though the
  // file is in the list. Plain names are told apart by type: the .OUT goes to the text viewer, the
  // .GRA to the graphic one.
  struct Case {
    QStringList arguments;
    std::string what;  // the action called, or empty
    std::string path;
    bool listed;
  } cases[] = {
      {{"-vt", QString::fromStdString(report)}, "view text", report, false},
      {{"/vt", QString::fromStdString(report)}, "view text", report, false},
      {{"-vg", QString::fromStdString(graphic)}, "view graphic", graphic, false},
      {{"/pg", QString::fromStdString(graphic)}, "print graphic", graphic, false},
      // "pt " and "ct " find the file in the list by its last component.
      {{"-pt", "/somewhere/else/NATAL0.OUT"}, "print text", report, true},
      {{"/ct", "NATAL0.OUT"}, "convert text", report, true},
      {{QString::fromStdString(report)}, "view text", report, false},
      {{QString::fromStdString(graphic)}, "view graphic", graphic, false},
      {{"-rb", "whatever"}, "", "", false},
      {{}, "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    // One frame serves all the cases, so calls and boxes are cleared before each.
    calls_.clear();
    velmo::testing::recorded_messages().clear();
    frame_->process_arguments(c.arguments);
    // Holds for -rb and for an empty command line too: they do nothing, and they do it silently.
    EXPECT_TRUE(boxes().empty()) << (boxes().empty() ? "" : boxes()[0].text);
    if (c.what.empty()) {
      EXPECT_TRUE(calls_.empty());
      continue;
    }
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].what, c.what);
    EXPECT_EQ(calls_[0].path, c.path);
    EXPECT_EQ(calls_[0].listed, c.listed);
  }
}

TEST_F(MainFrameTest, AnUnknownSwitchIsReportedAndNothingElseHappens) {
  open_lists(1);
  bind_file_actions();
  frame_->process_arguments({"-xx", "NATAL0.OUT"});
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "ERROR");
  // The switch and its argument are quoted joined by a space. The file is in the list, yet it
  // isn't opened.
  EXPECT_EQ(boxes()[0].text, "Illegal Command Line Argument -xx NATAL0.OUT");
  EXPECT_TRUE(calls_.empty());
}

// bind_file_actions() is left out on purpose, so the switch is known but has no action to call.
TEST_F(MainFrameTest, SwitchesWhoseTargetsAreNotBuiltSayTheyAreNotAvailable) {
  open_lists(1);
  frame_->process_arguments(
      {"-pg", QString::fromStdString(platform::join_path(dir_, "NATAL0.GRA"))});
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].text.find("not available yet"), std::string::npos);
}

TEST_F(MainFrameTest, ASessionFileNamedOnTheCommandLineIsLoaded) {
  SessionData s;
  s.persons[0].name = "Commandline Person";
  const std::string path = platform::join_path(dir_, "PERSON.DAT");
  ASSERT_EQ(save_session(s, path), 0);
  frame_->process_arguments({QString::fromStdString(path)});
  // session() is reached without the frame and keeps this name after the test ends.
  EXPECT_EQ(session().persons[0].name, "Commandline Person");
}

TEST_F(MainFrameTest, F1InADialogPressesItsHelpButtonAndMenusRecordTheirHelpContext) {
  std::vector<int> contexts;
  frame_->help = [&](int context) { contexts.push_back(context); };
  files::FILE_LIST_ENTRY entry;
  entry.chart_type = 1;
  entry.name = "Someone";
  entry.file_name = "NATAL0.OUT";
  // edit_entry() below blocks in the dialog's own event loop, so the timer is set beforehand and
  // its lambda runs inside that loop. Closing the dialog there lets edit_entry() return false.
  QTimer::singleShot(50, [] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Edit Name For Chart in File List.");
    QTest::keyClick(dialog, Qt::Key_F1);
    dialog->close();
  });
  EXPECT_FALSE(frame_->file_dialogs().edit_entry(entry));
  // One press of F1 gives one help request, with the dialog's own context number.
  EXPECT_EQ(contexts, std::vector<int>{1203});

  // Hovering is enough to record the item's id as the help context; the command doesn't run.
  frame_->commands().action(kCmdSortList)->hover();
  EXPECT_EQ(frame_->commands().help_context(), kCmdSortList);
  // Without a help window bound the box says so, rather than nothing happening.
  frame_->help = nullptr;
  frame_->show_help(kCmdSortList);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].text.find("not available yet"), std::string::npos);
}

TEST_F(MainFrameTest, ADamagedSessionFileLeavesTheSessionAsItWasAndSaysSo) {
  // Other tests write to the same session, so it is reset before the name to be preserved is set.
  session() = SessionData{};
  session().persons[0].name = "Before";
  SessionData other;
  other.persons[0].name = "From The File";
  const std::string path = platform::join_path(dir_, "SHORT.DAT");
  ASSERT_EQ(save_session(other, path), 0);
  auto bytes = platform::read_file(path);
  ASSERT_TRUE(bytes);
  // The birth records are whole, the file ends inside the 20-byte block.
  const std::string cut(bytes->begin(), bytes->begin() + 13 + 660 + 10);
  ASSERT_TRUE(platform::write_file_atomic(path, cut));
  frame_->process_arguments({QString::fromStdString(path)});
  // The cut comes 10 bytes into the last block, after the birth records. A loader that filled
  // session() as it read would already have replaced the name.
  EXPECT_EQ(session().persons[0].name, "Before");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "ERROR!!");
  EXPECT_NE(boxes()[0].text.find("SHORT.DAT"), std::string::npos);
}

// The old accelerator table, and the keys added where it leaves them free.
TEST(CommandTable, EveryKeyOfTheTableIsBoundToItsCommandAndNoKeyTwice) {
  test_app();
  QWidget owner;
  CommandTable table(&owner);
  // A command can have several keys: 204 has Ctrl+Ins and Ctrl+C, and 201 has Alt+Backspace and
  // Ctrl+Z. That is why the check below asks whether the key is among the shortcuts.
  const struct {
    const char* key;
    int id;
  } keys[] = {{"Ctrl+B", 301},   {"Ctrl+O", 302},    {"Ctrl+F", 207}, {"Ctrl+N", 208},
              {"Ctrl+R", 306},   {"Ctrl+X", 307},    {"Ctrl+E", 116}, {"Ctrl+P", 118},
              {"Num++", 1021},   {"Num+-", 1022},    {"Num+*", 1023}, {"Alt+Backspace", 201},
              {"Ctrl+Ins", 204}, {"Shift+Ins", 205}, {"Ctrl+C", 204}, {"Ctrl+V", 205},
              {"Ctrl+Z", 201},   {"Ctrl+Q", 123},    {"F1", 801}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.key);
    QAction* a = table.action(k.id);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->shortcuts().contains(QKeySequence::fromString(k.key)))
        << a->text().toStdString();
  }
  // Collects the keys of all commands; insert() reports false for one already seen. Qt triggers
  // neither action when two share a key in the same window.
  std::set<QString> seen;
  for (const CommandSpec& c : command_specs()) {
    for (const QKeySequence& k : table.action(c.id)->shortcuts()) {
      EXPECT_TRUE(seen.insert(k.toString()).second) << "key twice: " << k.toString().toStdString();
    }
  }
}

TEST(CommandTable, MenusShowTheKeyThatIsBoundAndCorrectedCaptions) {
  test_app();
  QWidget owner;
  CommandTable table(&owner);
  // The compatibility item's key is Ctrl+O, whatever older menus said.
  EXPECT_EQ(table.action(kCmdCompatInfo)->shortcut().toString(), "Ctrl+O");
  EXPECT_EQ(table.action(kCmdCompatInfo)->text(), "&Compatibility Info...");
  EXPECT_EQ(table.action(kCmdArrange)->text(), "&Arrange");
  EXPECT_EQ(table.action(kCmdAbout)->text(), "A&bout VELMO");
  // Text after the tab appears in the menu's key column but binds no key by itself.
  EXPECT_EQ(table.action(kCmdView)->text(), "&View...\tEnter");
  // Drops the mnemonic marks and the closing dots, and turns the doubled ampersand into a single
  // one.
  EXPECT_EQ(plain_text("Birth Signs, Houses, && &Aspects..."), "Birth Signs, Houses, & Aspects");
  for (const CommandSpec& c : command_specs()) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_FALSE(text.contains("Compatiblity") || text.contains("Arange") ||
                 text.contains("Windows"))
        << c.text;
  }
}

}  // namespace
}  // namespace velmo::shell::ui
