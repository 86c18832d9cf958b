// The chart file list: naming, the list file, deleting, killing, editing, rebuilding, sorting,
// the checked marks, reading a file into the session and the quit question.
#include "app/files/chart_file_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>

#include "app/files/chart_file.h"
#include "platform/byte_codec.h"
#include "platform/code_page.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::files {
namespace {

using files::HeaderKind;
using testing::recorded_messages;

// Checks the chart file list against real files in fresh directories, with the user's answers
// scripted. A test queues name and kill answers or sets the edit and quit ones, runs a list
// operation, then looks at the slots, the stored file and the recorded messages. ScriptedDialogs
// hands queued answers out from the front, keeps what it was shown, and treats an empty queue as
// Cancel, so an unexpected question ends the operation. The helpers below the class build entries,
// chart files and list files, including ones that contradict themselves.
class ScriptedDialogs : public ChartFileDialogs {
 public:
  std::optional<NameAnswer> name_chart(const std::string& default_name,
                                       const std::string& default_comments,
                                       const std::string& type_name) override {
    shown_names.push_back(default_name + "|" + default_comments + "|" + type_name);
    if (names.empty()) return std::nullopt;
    auto a = names.front();
    names.pop_front();
    return a;
  }
  KillAnswer confirm_kill(const FILE_LIST_ENTRY& entry, bool continue_to_ask) override {
    asked.push_back(entry.file_name);
    box_states.push_back(continue_to_ask);
    if (kills.empty()) return {kButtonCancel, continue_to_ask};
    auto a = kills.front();
    kills.pop_front();
    return a;
  }
  std::optional<NameAnswer> edit_entry(const FILE_LIST_ENTRY&) override { return edit; }
  int quit_question() override { return quit_answer; }

  std::deque<NameAnswer> names;
  std::deque<KillAnswer> kills;
  std::optional<NameAnswer> edit;
  int quit_answer = kButtonOk;
  std::vector<std::string> shown_names;
  std::vector<std::string> asked;
  std::vector<bool> box_states;
};

struct Folder {
  std::string dir;
  std::string path(const std::string& name) const { return platform::join_path(dir, name); }
  // ASSERT_TRUE returns from this helper alone, so the test goes on after a failed write. The
  // default text "x" is no chart header, which matters to tests that rebuild a list.
  void touch(const std::string& name, const std::string& text = "x") const {
    ASSERT_TRUE(platform::write_file_atomic(path(name), text));
  }
  bool has(const std::string& name) const { return platform::file_exists(path(name)); }
};

FILE_LIST_ENTRY entry(const std::string& name, const std::string& file_name, int type = 1,
                      int number = 0, const std::string& comments = "") {
  FILE_LIST_ENTRY e;
  e.name = name;
  e.comments = comments;
  e.file_name = file_name;
  e.chart_type = static_cast<std::int16_t>(type);
  e.file_number = static_cast<std::uint16_t>(number);
  return e;
}

// A chart file with a header of the given generation and, for the newer ones, chart data.
void write_chart_file(const Folder& f, const std::string& name, const FILE_LIST_ENTRY& e,
                      HeaderKind kind, const std::string& body = "body",
                      std::uint16_t flags = files::kBlockNatal,
                      const files::SessionBlocks& blocks = {}) {
  // The header comes from the entry alone, and its file name may differ from the name on disk. The
  // rebuild tests use that to make a copy with a wrong stored name.
  std::vector<std::uint8_t> bytes = files::encode_header_in_generation(kind, e);
  // These two generations carry chart data between header and body: flags, a 16-bit length, then
  // the blocks. The length is cast, so the encoded blocks must stay below 65536 bytes.
  if (kind == HeaderKind::kSecondGeneration || kind == HeaderKind::kReport) {
    auto data = files::encode_chart_data_blocks(flags, blocks);
    platform::ByteWriter w;
    w.u16(flags);
    w.u16(static_cast<std::uint16_t>(data.size()));
    bytes.insert(bytes.end(), w.data().begin(), w.data().end());
    bytes.insert(bytes.end(), data.begin(), data.end());
  }
  bytes.insert(bytes.end(), body.begin(), body.end());
  ASSERT_TRUE(platform::write_file_atomic(f.path(name), bytes));
}

// The count is a separate argument so that a list can claim more entries than it holds, such as 40
// with two entries given.
std::vector<std::uint8_t> list_file_bytes(const std::vector<FILE_LIST_ENTRY>& entries, int count) {
  platform::ByteWriter w;
  w.u16(static_cast<std::uint16_t>(count));
  for (const auto& e : entries) {
    auto b = encode_file_list_entry(e);
    w.bytes(b.data(), b.size());
  }
  return w.take();
}

// Reads the count from disk, low byte first, so it shows what was saved and not what the list
// holds in memory: bytes 6 and 0 give 6. A missing or shorter file gives -1, which no expected
// count equals.
int stored_count(const CHART_FILE_LIST& list) {
  auto bytes = platform::read_file(list.path());
  if (!bytes || bytes->size() < 2) return -1;
  return (*bytes)[0] | ((*bytes)[1] << 8);
}

// One answer names both files: the report gets type 1 and its graphic type 16, and they share
// number and name digits.
TEST(ChartFileList, FirstNatalChartWithGraphics) {
  Folder f{testing::fresh_directory("first")};
  CHART_FILE_LIST list(f.dir, f.dir);
  ScriptedDialogs dialogs;
  // Sixty characters against a limit of 50; the default name of 70 is cut the same way before the
  // dialog sees it.
  dialogs.names.push_back({std::string(60, 'N'), "comments"});
  std::vector<int> slots;
  std::vector<std::string> names;
  ASSERT_EQ(list.name_new_chart_files(dialogs, 1, true, std::string(70, 'd'), "dc", &slots, &names),
            0);
  EXPECT_EQ(names, (std::vector<std::string>{"NATAL0.OUT", "NATAL0.GRA"}));
  EXPECT_EQ(list.next_file_number(), 1);
  EXPECT_EQ(dialogs.shown_names[0], std::string(50, 'd') + "|dc|Natal");
  const FILE_LIST_ENTRY* report = list.entry(slots[0]);
  const FILE_LIST_ENTRY* graphic = list.entry(slots[1]);
  EXPECT_EQ(report->name, std::string(50, 'N'));
  EXPECT_EQ(report->chart_type, 1);
  EXPECT_EQ(graphic->chart_type, 16);
  EXPECT_EQ(graphic->file_number, report->file_number);
  // Written to the list file at once: a crash now loses nothing.
  EXPECT_EQ(stored_count(list), 2);
  CHART_FILE_LIST again(f.dir, f.dir);
  again.load();
  EXPECT_EQ(again.used_count(), 2);
  EXPECT_EQ(again.next_file_number(), 1);

  // The queue is empty, so the dialog returns nullopt and naming ends with 1 without adding an
  // entry.
  dialogs.names.clear();
  EXPECT_EQ(list.name_new_chart_files(dialogs, 2, false, "", ""), 1) << "Cancel";
  EXPECT_EQ(list.used_count(), 2);
}

// The first five calls take numbers 0 to 4. NATAL5.OUT then exists on disk without being listed,
// so the name moves to 6 and the next number to 7.
TEST(ChartFileList, ExistingFilesAreSkippedAndNumbersWrapAt999) {
  Folder f{testing::fresh_directory("skip")};
  CHART_FILE_LIST list(f.dir, f.dir);
  ASSERT_EQ(list.add_chart_files(1, false, "a", ""), 0);  // NATAL0.OUT
  for (int i = 1; i < 5; ++i) ASSERT_EQ(list.add_chart_files(1, false, "a", ""), 0);
  f.touch("NATAL5.OUT");
  std::vector<std::string> names;
  ASSERT_EQ(list.add_chart_files(1, false, "b", "", nullptr, &names), 0);
  EXPECT_EQ(names[0], "NATAL6.OUT");
  EXPECT_EQ(list.next_file_number(), 7);

  // A graphic file in the way moves both names on, so the two keep sharing their digits.
  f.touch("NATAL7.GRA");
  ASSERT_EQ(list.add_chart_files(1, true, "c", "", nullptr, &names), 0);
  EXPECT_EQ(names, (std::vector<std::string>{"NATAL8.OUT", "NATAL8.GRA"}));

  // File number 1000 gives the digits 1.
  CHART_FILE_LIST big(testing::fresh_directory("big"), testing::fresh_directory("big_charts"));
  FILE_LIST_ENTRY e = entry("x", "NATAL999.OUT", 1, 999);
  ASSERT_TRUE(big.insert_entry(e, 0));
  // Inserting into an empty list leaves the next number at 0, so the entry is saved and loaded by
  // a second list, which goes on from 999 to 1000.
  big.save();
  CHART_FILE_LIST loaded(platform::directory_of(big.path()), big.chart_directory());
  loaded.load();
  EXPECT_EQ(loaded.next_file_number(), 1000);
  ASSERT_EQ(loaded.add_chart_files(3, false, "t", "", nullptr, &names), 0);
  EXPECT_EQ(names[0], "TRANS1.OUT");
  // Only the digits wrap: the entry keeps 1000 although its name carries 1.
  EXPECT_EQ(loaded.entry(1)->file_number, 1000);
}

TEST(ChartFileList, AllNumbersTakenEndsWithAMessage) {
  Folder f{testing::fresh_directory("full")};
  // With PRBLM0 to PRBLM998 present the search finds no free name; it must stop with 1, add
  // nothing and name the chart type in one message.
  for (int i = 0; i < 999; ++i) f.touch("PRBLM" + std::to_string(i) + ".OUT");
  CHART_FILE_LIST list(f.dir, f.dir);
  EXPECT_EQ(list.add_chart_files(13, false, "p", ""), 1);
  EXPECT_EQ(list.used_count(), 0);
  ASSERT_EQ(recorded_messages().messages.size(), 1u);
  EXPECT_EQ(recorded_messages().messages[0].caption, "Error!");
  EXPECT_NE(recorded_messages().messages[0].text.find("Problem"), std::string::npos);
}

TEST(ChartFileList, SavingSkipsFreeSlots) {
  Folder f{testing::fresh_directory("save")};
  CHART_FILE_LIST list(f.dir, f.dir);
  for (const char* n : {"a", "b", "c"}) ASSERT_EQ(list.add_chart_files(1, false, n, ""), 0);
  // Taking out slot 1 moves c up and leaves slot 2 free. The slot count stays 3, while the file
  // must hold two entries.
  ASSERT_TRUE(list.take_out_entry(1));
  EXPECT_EQ(list.slot_count(), 3);
  EXPECT_FALSE(list.entry(2)) << "free slots gather at the end";
  EXPECT_EQ(list.entry(1)->name, "c");
  ASSERT_TRUE(list.save());
  auto bytes = platform::read_file(list.path());
  ASSERT_TRUE(bytes);
  // Two bytes of count and 126 for each of the two entries, 254 in all; a written free slot would
  // make it 380.
  EXPECT_EQ(bytes->size(), 2u + 2 * 126);
  EXPECT_EQ(stored_count(list), 2);
  EXPECT_FALSE(list.modified());
}

TEST(ChartFileList, DeletingRemovesTheFilesAndTheirCompanions) {
  Folder f{testing::fresh_directory("delete")};
  for (const char* n : {"NATAL1.OUT", "NATAL1.CMT", "NATAL1.CPG", "NATAL2.OUT", "NATAL2.CMT"})
    f.touch(n);
  CHART_FILE_LIST list(f.dir, f.dir);
  // Flags in the entry decide which companions go with the chart: a has both set, b has neither,
  // so NATAL2.CMT must stay.
  FILE_LIST_ENTRY a = entry("a", "NATAL1.OUT", 1, 1);
  a.has_comment_file = 1;
  a.has_companion_file = 1;
  ASSERT_TRUE(list.insert_entry(a, 0));
  ASSERT_TRUE(list.insert_entry(entry("b", "NATAL2.OUT", 1, 2), 0));
  // The slot of a is found by name, because inserting b at slot 0 may move it.
  ASSERT_TRUE(list.delete_entry(list.first(kKindAll) == 0 && list.entry(0)->name == "a" ? 0 : 1));
  EXPECT_FALSE(f.has("NATAL1.OUT"));
  EXPECT_FALSE(f.has("NATAL1.CMT"));
  EXPECT_FALSE(f.has("NATAL1.CPG"));
  // A full path with backslashes and another directory: only its last part is matched against the
  // list.
  list.remove_by_file_name("C:\\VELMOW\\NATAL2.OUT");
  EXPECT_FALSE(f.has("NATAL2.OUT"));
  EXPECT_TRUE(f.has("NATAL2.CMT")) << "its has_comment_file flag was not set";
  EXPECT_EQ(list.used_count(), 0);
}

// Names read from the list file end up in delete and write calls, so one with a directory part or
// ".." must be dropped on loading and refused on inserting.
TEST(ChartFileList, TamperedEntriesNeverReachOutsideTheChartFolder) {
  Folder outside{testing::fresh_directory("outside")};
  outside.touch("VICTIM.OUT");
  Folder user{testing::fresh_directory("user")};
  Folder charts{testing::fresh_directory("charts")};
  charts.touch("GOOD1.OUT");
  std::vector<FILE_LIST_ENTRY> entries = {entry("evil", "../outside/VICTIM.OUT"),
                                          entry("evil2", "..", 1, 3), entry("good", "GOOD1.OUT")};
  entries[0].file_name = "../outside/VIC";  // what 13 characters hold
  ASSERT_TRUE(platform::write_file_atomic(user.path(kFileListName), list_file_bytes(entries, 3)));
  CHART_FILE_LIST list(user.dir, charts.dir);
  list.load();
  EXPECT_EQ(list.used_count(), 1);
  EXPECT_EQ(list.entry(0)->file_name, "GOOD1.OUT");
  ASSERT_EQ(recorded_messages().messages.size(), 1u);
  EXPECT_NE(recorded_messages().messages[0].text.find(kFileListName), std::string::npos);
  EXPECT_FALSE(list.insert_entry(entry("evil", "../x.OUT"), 0));
  EXPECT_FALSE(list.insert_entry(entry("evil", "a/b"), 0));
  EXPECT_EQ(list.chart_path(entry("x", "../VICTIM.OUT")), "");
  // The last part of this path is the name of the outside file, which must survive the call.
  list.remove_by_file_name("/anything/../outside/VICTIM.OUT");
  EXPECT_TRUE(outside.has("VICTIM.OUT"));
}

TEST(ChartFileList, ACountBeyondTheFileIsReportedAndTheWholeEntriesKept) {
  Folder f{testing::fresh_directory("count")};
  auto bytes = list_file_bytes({entry("a", "NATAL0.OUT"), entry("b", "NATAL1.OUT", 1, 1)}, 40);
  // Two entries take 2 + 2 x 126 = 254 bytes. Cutting 10 leaves 242 after the count: one whole
  // entry and 116 bytes of the second, which must not be read as an entry.
  bytes.resize(bytes.size() - 10);  // the second entry cut short
  ASSERT_TRUE(platform::write_file_atomic(f.path(kFileListName), bytes));
  CHART_FILE_LIST list(f.dir, f.dir);
  list.load();
  EXPECT_EQ(list.used_count(), 1);
  EXPECT_EQ(list.next_file_number(), 1);
  ASSERT_EQ(recorded_messages().messages.size(), 1u);
  EXPECT_NE(recorded_messages().messages[0].text.find(f.path(kFileListName)), std::string::npos);
  // The next entry goes after the last whole one, and the count says so.
  ASSERT_EQ(list.add_chart_files(1, false, "c", ""), 0);
  EXPECT_EQ(stored_count(list), 2);
  EXPECT_EQ(platform::read_file(list.path())->size(), 2u + 2 * 126);
}

TEST(ChartFileList, RebuildRewritesAWrongStoredNameAndAddsNothingForIt) {
  Folder user{testing::fresh_directory("rb_user")};
  Folder charts{testing::fresh_directory("rb_charts")};
  CHART_FILE_LIST list(user.dir, charts.dir);
  ASSERT_TRUE(list.insert_entry(entry("two", "NATAL2.OUT", 1, 2), 0));
  ASSERT_TRUE(list.save());
  write_chart_file(charts, "NATAL2.OUT", entry("two", "NATAL2.OUT", 1, 2), HeaderKind::kReport);
  // NATAL3.OUT is a copy whose header still names NATAL2.OUT.
  write_chart_file(charts, "NATAL3.OUT", entry("copy", "NATAL2.OUT", 1, 2), HeaderKind::kReport);
  charts.touch("NATAL2.CMT");
  charts.touch("NOTES.TXT");
  platform::NullProgress progress;
  ASSERT_TRUE(list.rebuild(progress));
  auto h = files::read_chart_file_header(charts.path("NATAL3.OUT"));
  ASSERT_TRUE(h);
  EXPECT_EQ(h->entry.file_name, "NATAL3.OUT");
  // Only the stored file name is rewritten; the chart's name in the same header stays.
  EXPECT_EQ(h->entry.name, "copy");
  EXPECT_EQ(stored_count(list), 1) << "nothing added for NATAL3.OUT, NATAL2.CMT or NOTES.TXT";
}

// A link in the chart folder to a chart file elsewhere is neither listed nor written through.
TEST(ChartFileList, RebuildFollowsNoLinkOutOfTheChartFolder) {
  Folder user{testing::fresh_directory("ln_user")};
  Folder charts{testing::fresh_directory("ln_charts")};
  Folder outside{testing::fresh_directory("ln_outside")};
  // Its header names another file, so that a rebuild that followed the link would rewrite it.
  write_chart_file(outside, "NATAL5.OUT", entry("away", "NATAL9.OUT", 1, 5), HeaderKind::kReport);
  const auto before = platform::read_file(outside.path("NATAL5.OUT"));
  ASSERT_EQ(::symlink(outside.path("NATAL5.OUT").c_str(), charts.path("NATAL5.OUT").c_str()), 0);
  write_chart_file(charts, "NATAL6.OUT", entry("here", "NATAL6.OUT", 1, 6), HeaderKind::kReport);
  CHART_FILE_LIST list(user.dir, charts.dir);
  platform::NullProgress progress;
  ASSERT_TRUE(list.rebuild(progress));
  EXPECT_EQ(stored_count(list), 1) << "only the folder's own file";
  EXPECT_EQ(platform::read_file(outside.path("NATAL5.OUT")), before);
}

TEST(ChartFileList, RebuildAddsEveryGeneration) {
  Folder user{testing::fresh_directory("gen_user")};
  Folder charts{testing::fresh_directory("gen_charts")};
  write_chart_file(charts, "NATAL1.OUT", entry("Ren\xE9", "NATAL1.OUT", 1, 1),
                   HeaderKind::kFirstGeneration);
  write_chart_file(charts, "compa2.out", entry("Second", "COMPA2.OUT", 2, 2),
                   HeaderKind::kSecondGeneration);
  write_chart_file(charts, "NATAL3.GRA", entry("Graph", "NATAL3.GRA", 16, 3), HeaderKind::kReport);
  // A companion file adds no entry of its own; it sets has_companion_file on the graphic of the
  // same name, checked below at slot 1.
  charts.touch("NATAL3.CPG");
  // PLAIN.OUT has the extension but no header, and AVERYLONGNAME.OUT has neither a header nor an
  // 8.3 name, so neither may be listed.
  charts.touch("PLAIN.OUT", "no header at all");
  charts.touch("AVERYLONGNAME.OUT");
  CHART_FILE_LIST list(user.dir, charts.dir);
  list.load();  // no list file: it is rebuilt first
  ASSERT_EQ(list.used_count(), 3);
  std::vector<std::string> names;
  for (const auto& e : list.slots())
    if (e.used()) names.push_back(e.file_name + ":" + e.name + ":" + std::to_string(e.chart_type));
  // The rebuilt order is that of the file names by byte value, in which capitals come before small
  // letters.
  EXPECT_EQ(names, (std::vector<std::string>{"NATAL1.OUT:Ren\xE9:1", "NATAL3.GRA:Graph:16",
                                             "compa2.out:Second:2"}));
  EXPECT_EQ(list.entry(1)->has_companion_file, 1);
  // The highest number found is 3, in the middle entry, so the next is 4: it does not follow from
  // the last entry, which has 2.
  EXPECT_EQ(list.next_file_number(), 4);
  // Names are compared without regard to case: the header of compa2.out is left as it is.
  auto h = files::read_chart_file_header(charts.path("compa2.out"));
  EXPECT_EQ(h->kind, HeaderKind::kSecondGeneration);
  EXPECT_EQ(h->entry.file_name, "COMPA2.OUT");

  // Rebuilding again adds nothing: every file is listed.
  platform::NullProgress progress;
  list.rebuild(progress);
  EXPECT_EQ(stored_count(list), 3);

  // Command 712 reads the file back and sorts it.
  list.rebuild_command(progress);
  EXPECT_EQ(list.entry(0)->name, "Graph");
}

// The walk starts at the last checked entry and goes down. In the third case c5 is deleted, c4
// kept, c3 deleted, and Cancel at c2 ends it with c1 untouched. In the fourth c5 is kept, then the
// cleared box deletes c4 to c1 without asking.
TEST(ChartFileList, KillWalksFromTheLastCheckedEntry) {
  struct Case {
    const char* what;
    std::vector<KillAnswer> answers;
    std::vector<std::string> left;  // the entries still listed
    std::size_t asked;
  } cases[] = {
      {"OK with Continue To Ask cleared deletes all five", {{kButtonOk, false}}, {}, 1},
      {"No with Continue To Ask cleared closes",
       {{kButtonNo, false}},
       {"c1", "c2", "c3", "c4", "c5"},
       1},
      {"asking each: yes, no, yes, cancel",
       {{kButtonOk, true}, {kButtonNo, true}, {kButtonOk, true}, {kButtonCancel, true}},
       {"c1", "c2", "c4"},
       4},
      {"No, then OK with the box cleared", {{kButtonNo, true}, {kButtonOk, false}}, {"c5"}, 2},
  };
  for (const Case& c : cases) {
    Folder f{testing::fresh_directory("kill")};
    CHART_FILE_LIST list(f.dir, f.dir);
    for (int i = 1; i <= 5; ++i) {
      ASSERT_EQ(list.add_chart_files(1, false, "c" + std::to_string(i), ""), 0);
      // The file is made after its entry is added; made earlier, it would count as taken and the
      // number would move on.
      f.touch("NATAL" + std::to_string(i - 1) + ".OUT");
    }
    // This entry is never marked, so it must outlast the kill, and it accounts for the extra 1 in
    // the stored count.
    ASSERT_EQ(list.add_chart_files(1, false, "unchecked", ""), 0);
    for (int i = 0; i < 5; ++i) const_cast<FILE_LIST_ENTRY*>(list.entry(i))->checked = 1;
    ScriptedDialogs dialogs;
    dialogs.kills.assign(c.answers.begin(), c.answers.end());
    list.kill(dialogs, kKindReports, true, -1);
    std::vector<std::string> left;
    for (const auto& e : list.slots())
      if (e.used() && e.name != "unchecked") left.push_back(e.name);
    EXPECT_EQ(left, c.left) << c.what;
    EXPECT_EQ(dialogs.asked.size(), c.asked) << c.what;
    EXPECT_EQ(dialogs.asked.front(), "NATAL4.OUT") << c.what;
    EXPECT_EQ(stored_count(list), static_cast<int>(c.left.size()) + 1) << "saved: " << c.what;
    for (int i = 0; i < 5; ++i) {
      const bool kept =
          std::find(c.left.begin(), c.left.end(), "c" + std::to_string(i + 1)) != c.left.end();
      EXPECT_EQ(f.has("NATAL" + std::to_string(i) + ".OUT"), kept) << c.what << " " << i;
    }
  }
}

TEST(ChartFileList, EditRewritesTheHeaderInItsOwnGeneration) {
  struct Case {
    HeaderKind kind;
    // The header's size depends on the generation; bytes from this offset on, chart data included,
    // must come through unchanged.
    std::size_t header_bytes;
  } cases[] = {{HeaderKind::kFirstGeneration, 88},
               {HeaderKind::kSecondGeneration, 136},
               {HeaderKind::kReport, 136}};
  for (const Case& c : cases) {
    Folder f{testing::fresh_directory("edit")};
    CHART_FILE_LIST list(f.dir, f.dir);
    ASSERT_TRUE(list.insert_entry(entry("old", "NATAL0.OUT"), 0));
    write_chart_file(f, "NATAL0.OUT", entry("old", "NATAL0.OUT"), c.kind, "BODY");
    const auto before = *platform::read_file(f.path("NATAL0.OUT"));
    ScriptedDialogs dialogs;
    // The name has 66 characters and is cut to 50. The \xE9 is a letter outside ASCII, whose byte
    // shows which code page a header uses.
    dialogs.edit = NameAnswer{"Andr\xE9 " + std::string(60, 'x'), "new comments"};
    ASSERT_TRUE(list.edit(dialogs, 0));
    EXPECT_EQ(list.entry(0)->name.size(), 50u);
    const auto after = *platform::read_file(f.path("NATAL0.OUT"));
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(std::equal(before.begin() + static_cast<long>(c.header_bytes), before.end(),
                           after.begin() + static_cast<long>(c.header_bytes)))
        << "only the header is rewritten";
    auto h = files::read_chart_file_header(f.path("NATAL0.OUT"));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->kind, c.kind);
    EXPECT_EQ(h->entry.comments, "new comments");
    EXPECT_EQ(h->entry.name.substr(0, 6), "Andr\xE9 ");
    // This generation stores OEM text, where the letter is 0x82, while entry gives it back as ANSI
    // 0xE9.
    if (c.kind == HeaderKind::kSecondGeneration) {
      EXPECT_EQ(h->stored_entry.name.substr(0, 5), "Andr\x82");
    }
    EXPECT_FALSE(list.modified()) << "saved";
  }
  // A file whose header cannot be read is refused and the list is not saved.
  Folder f{testing::fresh_directory("edit_missing")};
  CHART_FILE_LIST list(f.dir, f.dir);
  ASSERT_TRUE(list.insert_entry(entry("old", "NATAL0.OUT"), 0));
  // Saved first, so that modified() afterwards can only come from the edit.
  list.save();
  EXPECT_FALSE(list.edit_entry(0, {"new", ""}));
  EXPECT_TRUE(list.modified());
  ASSERT_EQ(recorded_messages().messages.size(), 1u);
  EXPECT_NE(recorded_messages().messages[0].text.find(f.path("NATAL0.OUT")), std::string::npos);
}

TEST(ChartFileList, SortOrdersByNameCommentsAndType) {
  Folder f{testing::fresh_directory("sort")};
  CHART_FILE_LIST list(f.dir, f.dir);
  list.sort();
  ASSERT_EQ(recorded_messages().messages.size(), 1u);
  EXPECT_EQ(recorded_messages().messages[0].text, "No Files To sort!\n");
  // Names compare without regard to case: bob and Bob tie, and the comments aa put B.OUT before
  // A.OUT although it was added second.
  ASSERT_TRUE(list.insert_entry(entry("bob", "A.OUT", 1, 0, "zz"), 0));
  ASSERT_TRUE(list.insert_entry(entry("Bob", "B.OUT", 1, 1, "aa"), 1));
  ASSERT_TRUE(list.insert_entry(entry("alice", "C.OUT", 16, 2, "x"), 2));
  ASSERT_TRUE(list.insert_entry(entry("alice", "D.OUT", 1, 3, "X"), 3));
  list.sort();
  std::vector<std::string> order;
  for (const auto& e : list.slots())
    if (e.used()) order.push_back(e.file_name);
  // alice/x: "Natal" before "Natal-Graph"; bob by comments.
  EXPECT_EQ(order, (std::vector<std::string>{"D.OUT", "C.OUT", "B.OUT", "A.OUT"}));
  EXPECT_FALSE(list.modified());
  // With equal names, neither of types 40 and 1 sorts before the other, so the pair counts as
  // equal.
  EXPECT_FALSE(entry_less(entry("a", "", 40), entry("a", "", 1)));
  EXPECT_FALSE(entry_less(entry("a", "", 1), entry("a", "", 40)));
}

TEST(ChartFileList, CheckedMarksAndNavigation) {
  Folder f{testing::fresh_directory("marks")};
  CHART_FILE_LIST list(f.dir, f.dir);
  // Slots 0, 2 and 4 are reports, 1 and 3 graphics. Marking all but slot 1 gives three marked
  // reports and one marked graphic.
  const int types[] = {1, 16, 2, 17, 3};
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(list.insert_entry(
        entry("e" + std::to_string(i), "F" + std::to_string(i) + ".OUT", types[i], i), i));
  for (int i : {0, 2, 3, 4}) const_cast<FILE_LIST_ENTRY*>(list.entry(i))->checked = 1;
  EXPECT_EQ(list.count(kKindAll), 5);
  EXPECT_EQ(list.count(kKindReports), 3);
  EXPECT_EQ(list.count(kKindGraphics), 2);
  EXPECT_EQ(list.count_checked(kKindReports), 3);
  // The limit of 2 stops collecting before slot 4, which is marked too.
  EXPECT_EQ(list.collect_checked(kKindReports, 2), (std::vector<int>{0, 2}));
  EXPECT_EQ(list.collect_checked(kKindAll, 10), (std::vector<int>{0, 2, 3, 4}));
  EXPECT_EQ(list.first(kKindGraphics), 1);
  EXPECT_EQ(list.last(kKindGraphics), 3);
  // nth counts from 0 within the kind: 2 is the third report, in slot 4, and 3 is past the end.
  EXPECT_EQ(list.nth(kKindReports, 2), 4);
  EXPECT_EQ(list.nth(kKindReports, 3), -1);
  list.clear_checked(kKindGraphics);
  EXPECT_EQ(list.count_checked(kKindAll), 3);
  EXPECT_TRUE(list.modified());
  list.clear_checked(kKindAll);
  EXPECT_EQ(list.count_checked(kKindAll), 0);
}

TEST(ChartFileList, InsertEntry) {
  Folder f{testing::fresh_directory("insert")};
  CHART_FILE_LIST list(f.dir, f.dir);
  // Position 5 lies past the end of the empty list and is accepted; the entry's number 40 does not
  // raise the next number.
  ASSERT_TRUE(list.insert_entry(entry("a", "A.OUT", 1, 40), 5));
  EXPECT_EQ(list.next_file_number(), 0) << "into an empty list the next number starts at 0";
  ASSERT_TRUE(list.insert_entry(entry("b", "B.OUT"), 0));
  EXPECT_EQ(list.entry(0)->name, "b") << "P's place";
  EXPECT_EQ(list.entry(1)->name, "a");
  // One entry and one free slot remain, so the next insert reuses the slot and the slot count
  // stays 2.
  ASSERT_TRUE(list.take_out_entry(1));  // leaves a free slot at the end
  ASSERT_TRUE(list.insert_entry(entry("c", "C.OUT"), 0));
  EXPECT_EQ(list.entry(1)->name, "c") << "the free slot after P";
  EXPECT_EQ(list.slot_count(), 2);
  EXPECT_EQ(list.used_count(), 2);
}

TEST(ChartFileList, ReadFileIntoData) {
  Folder f{testing::fresh_directory("read")};
  CHART_FILE_LIST list(f.dir, f.dir);
  files::SessionBlocks blocks;
  blocks.first.name = "Ann";
  blocks.second.name = "Bob";
  blocks.transit[0] = 9;
  // Only the two persons and the transit block are written. The session's old event name must come
  // back empty, since a read also resets blocks the file lacks.
  const std::uint16_t flags = files::kBlockCompat | files::kBlockTransit;
  write_chart_file(f, "COMPA0.OUT", entry("c", "COMPA0.OUT", 2), HeaderKind::kReport, "b", flags,
                   blocks);
  write_chart_file(f, "NATAL1.OUT", entry("n", "NATAL1.OUT", 1, 1), HeaderKind::kFirstGeneration);
  ASSERT_TRUE(list.insert_entry(entry("c", "COMPA0.OUT", 2), 0));
  ASSERT_TRUE(list.insert_entry(entry("n", "NATAL1.OUT", 1, 1), 1));
  files::SessionBlocks session;
  session.event.name = "kept?";
  ASSERT_TRUE(list.read_file_into_data(0, session));
  EXPECT_EQ(session.first.name, "Ann");
  EXPECT_EQ(session.second.name, "Bob");
  EXPECT_EQ(session.event.name, "");
  EXPECT_EQ(session.transit[0], 9);
  EXPECT_TRUE(recorded_messages().messages.empty());

  // A first-generation file has no chart data blocks to read, so it is refused with a message.
  EXPECT_FALSE(list.read_file_into_data(1, session));
  ASSERT_EQ(recorded_messages().messages.size(), 1u);
  EXPECT_EQ(recorded_messages().messages[0].text, "Can't Get Info From Earlier VELMO .OUT Files.");

  // Chart data whose length runs past the file.
  auto bytes = *platform::read_file(f.path("COMPA0.OUT"));
  // The header takes 136 bytes and flags with length 4, which leaves 160 bytes for the blocks,
  // fewer than the stored length.
  bytes.resize(300);
  ASSERT_TRUE(platform::write_file_atomic(f.path("COMPA0.OUT"), bytes));
  recorded_messages().clear();
  EXPECT_FALSE(list.read_file_into_data(0, session));
  ASSERT_EQ(recorded_messages().messages.size(), 1u);
  EXPECT_NE(recorded_messages().messages[0].text.find(f.path("COMPA0.OUT")), std::string::npos);
}

TEST(ChartFileList, QuitQuestion) {
  Folder f{testing::fresh_directory("quit")};
  CHART_FILE_LIST list(f.dir, f.dir);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(list.add_chart_files(1, true, "q", ""), 0);
    // Created after the add, so that the numbers stay 0, 1 and 2.
    f.touch("NATAL" + std::to_string(i) + ".OUT");
    f.touch("NATAL" + std::to_string(i) + ".GRA");
  }
  ScriptedDialogs dialogs;
  dialogs.quit_answer = kButtonCancel;
  EXPECT_FALSE(list.quit(dialogs));
  EXPECT_EQ(stored_count(list), 6);
  dialogs.quit_answer = kButtonNo;
  EXPECT_TRUE(list.quit(dialogs));
  EXPECT_EQ(stored_count(list), 0) << "the list file is written again with no entries";
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(f.has("NATAL" + std::to_string(i) + ".OUT"));
    EXPECT_FALSE(f.has("NATAL" + std::to_string(i) + ".GRA"));
  }
  EXPECT_FALSE(list.loaded());

  // The list file now holds no entries, so the one stored after OK is the entry added here.
  CHART_FILE_LIST yes(f.dir, f.dir);
  ASSERT_EQ(yes.add_chart_files(2, false, "y", ""), 0);
  dialogs.quit_answer = kButtonOk;
  EXPECT_TRUE(yes.quit(dialogs));
  EXPECT_EQ(stored_count(yes), 1);
}

TEST(ChartFileList, ReleasedListsAreReadAgainAfterTheMemoryIsDiscarded) {
  Folder f{testing::fresh_directory("discard")};
  CHART_FILE_LIST list(f.dir, f.dir);
  ASSERT_EQ(list.add_chart_files(1, false, "a", ""), 0);
  list.release();
  EXPECT_FALSE(list.modified());
  // Discarding drops the entries from memory, so the count and next number below must come from
  // the file, where the add had already stored them.
  list.discard();
  EXPECT_FALSE(list.loaded());
  EXPECT_EQ(list.count(kKindAll), 1) << "loaded again on use";
  EXPECT_EQ(list.next_file_number(), 1);
}

TEST(ChartFileList, IdentityOfChartHelperAndCommentFiles) {
  Folder f{testing::fresh_directory("identity")};
  write_chart_file(f, "NATAL0.OUT", entry("Ann", "NATAL0.OUT"), HeaderKind::kSecondGeneration);
  // The header of this file names it x, but the title given by the caller wins for a helper file.
  write_chart_file(f, "GUIDE.HLP", entry("x", "GUIDE.HLP"), HeaderKind::kReport);
  f.touch("NATAL0.CMT", "comment text");
  auto a = open_chart_identity(f.path("NATAL0.OUT"));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->entry.name, "Ann");
  EXPECT_FALSE(a->ansi_text);
  auto h = open_chart_identity(f.path("GUIDE.HLP"), "A Guide");
  EXPECT_EQ(h->entry.name, "A Guide");
  EXPECT_EQ(h->entry.comments, "VELMO-Helper File");
  EXPECT_EQ(h->entry.chart_type, -1);
  // Comment files have no header to read; the entry is made up, with type -2 and an empty name.
  auto c = open_chart_identity(f.path("NATAL0.CMT"));
  EXPECT_EQ(c->entry.name, "");
  EXPECT_EQ(c->entry.comments, "VELMO Comment File");
  EXPECT_EQ(c->entry.chart_type, -2);
  // The missing file gives nullopt and the one message; the three opens before it gave none.
  EXPECT_FALSE(open_chart_identity(f.path("NONE.OUT")));
  ASSERT_EQ(recorded_messages().messages.size(), 1u);
}

}  // namespace
}  // namespace velmo::files
