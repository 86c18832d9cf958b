// The compile jobs end to end over the engine, with fixture report texts: the option masks of the
// natal kinds, option bit 12, the compile sequence with its progress texts, the files and their
// chart file list entries, and every way a compile can fail or be cancelled.
#include "app/compile/chart_job.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "app/chart/aspects.h"
#include "app/chart/body_fields.h"
#include "app/compile/transit_job.h"
#include "app/files/chart_file.h"
#include "app/files/chart_file_list.h"
#include "app/reports/tests/report_fixture.h"
#include "platform/directories.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::compile {
namespace {

namespace fx = reports::fixture;

constexpr std::uint16_t kHouses = 0x0020, kAspects = 0x0040, kExtAspects = 0x0080,
                        kSummary = 0x0100, kMisc = 0x0200, kText = 0x0400, kVertex = 0x0800,
                        kNoTime = 0x1000, kExtInfo = 0x2000;

// An input of 0xFFFF shows which bits a kind lets through, and an input of 0 shows which ones it
// forces on. For signs and houses these are 0x0D21 and 0x0020: the house bit is set even if the
// user had it off.
TEST(NatalOptionWord, EachKindMasksTheUsersOptions) {
  struct Case {
    int kind;
    std::uint16_t in, out;
  };
  // The default kind passes the user's word through as it is. For the signs-only kind, 0x0D01 is
  // Vertex 0x0800, print text 0x0400, summary 0x0100 and sidereal 1.
  for (const Case& c : {
           Case{kDefaultChart, 0x2FE1, 0x2FE1},
           // Signs only: summary, print text, Vertex and sidereal survive; no houses, aspects.
           Case{kSignsOnly, kHouses | kAspects | kSummary | kMisc, kSummary},
           Case{kSignsOnly, 0xFFFF, 0x0D01},
           Case{kSignsHouses, 0xFFFF, 0x0D21},
           Case{kSignsHouses, 0, kHouses},
           Case{kSignsHousesAspects, 0xFFFF, 0x0FE1},
           Case{kSignsHousesAspects, 0, kHouses | kAspects},
           // Complete: houses, aspects and misc. information always; the user's extended aspects,
           // extended info, summary, print text, Vertex and sidereal kept.
           Case{kCompleteChart, 0, kHouses | kAspects | kMisc},
           Case{kCompleteChart, kExtAspects | kExtInfo | kSummary | kText | kVertex | 1,
                kExtAspects | kExtInfo | kSummary | kText | kVertex | 1 | kHouses | kAspects |
                    kMisc},
           Case{kCompleteChart, 0xFFFF, 0x2FFF},
       })
    EXPECT_EQ(natal_option_word(c.kind, c.in), c.out) << "kind " << c.kind << " in " << c.in;
}

// Months are added first, then days, and a day past the end of its month is carried over until it
// fits. DATES is written as month, day, year.
TEST(NextTransitDate, MonthsAndDaysNormalised) {
  // 31 January of a common year: 31 February is 3 March, one month on 3 April.
  DATES d = next_transit_date({1, 31, 1990}, 1, 0);
  EXPECT_EQ(d.month, 3);
  EXPECT_EQ(d.day, 3);
  // The step starts from the previous result and not from the first date, so a series that has
  // slipped from the 31st to the 3rd stays on the 3rd.
  d = next_transit_date(d, 1, 0);
  EXPECT_EQ(d.month, 4);
  EXPECT_EQ(d.day, 3);
  d = next_transit_date({12, 15, 1990}, 1, 20);  // 35 January 1991
  EXPECT_EQ(d.year, 1991);
  EXPECT_EQ(d.month, 2);
  EXPECT_EQ(d.day, 4);
  // 62 less the 31 days of January leaves 31 February, and less the 28 days of February leaves 3
  // March, so a single carry would not be enough.
  d = next_transit_date({1, 31, 1990}, 0, 31);  // 62 January: twice past a month's end
  EXPECT_EQ(d.month, 3);
  EXPECT_EQ(d.day, 3);
}

// Keeps the messages in order and cancels at a chosen moment. cancel_after counts calls of pump():
// with 2, the first call lowers it to 1 and the second to 0, which sets cancel. With 0, the
// default, the countdown never starts. Once set, cancel stays set, because nothing here clears it.
class RecordingProgress : public platform::Progress {
 public:
  void set_message(std::string_view m) override { messages.emplace_back(m); }
  void pump() override {
    if (cancel_after > 0 && --cancel_after == 0) cancel = true;
  }
  bool cancelled() const override { return cancel; }
  std::vector<std::string> messages;
  int cancel_after = 0;
  bool cancel = false;
};

// Answers the naming question without a user: it accepts the offered name and comments unchanged,
// or returns nothing when cancel is set. The offered texts are stored before that decision, so a
// test can read them in either case.
class ScriptedDialogs : public files::ChartFileDialogs {
 public:
  std::optional<files::NameAnswer> name_chart(const std::string& name, const std::string& comments,
                                              const std::string& type) override {
    asked_name = name;
    asked_comments = comments;
    asked_type = type;
    if (cancel) return std::nullopt;
    return files::NameAnswer{name, comments};
  }
  files::KillAnswer confirm_kill(const files::FILE_LIST_ENTRY&, bool) override { return {}; }
  std::optional<files::NameAnswer> edit_entry(const files::FILE_LIST_ENTRY&) override {
    return std::nullopt;
  }
  int quit_question() override { return files::kButtonOk; }
  bool cancel = false;
  std::string asked_name, asked_comments, asked_type;
};

// Builds a birth record with a fixed sex and place text; only the name, date, time, coordinates
// and zone hours vary. Zone hours count positive to the west, so New York is 5. The place text
// stays New York even where the coordinates lie elsewhere.
chart::BIRTH_REC person(const char* name, DATES date, TIM time, DEG_MIN lat, DEG_MIN lon,
                        int zone) {
  chart::BIRTH_REC b;
  b.name = name;
  b.sex = 1;
  b.country = "USA";
  b.state = "New York";
  b.location = "New York";
  b.birth_date = date;
  b.birth_time = time;
  b.latitude = lat;
  b.longitude = lon;
  b.zone_hours = static_cast<std::int16_t>(zone);
  return b;
}

// Holds everything a job needs for one test. context_ keeps plain pointers to the other members,
// so they have to outlive the job; job_ is declared last and is therefore destroyed first.
class ChartJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both directories start out empty, which is why the first file of each kind is numbered 0 in
    // these tests.
    user_ = testing::fresh_directory("user");
    charts_ = testing::fresh_directory("charts");
    fx::use(fx::make_all("texts"));
    platform::directories().data = testing::build_data_directory();
    list_ = std::make_unique<files::CHART_FILE_LIST>(user_, charts_);
    list_->load();
    session_.persons[0] =
        person("Ann Lee", {3, 14, 1962}, {8, 45, 0}, {40, 43, 'N'}, {73, 59, 'W'}, 5);
    session_.persons[1] =
        person("Bob Ray", {11, 2, 1958}, {23, 10, 0}, {51, 27, 'N'}, {2, 35, 'W'}, 0);
    session_.persons[2] =
        person("Event", {1, 31, 1990}, {12, 0, 0}, {40, 43, 'N'}, {73, 59, 'W'}, 5);
    // With a known birth time the jobs leave option bit 12 alone; the test for unknown times
    // clears this again.
    for (auto& r : session_.rect) r.time_known = 1;
    // Three charts, bodies 1 to 10 in the later ones, one month and no days between them.
    session_.transit = {3, 1, 10, 1, 0, 0};
    // Extended aspects, extended info and Vertex are left out, so the expected option words below
    // do not contain them.
    const std::uint16_t all = kHouses | kAspects | kSummary | kMisc | kText;
    // Every kind's record gets the same values with both outputs on, so a test does not depend on
    // which record its kind reads.
    for (auto& o : options_) o = {all, 2, kOutputReport | kOutputGraphic, 0};
    context_.session = &session_;
    context_.options = &options_;
    context_.file_list = list_.get();
    context_.dialogs = &dialogs_;
    context_.progress = &progress_;
    context_.chart = &chart_;
  }
  void TearDown() override { reports::text_libraries().release_all(); }

  // The job is kept after the run so that a test can still ask it for its saved options and the
  // files it made.
  int run(int kind) {
    job_ = make_chart_job(context_, kind);
    return job_->run();
  }
  // The list as the file now holds it.
  files::CHART_FILE_LIST reloaded() {
    // A second list object loaded from disk shows what was really saved; list_ only shows what the
    // running job holds in memory.
    files::CHART_FILE_LIST again(user_, charts_);
    again.load();
    return again;
  }
  std::vector<std::string> chart_files() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(charts_))
      names.push_back(e.path().filename().string());
    // A directory is read in no fixed order, so the names are sorted to compare with a literal
    // list. This puts .GRA before .OUT.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Returns the text behind the header and the data blocks. The checks are EXPECT and not ASSERT
  // because ASSERT returns without a value, which a function with a result does not allow.
  std::string body_of(const std::string& path) {
    auto bytes = platform::read_file(path, 1u << 24);
    EXPECT_TRUE(bytes);
    auto header = files::parse_chart_file_header(*bytes, nullptr);
    EXPECT_TRUE(header);
    return std::string(bytes->begin() + static_cast<long>(header->body_offset), bytes->end());
  }

  std::string user_, charts_;
  std::unique_ptr<files::CHART_FILE_LIST> list_;
  shell::SessionData session_;
  shell::ChartOptions options_{};
  ScriptedDialogs dialogs_;
  RecordingProgress progress_;
  chart::CHART_DATA chart_;
  JobContext context_;
  std::unique_ptr<CHART_JOB> job_;
};

// The fixture's option words do not contain bit 12, so finding it afterwards means that the job
// added it. The loop takes natal, compatibility and transit kinds alike, and the last part proves
// that the bit stays off once the time is known.
TEST_F(ChartJobTest, UnknownBirthTimeSetsBit12InEveryKind) {
  session_.rect[0].time_known = 0;
  for (int kind : {1, 2, 3, 4, 5, 8, 9}) {
    auto job = make_chart_job(context_, kind);
    ASSERT_TRUE(job) << kind;
    // setup() alone is enough here, since both words are already settled when it returns.
    ASSERT_EQ(job->setup(), 1) << kind;
    EXPECT_TRUE(job->option_record().flags & kNoTime) << kind;
    EXPECT_TRUE(job->saved_options() & kNoTime) << kind;
    job->finish(0);
  }
  session_.rect[0].time_known = 1;
  auto job = make_chart_job(context_, kDefaultChart);
  ASSERT_EQ(job->setup(), 1);
  EXPECT_FALSE(job->option_record().flags & kNoTime);
}

TEST_F(ChartJobTest, CompleteNatalChartWritesItsFilesAndListEntries) {
  ASSERT_EQ(run(kCompleteChart), 1);
  EXPECT_EQ(progress_.messages,
            (std::vector<std::string>{kCompilingText, kGraphicsText, kReportsText}));
  EXPECT_EQ(dialogs_.asked_name, "Ann Lee");
  EXPECT_EQ(dialogs_.asked_comments, "Natal: Complete Chart");  // the level, not only the type
  EXPECT_EQ(chart_files(), (std::vector<std::string>{"NATAL0.GRA", "NATAL0.OUT"}));
  // files_made() follows the order of writing, graphics before report, while the list checked next
  // has the report entry first.
  EXPECT_EQ(job_->files_made(),
            (std::vector<std::string>{platform::join_path(charts_, "NATAL0.GRA"),
                                      platform::join_path(charts_, "NATAL0.OUT")}));
  files::CHART_FILE_LIST list = reloaded();
  ASSERT_EQ(list.used_count(), 2);
  EXPECT_EQ(list.entry(0)->file_name, "NATAL0.OUT");
  EXPECT_EQ(list.entry(0)->chart_type, 1);
  EXPECT_EQ(list.entry(1)->file_name, "NATAL0.GRA");
  // The two entries of one chart differ in type: the report carries the natal type 1, the graphic
  // file 16.
  EXPECT_EQ(list.entry(1)->chart_type, 16);

  // The report file: header with the entry, block flags bit 0, the first person's records.
  const std::string path = platform::join_path(charts_, "NATAL0.OUT");
  auto bytes = platform::read_file(path, 1u << 24);
  ASSERT_TRUE(bytes);
  auto header = files::parse_chart_file_header(*bytes, nullptr);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->kind, files::HeaderKind::kReport);
  // The entry inside the file has to equal the one in the list, field for field.
  EXPECT_EQ(header->entry, *list.entry(0));
  EXPECT_EQ(header->block_flags, 1);
  EXPECT_EQ(header->data_size, 248);
  // The body follows directly on the data: 140 bytes of header and 248 for the one person make
  // 388.
  EXPECT_EQ(header->body_offset, 140u + 248u);
  files::SessionBlocks blocks;
  // The block flags from the header tell the decoder which records the data holds, here just the
  // first person's.
  ASSERT_TRUE(files::decode_chart_data_blocks(
      header->block_flags, std::span(bytes->data() + header->data_offset, header->data_size),
      blocks, nullptr));
  EXPECT_EQ(blocks.first.name, "Ann Lee");
  EXPECT_EQ(blocks.first.birth_date.year, 1962);
  const std::string body = body_of(path);
  // These 19 characters are the title line of 16, its line end and the start of the next line.
  EXPECT_EQ(body.substr(0, 19), "T:Ann~ Lee/Natal\n^1");
  for (const char* section : {"Sun in Pisces", "Sun house", "AH\n", "(PLANETS 11,1)", "CUSPS\n",
                              "SIGNS\n", "SUM:Ann~ Lee", "M:"})
    EXPECT_NE(body.find(section), std::string::npos) << section;
  // A compile that succeeds must not have shown a message box either.
  EXPECT_TRUE(testing::recorded_messages().messages.empty());
}

TEST_F(ChartJobTest, SignsOnlyKeepsTheSummaryWithoutHousesOrAspects) {
  ASSERT_EQ(run(kSignsOnly), 1);
  // The record held houses, aspects, summary, misc. information and print text; the kind's mask
  // leaves the last but one out along with houses and aspects, so two bits remain.
  EXPECT_EQ(job_->saved_options(), kSummary | kText);
  const std::string body = body_of(platform::join_path(charts_, "NATAL0.OUT"));
  EXPECT_NE(body.find("Sun in Pisces"), std::string::npos);
  EXPECT_NE(body.find("SUM:Ann~ Lee\nSC\nPO:"), std::string::npos);
  // Each of these marks belongs to a part that needs houses or aspects, so one hit would mean that
  // a section ignored the masked options.
  for (const char* absent : {" house ", "AH\n", "CUSPS", "(HOUSES", "(ASPECTS", "HE:", "AC:"})
    EXPECT_EQ(body.find(absent), std::string::npos) << absent;
}

TEST_F(ChartJobTest, AFailingHouseSystemLeavesNoEntryAndNoFile) {
  // At 70 degrees north the house calculation fails. The files are named in setup(), before
  // compute(), so entries already exist by then and have to be taken back.
  session_.persons[0].latitude = {70, 0, 'N'};
  EXPECT_EQ(run(kDefaultChart), 0);
  const auto& boxes = testing::recorded_messages().messages;
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].text, "Too High Latitude for Ascendant, or Too Low Latitude for Vertex!!");
  // The list in memory and the one on disk are checked separately, since removing an entry from
  // one alone would leave them at odds.
  EXPECT_EQ(list_->used_count(), 0);
  EXPECT_EQ(reloaded().used_count(), 0);
  EXPECT_TRUE(chart_files().empty());
  EXPECT_TRUE(job_->files_made().empty());
}

TEST_F(ChartJobTest, AReportThatCannotBeCreatedIsReportedAndItsEntryRemoved) {
  // With the graphic output off, the report is the first file the job tries to create, so the
  // single message must come from it.
  for (auto& o : options_) o.output = kOutputReport;
  // The charts directory is pointed at a folder that does not exist, so creating the report has to
  // fail.
  list_->set_directories(user_, platform::join_path(charts_, "missing"));
  EXPECT_EQ(run(kDefaultChart), 0);
  const auto& boxes = testing::recorded_messages().messages;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "ERROR!!");
  EXPECT_NE(boxes[0].text.find(platform::join_path(charts_, "missing/NATAL0.OUT")),
            std::string::npos);
  EXPECT_EQ(reloaded().used_count(), 0);
}

// The graphic writer only reports; the job removes both entries, since the report is never made.
TEST_F(ChartJobTest, AGraphicFileThatCannotBeWrittenIsReportedAndItsEntriesRemoved) {
  // A folder where the graphic file should go: it cannot be replaced by a file.
  std::filesystem::create_directory(platform::join_path(charts_, "NATAL0.GRA"));
  EXPECT_EQ(run(kDefaultChart), 0);
  const auto& boxes = testing::recorded_messages().messages;
  // One message, not two: the compile stops at the graphic file and does not go on to the report.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "ERROR!!");
  EXPECT_EQ(list_->used_count(), 0);
  EXPECT_EQ(reloaded().used_count(), 0);
  EXPECT_TRUE(job_->files_made().empty());
}

TEST_F(ChartJobTest, AReportThatCannotBeWrittenIsReportedAndRemoved) {
  // The size limit set below would hit a graphic file as well, so only the report is asked for.
  for (auto& o : options_) o.output = kOutputReport;
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // Writing past the limit raises SIGXFSZ, which ends the process by default. When it is ignored,
  // the write fails with an error that the job can report.
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit is lowered, so it can be raised again afterwards. The body starts at byte
  // 388, which leaves 612 bytes for the report text.
  small.rlim_cur = 1000;  // the header and the first bodies, not the whole report
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int result = run(kCompleteChart);
  // The limit and the handler go back before the first check, so that neither the test's own
  // output nor later tests run under them.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, old_handler);
  EXPECT_EQ(result, 0);
  const auto& boxes = testing::recorded_messages().messages;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "ERROR!!");
  EXPECT_NE(boxes[0].text.find(platform::join_path(charts_, "NATAL0.OUT")), std::string::npos)
      << boxes[0].text;
  EXPECT_EQ(reloaded().used_count(), 0);
  EXPECT_TRUE(chart_files().empty());
}

TEST_F(ChartJobTest, CancelledNamingMakesNothing) {
  dialogs_.cancel = true;
  EXPECT_EQ(run(kDefaultChart), 0);
  // The first message is shown before the naming question, and the later ones must not appear once
  // it is cancelled.
  EXPECT_EQ(progress_.messages, (std::vector<std::string>{kCompilingText}));
  EXPECT_EQ(reloaded().used_count(), 0);
  EXPECT_TRUE(chart_files().empty());
}

TEST_F(ChartJobTest, CancelBeforeAnyFileLeavesNoEntries) {
  // The second pump() call sets the flag. No file has been written by then, so the entries made in
  // setup() are removed again.
  progress_.cancel_after = 2;  // after the chart is computed
  EXPECT_EQ(run(kCompleteChart), 0);
  EXPECT_TRUE(chart_files().empty());
  EXPECT_EQ(reloaded().used_count(), 0);
}

TEST_F(ChartJobTest, CancelWhileWritingKeepsTheFiles) {
  // A cancel at this point still gives the result 0, but the files already begun and their entries
  // stay. The count depends on how often the jobs call pump(), so it has to follow any change to
  // those calls.
  progress_.cancel_after = 8;  // past setup, compute and the graphics, inside the report
  EXPECT_EQ(run(kCompleteChart), 0);
  EXPECT_EQ(chart_files(), (std::vector<std::string>{"NATAL0.GRA", "NATAL0.OUT"}));
  EXPECT_EQ(reloaded().used_count(), 2);
  const std::string body = body_of(platform::join_path(charts_, "NATAL0.OUT"));
  // The body has the Ascendant text but not the cusp table, so the report stopped between the two
  // and was not merely marked as cancelled.
  EXPECT_NE(body.find("Ascendant in"), std::string::npos);
  EXPECT_EQ(body.find("CUSPS"), std::string::npos);
  EXPECT_TRUE(testing::recorded_messages().messages.empty());
}

TEST_F(ChartJobTest, CompatibilityChartOfBothPersons) {
  session_.persons[0].name = std::string(30, 'a');
  session_.persons[1].name = std::string(30, 'b');
  ASSERT_EQ(run(kCompatibility), 1);
  // The joined name is cut at 50 characters: 30, then 3 for the separator, then 17 of the second
  // name.
  EXPECT_EQ(dialogs_.asked_name, std::string(30, 'a') + " & " + std::string(17, 'b'));
  EXPECT_EQ(dialogs_.asked_comments, "Compat");
  EXPECT_EQ(chart_files(), (std::vector<std::string>{"COMPA0.GRA", "COMPA0.OUT"}));
  const std::string path = platform::join_path(charts_, "COMPA0.OUT");
  auto header = files::read_chart_file_header(path);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->block_flags, 4);
  // One record of 248 bytes for each person, 496 in all.
  EXPECT_EQ(header->data_size, 248 + 248);
  const std::string body = body_of(path);
  EXPECT_NE(body.find("SEC:" + std::string(30, 'a')), std::string::npos);
  EXPECT_NE(body.find("SEC:" + std::string(30, 'b')), std::string::npos);
  EXPECT_NE(body.find("CS:"), std::string::npos);
  // Each person's bodies carry their houses in the other person's chart.
  EXPECT_NE(body.find("'s house "), std::string::npos);
}

// The series starts on the event's date, 31 January 1990, and takes two steps of a month. The
// dates pass through 31 February and so match those of the NextTransitDate test.
TEST_F(ChartJobTest, TransitSeriesFromTheEndOfJanuary) {
  ASSERT_EQ(run(kTransits), 1);
  EXPECT_EQ(chart_files(), (std::vector<std::string>{"TRANS0.GRA", "TRANS0.OUT"}));
  const std::string path = platform::join_path(charts_, "TRANS0.OUT");
  auto header = files::read_chart_file_header(path);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->block_flags, 8);
  // The data holds the natal person's 248 bytes and 236 more for the transits.
  EXPECT_EQ(header->data_size, 248 + 236);
  const std::string body = body_of(path);
  EXPECT_NE(body.find("DATE 1: 1/31/90\n"), std::string::npos);
  EXPECT_NE(body.find("DATE 2: 3/3/90\n"), std::string::npos);
  EXPECT_NE(body.find("DATE 3: 4/3/90\n"), std::string::npos);
  EXPECT_NE(body.find("TP:3 Sun-Pluto 1/0\n"), std::string::npos);
}

TEST_F(ChartJobTest, TransitBodiesSitInTheNatalHouses) {
  // Two charts, ten days apart, with bodies 5 to 7 for the later one.
  session_.transit = {2, 5, 7, 0, 10, 0};
  // The job is built as TRANSIT_JOB itself, because the test reads series(), and it is taken step
  // by step so that nothing is written.
  TRANSIT_JOB job(context_);
  ASSERT_EQ(job.setup(), 1);
  ASSERT_EQ(job.compute(), 1);
  const auto& series = job.series();
  ASSERT_EQ(series.size(), 2u);
  // The first chart covers bodies 1 to 12 whatever range was set; the range 5 to 7 applies from
  // the second chart on.
  EXPECT_EQ(series[0].first_body, 1);
  EXPECT_EQ(series[0].last_body, 12);
  EXPECT_EQ(series[1].first_body, 5);
  EXPECT_EQ(series[1].last_body, 7);
  // 31 January and ten days is 41 January, which is 10 February.
  EXPECT_EQ(series[1].date.day, 10);
  EXPECT_EQ(series[1].date.month, 2);
  // The natal chart's cusps stay in force, and each transit body lies in the house of the
  // natal cusps that holds its longitude.
  EXPECT_NE(chart_.cusps[1], -60);
  for (const TransitChart& m : series)
    for (int b = m.first_body; b <= m.last_body; ++b)
      EXPECT_EQ(m.bodies[b].house, chart::house_of(m.bodies[b].longitude, chart_.cusps)) << b;
  job.finish(1);
}

}  // namespace
}  // namespace velmo::compile
