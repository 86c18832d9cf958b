// The text report viewer on the offscreen platform: expansion of whole, headerless, damaged and
// short files, the layout's column unit and reflow, styles, scrolling, Find and copying, and the
// report styles with their dialog and settings keys.
#include "app/files/ui/text_viewer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>

#include <fstream>
#include <string>

#include "app/files/chart_file.h"
#include "app/files/ui/file_list_model.h"
#include "app/files/ui/report_font.h"
#include "app/files/ui/report_styles_dialog.h"
#include "app/shell/ui/main_frame.h"
#include "platform/directories.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

// Runs the viewer on real files and reads the result back through its public calls. The fixture
// gives each test a fresh directory, builds report bytes with header_of(), writes them with
// write() and loads them with open(), which shows the widget first so that the layout has a real
// width. Assertions then read lines(), line_text(), top_line() and selected_text(). The style
// tests go through the settings file instead, and the dialog test replaces the two choosers with
// lambdas. The function below has the leak checker ignore what fontconfig allocates.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace velmo::files::ui {
namespace {

// Creates the one application object on first use. The platform variable must be set before
// QApplication is constructed, since the platform plugin is picked there; a value already in the
// environment wins.
QApplication& app() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication keeps a reference to argc and uses argv for its whole life, so these are static
  // and not locals.
  static int argc = 1;
  static char arg0[] = "velmow_test";
  static char* argv[] = {arg0, nullptr};
  // Never deleted, so it outlives each test's widgets and is not torn down during static
  // destruction.
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}

class TextViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No QWidget may be built before the application object exists, so this comes ahead of the
    // test bodies.
    app();
    dir_ = velmo::testing::fresh_directory("viewer");
    velmo::testing::recorded_messages().clear();
  }

  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = platform::join_path(dir_, name);
    // Binary mode keeps the header bytes exact on each platform. The temporary stream closes at
    // the end of the statement, so the file is complete when the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // A report file: the chart file header of `entry`, then `body`.
  std::string report(const std::string& name, const std::string& body) {
    FILE_LIST_ENTRY e;
    // The name and the comments come back in the caption when a file is opened without a list
    // entry.
    e.name = "Anna Example";
    e.comments = "Natal Chart";
    e.file_name = name;
    e.chart_type = 1;
    return write(name, header_of(e) + body);
  }

  // The header, the block flags and size words and the chart data blocks (none flagged).
  static std::string header_of(const FILE_LIST_ENTRY& e) {
    const auto header = encode_chart_header(e);
    // Flags of 0 ask for no chart data block; the size of whatever the encoder returns is still
    // written ahead of it.
    const std::vector<std::uint8_t> data = encode_chart_data_blocks(0, SessionBlocks{});
    std::string out(header.begin(), header.end());
    const std::size_t n = data.size();
    // The character list keeps the zero bytes, which a C string would end at. The size goes low
    // byte first: 300 is 0x012C and gives 0x2C, 0x01. It has 16 bits, so data must stay below
    // 65536 bytes.
    out += std::string{'\0', '\0', static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)};
    out.append(data.begin(), data.end());
    return out;
  }

  static void open(TextViewer& v, const std::string& path, int width = 640) {
    v.resize(width, 400);
    v.show();
    platform::NullProgress progress;
    // With no entry passed, the viewer takes its entry from the file itself. The result is not
    // returned, so tests that care about failure call v.open() directly.
    v.open(path, nullptr, progress);
  }

  std::string dir_;
};

TEST_F(TextViewerTest, ReportWithHeaderShowsItsBodyAndCaption) {
  TextViewer v;
  open(v, report("NATAL0.OUT", "[Sun in Aries]\nFirst paragraph of text.\nSecond one.\n"));
  // Fatal on failure, because the checks below index lines()[0].
  ASSERT_GE(v.lines().size(), 3u);
  EXPECT_EQ(v.line_text(0), QStringLiteral("Sun in Aries"));
  EXPECT_EQ(v.lines()[0].line.runs[0].style & 1, 1);  // the headline style
  EXPECT_EQ(v.line_text(1), QStringLiteral("First paragraph of text."));
  EXPECT_EQ(v.caption(), QStringLiteral("View Text: Anna Example, Natal Chart"));
}

TEST_F(TextViewerTest, FileWithoutARecognisedHeaderIsShownFromItsFirstByte) {
  TextViewer v;
  open(v, write("PLAIN.OUT", "Plain words from the start.\nMore.\n"));
  ASSERT_FALSE(v.lines().empty());
  EXPECT_EQ(v.line_text(0), QStringLiteral("Plain words from the start."));
  // The file name stands in for the person's name and the comments are empty, which leaves the
  // comma and the space at the end.
  EXPECT_EQ(v.caption(), QStringLiteral("View Text: PLAIN.OUT, "));
}

TEST_F(TextViewerTest, EscapedAngleShowsWithoutAFontChange) {
  TextViewer v;
  // Each tilde makes the angle after it plain text, so the seven characters of "a <b> c" remain
  // and every run stays in state 0.
  open(v, report("ESC.OUT", "a ~<b~> c\n"));
  ASSERT_EQ(v.lines().size(), 1u);
  EXPECT_EQ(v.line_text(0), QStringLiteral("a <b> c"));
  for (const LayoutRun& run : v.lines()[0].line.runs) EXPECT_EQ(run.style, 0) << run.text;
}

TEST_F(TextViewerTest, ColumnUnitAtA620PixelClient) {
  TextViewer v;
  v.resize(700, 300);
  REPORT_STYLES small = default_report_styles(96, true);
  small.styles[kRegularStyle].font.height = 10;  // an average width well below 9
  v.set_styles(small);
  // Sets the viewport itself, since the frame and the scroll bar would take an unknown part of the
  // widget's width.
  v.viewport()->resize(620, 300);
  // An empty store is enough: reflow() works out the column unit before it looks at any paragraph.
  v.show_store(ParagraphStore{}, FILE_LIST_ENTRY{});
  EXPECT_EQ(v.column_unit(), 9);
  REPORT_STYLES large = small;
  large.styles[kRegularStyle].font.height = 60;
  // set_styles() reflows by itself, so the unit is current without showing the store again. It is
  // now the font's average width, as that exceeds the 9 found for this client width.
  v.set_styles(large);
  const int average = QFontMetrics(v.style_font(kRegularStyle)).averageCharWidth();
  ASSERT_GT(average, 9);
  EXPECT_EQ(v.column_unit(), average);
}

TEST_F(TextViewerTest, ReflowsOnResizeAndKeepsTheTopParagraph) {
  std::string body;
  for (int i = 0; i < 40; ++i)
    body += "Paragraph " + std::to_string(i) + " holds enough words to wrap in a narrow window.\n";
  TextViewer v;
  open(v, report("LONG.OUT", body), 900);
  const std::size_t wide = v.lines().size();
  v.verticalScrollBar()->setValue(10);
  // Line numbers change with the width, so the paragraph index is what can be compared before and
  // after.
  const std::size_t top_paragraph = v.lines()[static_cast<std::size_t>(v.top_line())].paragraph;
  // The widget is visible, so the resize event arrives at once and reflow() has run before the
  // next line.
  v.resize(260, 400);
  EXPECT_GT(v.lines().size(), wide);
  EXPECT_EQ(v.lines()[static_cast<std::size_t>(v.top_line())].paragraph, top_paragraph);
}

TEST_F(TextViewerTest, ScrollsByLineAndPageAndStopsAtTheEnds) {
  std::string body;
  for (int i = 0; i < 60; ++i) body += "Line " + std::to_string(i) + "\n";
  TextViewer v;
  open(v, report("LINES.OUT", body));
  // The target would be -1, so the call returns false and the bar stays at 0.
  EXPECT_FALSE(v.scroll_lines(-1));  // above the top
  EXPECT_TRUE(v.scroll_lines(1));
  EXPECT_EQ(v.top_line(), 1);
  EXPECT_TRUE(v.scroll_pages(1));
  EXPECT_EQ(v.top_line(), 1 + v.visible_lines());
  QTest::keyClick(&v, Qt::Key_End);
  EXPECT_EQ(v.top_line(), v.verticalScrollBar()->maximum());
  EXPECT_FALSE(v.scroll_lines(1));  // below the end
  QTest::keyClick(&v, Qt::Key_Home);
  EXPECT_EQ(v.top_line(), 0);
  QTest::keyClick(&v, Qt::Key_Down);
  EXPECT_EQ(v.top_line(), 1);
}

TEST_F(TextViewerTest, FindsWordsInTurnAndCopiesTheSelectionAsPlainText) {
  std::string body = "Alpha {bold} words.\n";
  for (int i = 0; i < 50; ++i) body += "Filler line " + std::to_string(i) + "\n";
  body += "The last WORDS here.\n";
  TextViewer v;
  open(v, report("FIND.OUT", body));
  ASSERT_TRUE(v.find_next(QStringLiteral("words")));
  EXPECT_EQ(v.selected_text(), QStringLiteral("words"));
  ASSERT_TRUE(v.find_next(QStringLiteral("words")));
  // The search ignores case, but the selection returns the file's own spelling, which tells the
  // last line's hit from the first.
  EXPECT_EQ(v.selected_text(), QStringLiteral("WORDS"));
  EXPECT_GT(v.top_line(), 0);                         // scrolled to it
  ASSERT_TRUE(v.find_next(QStringLiteral("words")));  // round to the top again
  EXPECT_EQ(v.selected_text(), QStringLiteral("words"));
  EXPECT_FALSE(v.find_next(QStringLiteral("absent")));

  v.select_all();
  v.copy_selection();
  const QString copied = QApplication::clipboard()->text();
  EXPECT_TRUE(copied.startsWith(QStringLiteral("Alpha bold words.\nFiller line 0\n")))
      << copied.toStdString();
  EXPECT_FALSE(copied.contains(QLatin1Char('{')));
  // The copy command counts as handled whether or not anything is selected.
  EXPECT_TRUE(v.handle_command(shell::ui::kCmdCopy));
}

TEST_F(TextViewerTest, DamagedOrShortFilesOpenEmptyOrPartial) {
  // One damaged input and its expected outcome. A null first_line allows no lines or blank ones,
  // so the loop below accepts both.
  struct Case {
    const char* name;
    std::string bytes;
    bool opens;
    const char* first_line;  // nullptr: nothing shown
  };
  FILE_LIST_ENTRY e;
  e.name = "X";
  e.file_name = "X.OUT";
  e.chart_type = 1;
  const std::string header = header_of(e);
  const Case cases[] = {
      {"CUT.OUT", header.substr(0, 60), false, nullptr},  // cut inside the header
      {"EMPTY.OUT", "", true, nullptr},
      {"OPEN.OUT", header + "Words before ^", true, "Words before"},  // unterminated command
      {"MISSING.OUT", "", false, nullptr},
  };
  for (const Case& c : cases) {
    velmo::testing::recorded_messages().clear();
    // The missing case only composes a path, so that open() meets a file that does not exist.
    const std::string path = std::string(c.name) == "MISSING.OUT"
                                 ? platform::join_path(dir_, c.name)
                                 : write(c.name, c.bytes);
    TextViewer v;
    v.resize(500, 300);
    platform::NullProgress progress;
    EXPECT_EQ(v.open(path, nullptr, progress), c.opens) << c.name;
    if (c.first_line)
      EXPECT_TRUE(v.line_text(0).startsWith(QString::fromLatin1(c.first_line))) << c.name;
    else
      for (int i = 0; i < static_cast<int>(v.lines().size()); ++i)
        EXPECT_TRUE(v.line_text(i).isEmpty()) << c.name;
    v.grab();  // paints without fault
  }
}

TEST_F(TextViewerTest, StylesRoundTripThroughTheSettingsAndKeepAFaceThatIsNotInstalled) {
  REPORT_STYLES styles = default_report_styles(96, true);
  EXPECT_EQ(styles.styles[kRegularStyle].font.height, 16);  // 12 points at 96 dpi
  EXPECT_EQ(styles.styles[kHeadlineStyle].font.face, "Arial");
  EXPECT_EQ(styles.styles[kBoldStyle].colour, (ReportColour{255, 0, 0}));
  // A colour equal to the background becomes its inverse.
  EXPECT_EQ(default_report_styles(96, true, {0, 0, 255}).styles[kHeadlineStyle].colour,
            (ReportColour{255, 255, 0}));
  EXPECT_EQ(default_report_styles(300, false).styles[kBoldStyle].colour, (ReportColour{}));

  styles.styles[kItalicStyle].font.face = "No Such Face Anywhere";
  styles.styles[kItalicStyle].colour = {1, 2, 3};
  write_report_styles(kViewerSection, styles);
  const platform::IniFile ini(platform::settings_file_path());
  // Colours are stored in hexadecimal with red in the lowest byte and no leading zeros: red 1,
  // green 2 and blue 3 make 0x030201, written as 30201.
  EXPECT_EQ(ini.get_string(kViewerSection, "ItalColor", ""), "30201");
  EXPECT_EQ(ini.get_string(kViewerSection, "RegFont", ""), "Times New Roman,18,16,400,0,0,0");
  REPORT_STYLES back = default_report_styles(96, true);
  read_report_styles(kViewerSection, back);
  // Compares the whole structure, so a field lost on the way out or back in any of the styles
  // shows up here.
  EXPECT_EQ(back, styles);

  TextViewer v;
  v.set_styles(back);
  // Drawing falls back to an installed family, while the stored face name stays as it was, so
  // saving the styles again does not replace the user's choice.
  EXPECT_TRUE(QFontDatabase::families().contains(QFontInfo(v.style_font(kItalicStyle)).family()));
  EXPECT_EQ(v.styles().styles[kItalicStyle].font.face, "No Such Face Anywhere");
}

TEST_F(TextViewerTest, ReadingStopsAtTheFirstKeyThatCannotBeRead) {
  platform::IniFile ini(platform::settings_file_path());
  ini.write_string(kViewerSection, "RegColor", "ff");
  ini.write_string(kViewerSection, "RegFont", "Courier,49,20,700,1,0,0");
  // The reader takes the regular style's colour and font first and fails here, so the valid
  // headline colour written next must have no effect.
  ini.write_string(kViewerSection, "BoldColor", "not a colour");
  ini.write_string(kViewerSection, "HeadColor", "ff00");
  REPORT_STYLES s = default_report_styles(96, true);
  read_report_styles(kViewerSection, s);
  EXPECT_EQ(s.styles[kRegularStyle].font.face, "Courier");
  EXPECT_EQ(s.styles[kRegularStyle].font.height, 20);
  // The value ff fills only the lowest byte, which is red.
  EXPECT_EQ(s.styles[kRegularStyle].colour, (ReportColour{255, 0, 0}));
  EXPECT_EQ(s.styles[kBoldStyle].colour, (ReportColour{255, 0, 0}));      // default kept
  EXPECT_EQ(s.styles[kHeadlineStyle].colour, (ReportColour{0, 0, 255}));  // not reached
}

TEST_F(TextViewerTest, StylesDialogTakesTheChosenFontAndColour) {
  ReportStylesDialog d(nullptr, default_report_styles(96, true), 96);
  QFont chosen(QStringLiteral("DejaVu Serif"));
  chosen.setPixelSize(22);
  chosen.setBold(true);
  // Takes the place of the modal font chooser; an empty optional stands for Cancel. It refers to
  // chosen, which must live as long as the hook can be called.
  d.choose_font = [&](const QFont&) { return std::optional<QFont>(chosen); };
  d.choose_colour = [](const QColor&) { return std::optional<QColor>(QColor(10, 20, 30)); };
  // Pressing 104 edits the italic style, and one press asks for both the font and the colour.
  d.press(104);
  const ReportStyle& italic = d.styles().styles[kItalicStyle];
  EXPECT_EQ(italic.font.face, "DejaVu Serif");
  EXPECT_EQ(italic.font.height, 22);
  EXPECT_EQ(italic.font.weight, 700);
  EXPECT_EQ(italic.colour, (ReportColour{10, 20, 30}));
  // A cancelled font choice changes nothing.
  d.choose_font = [](const QFont&) { return std::optional<QFont>(); };
  const REPORT_STYLES before = d.styles();
  d.press(101);
  // The colour hook would still supply a colour, so equality also shows that cancelling the font
  // stops the colour from being applied.
  EXPECT_EQ(d.styles(), before);
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Report Styles"));
}

TEST_F(TextViewerTest, ReadFileIntoDataActsOnTheViewedFileWhenTheListHoldsIt) {
  // Set before the frame is built, so that the frame and its list see the test directory.
  platform::directories().user = dir_;
  platform::directories().temp = dir_;
  shell::ui::MainFrame frame;
  CHART_FILE_LIST& list = frame.file_list().list();
  list.set_directories(dir_, dir_);
  std::vector<std::string> names;
  ASSERT_EQ(list.add_chart_files(1, true, "Anna Example", "", nullptr, &names), 0);
  // Copied by value, as entry() hands out a pointer and the viewer is to get an entry of its own
  // to compare by file name.
  const FILE_LIST_ENTRY listed = *list.entry(0);
  ASSERT_EQ(names.front(), listed.file_name);
  const std::string path = write(listed.file_name, header_of(listed) + "Text.\n");

  TextViewer viewer;
  platform::NullProgress progress;
  viewer.open(path, &listed, progress);
  // The viewer finds the slot by file name and has the frame read it; the status bar message is
  // the evidence.
  EXPECT_TRUE(viewer.handle_command(shell::ui::kCmdReadFileIntoData));
  EXPECT_EQ(frame.statusBar()->currentMessage(),
            QStringLiteral("The birth data of the chart file are now the session's."));

  // A file the list does not hold is left to the frame.
  TextViewer other;
  other.open(write("ELSE.OUT", "Plain.\n"), nullptr, progress);
  EXPECT_FALSE(other.handle_command(shell::ui::kCmdReadFileIntoData));
}

}  // namespace
}  // namespace velmo::files::ui
