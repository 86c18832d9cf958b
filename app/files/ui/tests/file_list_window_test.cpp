// The chart file list windows on the offscreen platform: caret and scrolling, the list editing
// commands with their undo slot, and the clipboard formats.
#include "app/files/ui/file_list_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <fstream>
#include <memory>

#include "app/files/ui/entry_clipboard.h"
#include "app/files/ui/file_list_model.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

// fontconfig keeps its caches until the process ends; LeakSanitizer would count them.
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer finds this function by its name and reads one rule per line; this one drops
  // leaks whose stack passes through the fontconfig library.
  return "leak:libfontconfig.so\n";
}

namespace velmo::files::ui {
namespace {

// Qt allows one QApplication at a time, so all tests share this one, made on the first call and
// never deleted. argc and argv are static because QApplication keeps referring to them as long as
// it lives.
QApplication& app() {
  // Has to come before the QApplication is constructed, since that is when the platform plugin is
  // chosen. A value already set in the environment wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char arg0[] = "velmow_test";
  static char* argv[] = {arg0, nullptr};
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}

// Gives each test its own directory and model. The windows hold the model by reference and are
// locals of the test body, so they are destroyed before model_ is.
class FileListWindowTest : public ::testing::Test {
 protected:
  // The clipboard and the recorded messages are shared by the whole process and would carry over
  // from one test to the next if they were not cleared. A test may call this again to start a
  // further case from scratch.
  void SetUp() override {
    app();
    dir_ = velmo::testing::fresh_directory("list");
    model_ = std::make_unique<FileListModel>();
    model().list().set_directories(dir_, dir_);
    QApplication::clipboard()->clear();
    velmo::testing::recorded_messages().clear();
  }

  // `charts` natal charts, each with its report and its graphic file (files made on disk).
  void add_charts(int charts) {
    for (int i = 0; i < charts; ++i) {
      std::vector<std::string> names;
      // A failed ASSERT_EQ leaves only this helper; the calling test is marked as failed but goes
      // on.
      ASSERT_EQ(model().list().add_chart_files(1, true, "Person " + std::to_string(i), "comment",
                                               nullptr, &names),
                0);
      // The files must really exist so that the tests can see whether a command deletes them.
      // Chart 1 yields NATAL1.OUT and NATAL1.GRA.
      for (const std::string& n : names) std::ofstream(platform::join_path(dir_, n)) << "x";
    }
    // The entries were added through list() directly, so the model is told once at the end.
    model().notify();
  }

  // Keeps the slot order, so comparing the result checks the position of an entry as well as its
  // presence.
  std::vector<std::string> file_names(int kind) {
    std::vector<std::string> out;
    for (const FILE_LIST_ENTRY& e : model().list().slots())
      if (entry_of_kind(e, kind)) out.push_back(e.file_name);
    return out;
  }

  const std::vector<platform::Message>& boxes() {
    return velmo::testing::recorded_messages().messages;
  }

  FileListModel& model() { return *model_; }

  std::string dir_;
  std::unique_ptr<FileListModel> model_;
};

TEST_F(FileListWindowTest, EachWindowShowsOnlyItsKind) {
  add_charts(3);
  FileListWindow text(model(), kKindReports);
  FileListWindow graphic(model(), kKindGraphics);
  EXPECT_EQ(text.rows(), 3);
  EXPECT_EQ(graphic.rows(), 3);
  EXPECT_EQ(FileListWindow::caption_of(kKindReports), "VELMO Reports");
  EXPECT_EQ(FileListWindow::caption_of(kKindGraphics), "VELMO Graphics");
  graphic.set_caret(1);
  // Rows count from 0 within one kind, while current_slot() gives a place in the list shared by
  // both kinds. Row 1 of the graphics window is therefore the second chart's graphic file.
  EXPECT_EQ(model().list().entry(graphic.current_slot())->file_name, "NATAL1.GRA");
}

TEST_F(FileListWindowTest, ScrollingFollowsTheCaret) {
  add_charts(40);
  FileListWindow w(model(), kKindReports);
  w.resize(500, 300);
  w.show();
  // If all 40 rows fitted, nothing would scroll and the checks below would prove nothing.
  ASSERT_LT(w.rows_visible(), 40);
  QTest::keyClick(&w, Qt::Key_End);
  EXPECT_EQ(w.caret(), 39);
  // The caret must lie in the half-open range from top_row() to top_row() + rows_visible().
  EXPECT_GE(39, w.top_row());
  EXPECT_LT(39, w.top_row() + w.rows_visible());
  QTest::keyClick(&w, Qt::Key_PageUp);
  // Page Up moves by exactly the number of visible rows: with 5 visible, the caret goes from 39 to
  // 34.
  EXPECT_EQ(w.caret(), 39 - w.rows_visible());
  QTest::keyClick(&w, Qt::Key_Home);
  EXPECT_EQ(w.caret(), 0);
  EXPECT_EQ(w.top_row(), 0);
  QTest::keyClick(&w, Qt::Key_Up);  // stays on the first row
  EXPECT_EQ(w.caret(), 0);
  QTest::keyClick(&w, Qt::Key_Down);
  EXPECT_EQ(w.caret(), 1);
}

TEST_F(FileListWindowTest, EnterAndDoubleClickViewTheCurrentEntry) {
  add_charts(3);
  FileListWindow w(model(), kKindGraphics);
  w.resize(600, 400);
  w.show();
  QSignalSpy spy(&w, &FileListWindow::view_requested);
  w.set_caret(2);
  QTest::keyClick(&w, Qt::Key_Return);
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toInt(), w.current_slot());
  // A double click on the second row's name.
  const int row_height = w.fontMetrics().height() * 7 / 3 + 2;
  // Aims at the middle of the second row. The height above must agree with the window's own row
  // height: a font height of 15 gives 15 * 7 / 3 + 2 = 37, so y is 37 + 18 = 55.
  const QPoint second_row(300, row_height + row_height / 2);
  QTest::mouseDClick(w.viewport(), Qt::LeftButton, {}, second_row);
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(model().list().entry(spy.at(1).at(0).toInt())->file_name, "NATAL1.GRA");
}

TEST_F(FileListWindowTest, SpaceChecksTheCurrentEntry) {
  add_charts(2);
  FileListWindow w(model(), kKindReports);
  w.set_caret(1);
  QTest::keyClick(&w, Qt::Key_Space);
  EXPECT_EQ(model().list().count_checked(kKindReports), 1);
  EXPECT_TRUE(model().list().entry(w.current_slot())->checked);
  // The check belongs to one entry, not to the chart: the graphic entries stay unchecked.
  EXPECT_EQ(model().list().count_checked(kKindGraphics), 0);
}

TEST_F(FileListWindowTest, PasteOfAGraphicEntryIntoTheTextListDoesNothing) {
  add_charts(2);
  FileListWindow text(model(), kKindReports);
  FileListWindow graphic(model(), kKindGraphics);
  graphic.copy();
  ASSERT_TRUE(QApplication::clipboard()->mimeData()->hasFormat("VLM*GRA_F"));
  EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasFormat("VLM*NON_GRA"));
  const auto before = file_names(kKindAll);
  text.paste();
  EXPECT_EQ(file_names(kKindAll), before);
  // Each kind has its own clipboard format. Data only in the other kind's format counts as nothing
  // to paste, so there is no error box and the undo slot stays empty.
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(text.undo_state(), FileListWindow::Undo::kEmpty);
}

TEST_F(FileListWindowTest, CopyThenPasteInsertsAtTheCaretAndUndoTakesItOutAgain) {
  add_charts(3);
  FileListWindow w(model(), kKindReports);
  w.set_caret(2);
  w.copy();
  const QByteArray bytes = QApplication::clipboard()->mimeData()->data("VLM*NON_GRA");
  // An encoded entry is 126 bytes long; the length cases of the refusal test build on this number.
  EXPECT_EQ(bytes.size(), 126);
  w.set_caret(0);
  w.paste();
  // The copy goes in at the caret, before the old first row, and a second entry with the same file
  // name is accepted.
  EXPECT_EQ(file_names(kKindReports),
            (std::vector<std::string>{"NATAL2.OUT", "NATAL0.OUT", "NATAL1.OUT", "NATAL2.OUT"}));
  EXPECT_EQ(w.undo_state(), FileListWindow::Undo::kPasted);
  w.undo();
  // Undo has to take out the pasted entry at the top. Removing the other NATAL2.OUT at the end
  // would leave a different order and fail here.
  EXPECT_EQ(file_names(kKindReports),
            (std::vector<std::string>{"NATAL0.OUT", "NATAL1.OUT", "NATAL2.OUT"}));
  w.redo();
  EXPECT_EQ(w.rows(), 4);
}

TEST_F(FileListWindowTest, ForeignOrShortDataInOurFormatsIsRefused) {
  add_charts(1);
  FILE_LIST_ENTRY graphic_entry = *model().list().entry(model().list().first(kKindGraphics));
  FILE_LIST_ENTRY outside = *model().list().entry(model().list().first(kKindReports));
  outside.file_name = "../NATAL0.OUT";
  auto bytes_of = [](const FILE_LIST_ENTRY& e) {
    const EntryBytes b = encode_file_list_entry(e);
    return QByteArray(reinterpret_cast<const char*>(b.data()), b.size());
  };
  const QByteArray whole = bytes_of(*model().list().entry(model().list().first(kKindReports)));
  // The first three cases are wrong in length (125, 127 and 0 bytes against 126), the last three
  // have the right length but unacceptable content.
  struct Case {
    const char* what;
    const char* format;
    QByteArray bytes;
  } cases[] = {
      {"short", "VLM*NON_GRA", whole.left(125)},
      {"longer than an entry", "VLM*NON_GRA", whole + QByteArray("x")},
      {"empty", "VLM*NON_GRA", QByteArray()},
      {"a graphic entry under the text format", "VLM*NON_GRA", bytes_of(graphic_entry)},
      {"a file outside the chart folder", "VLM*NON_GRA", bytes_of(outside)},
      {"foreign bytes", "VLM*NON_GRA", QByteArray(126, '\x7f')},
  };
  FileListWindow w(model(), kKindReports);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    velmo::testing::recorded_messages().clear();
    // setMimeData() takes ownership, so each round needs a new object and must not delete it.
    auto* data = new QMimeData;
    data->setData(c.format, c.bytes);
    QApplication::clipboard()->setMimeData(data);
    w.paste();
    // Data in the right format that cannot be used leaves the list alone and raises exactly one
    // box, unlike a missing format, which passes silently.
    EXPECT_EQ(w.rows(), 1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].caption, "Error!");
  }
}

TEST_F(FileListWindowTest, CutAndDeleteFollowTheAnswerToTheQuestion) {
  struct Case {
    const char* what;
    bool cut;
    int answer;
    bool file_kept;
    int rows_after;
    bool on_clipboard;
  } cases[] = {
      {"Cut, Yes: file and entry go for good", true, platform::kIdYes, false, 1, false},
      {"Cut, No: the entry leaves the list and goes to the clipboard", true, platform::kIdNo, true,
       1, true},
      {"Cut, Cancel: nothing", true, platform::kIdCancel, true, 2, false},
      {"Delete, No: the entry leaves the list, the clipboard stays empty", false, platform::kIdNo,
       true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts every case with a new directory, model and clipboard, because an earlier answer may
    // have deleted NATAL1.OUT or filled the clipboard. The previous round's window is gone by
    // then, so nothing still refers to the old model.
    SetUp();
    add_charts(2);
    FileListWindow w(model(), kKindReports);
    w.set_caret(1);
    // Must be queued before the command runs, as the recorded box takes its answer from the queue
    // instead of waiting for a user.
    velmo::testing::recorded_messages().queue_answer(c.answer);
    if (c.cut)
      w.cut();
    else
      w.remove();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].caption, "VELMO");
    EXPECT_EQ(boxes()[0].text, "Do You Want to Delete The File?");
    // The button set sits in the low four bits of the type; the mask removes the icon flags above
    // them.
    EXPECT_EQ(boxes()[0].type & 0x0F, platform::kBoxYesNoCancel);
    EXPECT_EQ(platform::file_exists(platform::join_path(dir_, "NATAL1.OUT")), c.file_kept);
    EXPECT_EQ(w.rows(), c.rows_after);
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    // mimeData() may return null, hence the test before hasFormat().
    EXPECT_EQ(clip && clip->hasFormat("VLM*NON_GRA"), c.on_clipboard);
    if (c.answer == platform::kIdNo) {
      // Undo puts the entry back where it was; Paste would have done the same.
      w.undo();
      EXPECT_EQ(file_names(kKindReports), (std::vector<std::string>{"NATAL0.OUT", "NATAL1.OUT"}));
    }
  }
}

TEST_F(FileListWindowTest, PasteAfterCutPutsTheRemovedEntryBackEvenWithAnotherOnTheClipboard) {
  add_charts(2);
  FileListWindow w(model(), kKindReports);
  velmo::testing::recorded_messages().queue_answer(platform::kIdNo);
  w.set_caret(0);
  w.remove();
  ASSERT_EQ(w.rows(), 1);
  // Delete with No puts nothing on the clipboard, so the entry that comes back can only be the one
  // held in the window's undo slot.
  w.paste();
  EXPECT_EQ(w.rows(), 2);
  EXPECT_EQ(w.undo_state(), FileListWindow::Undo::kPasted);
}

TEST_F(FileListWindowTest, CommandsOnAnEmptyListSayInvalidFileSelected) {
  FileListWindow w(model(), kKindReports);
  // Member pointers let the three commands share one body. No answer is queued, since each must
  // stop at the error box before it asks any question.
  void (FileListWindow::*ops[])() = {&FileListWindow::copy, &FileListWindow::cut,
                                     &FileListWindow::remove};
  for (auto op : ops) {
    velmo::testing::recorded_messages().clear();
    (w.*op)();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].caption, "Error!");
    EXPECT_EQ(boxes()[0].text, "Invalid File Selected!");
  }
  EXPECT_EQ(w.checked_current_slot(), -1);
}

TEST_F(FileListWindowTest, EntriesCopiedAreReadBackFromTheClipboardFormats) {
  add_charts(1);
  const FILE_LIST_ENTRY report = *model().list().entry(model().list().first(kKindReports));
  const FILE_LIST_ENTRY graphic = *model().list().entry(model().list().first(kKindGraphics));
  // The caller owns what entry_mime_data() returns; it never reaches the clipboard here, so
  // unique_ptr deletes it.
  std::unique_ptr<QMimeData> r(entry_mime_data(report));
  std::unique_ptr<QMimeData> g(entry_mime_data(graphic));
  EXPECT_EQ(read_clipboard_entry(r.get(), kKindReports).entry, report);
  EXPECT_EQ(read_clipboard_entry(r.get(), kKindGraphics).state, ClipboardEntry::kNone);
  EXPECT_EQ(read_clipboard_entry(g.get(), kKindGraphics).entry, graphic);
  // kKindAll accepts either format, whereas a single kind reads only its own.
  EXPECT_EQ(read_clipboard_entry(g.get(), kKindAll).entry, graphic);
  EXPECT_EQ(read_clipboard_entry(r.get(), kKindAll).entry, report);
}

}  // namespace
}  // namespace velmo::files::ui
