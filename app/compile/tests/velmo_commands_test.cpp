// `velmo session` and `velmo compile` as a user runs them: the session file edited with the
// dialogs' ranges, conversions and checks, and compiles of the sample whose files land in the
// chart file list.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/files/chart_file.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::compile {
namespace {

// Starts the built program through the shell, once per command, and checks its exit status, its
// two output streams and the files it leaves. The fixture writes a settings file that points the
// program at a fresh user directory, so successive commands of one test share a session file and a
// chart list while tests do not share them. Most tests load the sample session first, change it
// with session set, and read it back as JSON or as raw bytes. The last ones swap the data
// directory for one with a file missing or damaged.
struct CommandRun {
  int status = -1;
  std::string out, err;
};

// Gives each test its own user directory and the calls to run the program and to look at its
// session.
class VelmoCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    user_ = testing::fresh_directory("user");
    db_ = platform::join_path(testing::temp_home(), "db");  // shared: the copy takes a while
    auto defaults = platform::read_file(
        platform::join_path(testing::build_data_directory(), "VELMOW.INI"), 1u << 20);
    ASSERT_TRUE(defaults);
    std::string ini(defaults->begin(), defaults->end());
    // The installed settings are kept and the test's directories added at the end, so the program
    // runs with its usual defaults but writes only where the test looks.
    ini += "\n[Directories]\nUser=" + user_ + "\nDB=" + db_ + "\n";
    // The program is a separate process and learns of the directories through this file alone, so
    // it has to be written before the first command.
    ASSERT_TRUE(platform::write_file_atomic(platform::settings_file_path(), ini));
    sample_ = platform::join_path(testing::build_data_directory(), "SAMPLE.DAT");
  }

  // Runs one command and collects its status, output and error text. The arguments go through the
  // shell, so a test can quote a value with spaces or redirect the input.
  CommandRun velmo(const std::string& args) {
    // popen() hands back the standard output only, so the error text takes a detour through a
    // file, which each call overwrites.
    const std::string err = platform::join_path(user_, "stderr.txt");
    const std::string command = std::string(VELMO_PROGRAM) + " " + args + " 2>" + err;
    CommandRun r;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    // A command that could not be started keeps the status -1, which no normal exit can give.
    if (!pipe) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    // pclose() waits for the program to end, and only then is the error file complete enough to
    // read.
    const int status = ::pclose(pipe);
    // A program ended by a signal also counts as -1, so no check for a status of 0 or 1 can pass
    // by accident.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (auto bytes = platform::read_file(err, 1u << 20)) r.err.assign(bytes->begin(), bytes->end());
    return r;
  }
  // Asks the program itself for the session, so a test sees what was stored and read back, not
  // what it typed.
  nlohmann::json session() {
    CommandRun r = velmo("session show --json");
    EXPECT_EQ(r.status, 0) << r.err;
    return nlohmann::json::parse(r.out);
  }
  // The raw file, for checks that a refused command changed nothing. A missing file gives an empty
  // string.
  std::string session_bytes() {
    auto b = platform::read_file(platform::join_path(user_, "VELMODAT.DEF"), 1u << 20);
    return b ? std::string(b->begin(), b->end()) : std::string();
  }

  std::string user_, db_, sample_;
};

TEST_F(VelmoCommands, ClockTimesAreStoredInTwentyFourHours) {
  ASSERT_EQ(velmo("session load " + sample_).status, 0);
  struct Case {
    const char* time;
    int hour, pm;
  };
  // Noon and midnight are the awkward ones: 12 PM stays 12, while 12 AM becomes 0. A time typed as
  // 15:00 still gets the PM flag, so the flag follows the stored hour and not the way it was
  // typed.
  for (const Case& c : {Case{"\"12:00 PM\"", 12, 1}, Case{"\"3:00 PM\"", 15, 1},
                        Case{"\"12:00 AM\"", 0, 0}, Case{"15:00", 15, 1}, Case{"7:30am", 7, 0}}) {
    CommandRun r = velmo(std::string("session set --time ") + c.time);
    ASSERT_EQ(r.status, 0) << c.time << r.err;
    const auto j = session();
    EXPECT_EQ(j["first_person"]["birth_time"]["hour"], c.hour) << c.time;
    EXPECT_EQ(j["first_person"]["pm_flag"], c.pm) << c.time;
  }
}

// Most values lie just outside their range, such as 2301 against a last year of 2300, so the
// limits themselves are tested. Each refusal has to name the range, exit with 1 and leave the
// session as it was.
TEST_F(VelmoCommands, ValuesOutOfTheDialogsRangesAreRefused) {
  ASSERT_EQ(velmo("session load " + sample_).status, 0);
  const std::string before = session_bytes();
  // Two missing files would compare as equal, so the comparisons below mean something only if the
  // file is there.
  ASSERT_FALSE(before.empty());
  struct Case {
    const char* args;
    const char* range;
  };
  // The hour of a plain time may run up to 90, but one written with AM or PM has to lie between 1
  // and 12, which is why 13:00 PM is refused with another range.
  for (const Case& c : {Case{"--month 13", "1 and 12"}, Case{"--date 1990-05-32", "1 and 31"},
                        Case{"--year 2301", "-4200 and 2300"}, Case{"--time 91:00", "0 and 90"},
                        Case{"--time 10:60", "0 and 59"}, Case{"--lat 91N00", "0 and 90"},
                        Case{"--time-known no --rect-time \"13:00 PM\"", "1 and 12"},
                        Case{"--angle-degrees 30", "0 and 29"}, Case{"--charts 0", "1 and 125"},
                        Case{"--months 13", "0 and 12"}, Case{"--days 32", "0 and 31"}}) {
    CommandRun r = velmo(std::string("session set ") + c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_NE(r.err.find(std::string("Error!: Out of Range! Entry Must be within ") + c.range),
              std::string::npos)
        << c.args << ": " << r.err;
    // Compared byte for byte after every case, so a part of a refused command that was stored
    // would show up at once.
    EXPECT_EQ(session_bytes(), before) << c.args;
  }
}

TEST_F(VelmoCommands, TheBirthDateCheckRefusesAndWarns) {
  ASSERT_EQ(velmo("session load " + sample_).status, 0);
  const std::string before = session_bytes();
  // The day 30 is within 1 and 31, so the range check lets it through and the calendar check has
  // to stop it. 1990 is no leap year, hence the proposal of 28 February.
  CommandRun r = velmo("session set --date 1990-02-30");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("ERROR!!: This Is Not a Valid Date! Try 2/28/1990."), std::string::npos)
      << r.err;
  EXPECT_EQ(session_bytes(), before);

  // A warning differs from a refusal: the status is 0 and the new date is stored. War time in the
  // USA began on 9 February 1942, so this is the first day that gets it.
  r = velmo("session set --date 1942-02-09 --country usa --special \"Standard Time\"");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Warning: WAR TIME May Apply For This Date--Please Check!"),
            std::string::npos);
  EXPECT_EQ(session()["first_person"]["birth_date"]["year"], 1942);
  // One day earlier there is nothing to warn of. Country and time type are still those of the
  // command before, so the date alone makes the difference.
  r = velmo("session set --date 1942-02-08");
  EXPECT_EQ(r.err, "");
}

TEST_F(VelmoCommands, PlacesComeFromTheLocationDatabase) {
  ASSERT_EQ(velmo("session load " + sample_).status, 0);
  const std::string before = session_bytes();
  // The place has to be found in the database; an unknown one is refused and the session stays as
  // it was.
  CommandRun r = velmo("session set --place \"USA;New York;Nowhere At All\"");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("is not in the location database"), std::string::npos) << r.err;
  EXPECT_EQ(session_bytes(), before);

  r = velmo("session set --person 2 --place \"USA;California;Los Angeles\" --special 2");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto p = session()["second_person"];
  EXPECT_EQ(p["location"], "Los Angeles");
  EXPECT_EQ(p["latitude"]["direction"], "N");
  // Pacific Standard Time is 8 hours west of Greenwich, and daylight saving takes one off.
  EXPECT_EQ(p["zone_hours"], 7) << "Pacific Standard with daylight saving";
  // The offset of a listed zone follows the zone; only "Other" takes one as typed.
  EXPECT_EQ(velmo("session set --person 2 --gmt-offset 3:00").status, 1);
  ASSERT_EQ(velmo("session set --person 2 --zone Other --gmt-offset -3:30").status, 0);
  // The sign is kept with the hours alone: -3:30 is stored as -3 and 30, not as -3 and -30.
  EXPECT_EQ(session()["second_person"]["zone_hours"], -3);
  EXPECT_EQ(session()["second_person"]["zone_minutes"], 30);
}

// Values that the program converts or replaces: an angle becomes one number, a method overrides
// the time typed with it, and a transit range that cannot stand is moved.
TEST_F(VelmoCommands, RectificationAndTransitParameters) {
  ASSERT_EQ(velmo("session load " + sample_).status, 0);
  CommandRun r = velmo(
      "session set --time-known no --method \"Use Known Angle\" --angle Ascendant "
      "--angle-sign TAU --angle-degrees 15 --angle-minutes 30 --rect-time \"3:00 PM\"");
  ASSERT_EQ(r.status, 0) << r.err;
  auto rect = session()["first_person"]["rectification"];
  // The longitude is counted in minutes of arc from the start of Aries: Taurus begins at 30
  // degrees, so 15 degrees 30 into it is 45 times 60 plus 30, or 2730.
  EXPECT_EQ(rect["angle_longitude"], 2730);
  EXPECT_EQ(rect["angle_index"], 13);
  EXPECT_EQ(rect["time"]["hour"], 15);
  // The flat chart method works with noon, so the 7:45 AM given in the same command is replaced by
  // 12 with the PM flag. The method's name is accepted in small letters as well.
  ASSERT_EQ(velmo("session set --method \"flat chart method\" --rect-time \"7:45 AM\"").status, 0);
  rect = session()["first_person"]["rectification"];
  EXPECT_EQ(rect["time"]["hour"], 12);
  EXPECT_EQ(rect["pm_flag"], 1);
  // Only the first and the second person are rectified, so the option is refused for the third.
  EXPECT_EQ(velmo("session set --person 3 --time-known no").status, 1);

  // A range from a body to itself is not refused: the end moves on to the next body, the command
  // succeeds, and a notice tells the user about the change.
  r = velmo("session set --from Pluto --to Pluto");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("it is now North Node"), std::string::npos) << r.err;
  EXPECT_EQ(session()["transit"]["to"], "North Node");
}

// Three compiles in one user directory, one for each family of charts, followed from the printed
// paths through the list to the text a reader sees.
TEST_F(VelmoCommands, CompileTheSampleIntoListedFiles) {
  CommandRun r = velmo("compile complete --sample");
  ASSERT_EQ(r.status, 0) << r.err;
  // The progress texts go to the error stream, which leaves the standard output to the paths
  // alone.
  for (const char* text :
       {"...COMPILING YOUR CHART...", "...GENERATING GRAPHICS DATA...", "...GENERATING REPORTS..."})
    EXPECT_NE(r.err.find(text), std::string::npos) << text;
  const std::string report = platform::join_path(user_, "NATAL0.OUT");
  // The paths come out in the order of writing, the graphic file first.
  EXPECT_EQ(r.out, platform::join_path(user_, "NATAL0.GRA") + "\n" + report + "\n");
  // A name and comments given with the command take the place of the joined names and the default
  // comment.
  ASSERT_EQ(velmo("compile compat --sample --name Pair --comments \"both of them\"").status, 0);
  ASSERT_EQ(velmo("compile transits --sample").status, 0);

  CommandRun list = velmo("files list --json");
  ASSERT_EQ(list.status, 0);
  const auto entries = nlohmann::json::parse(list.out);
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e["file_name"]);
  // The number in the file names runs on across the kinds, 0, 1, 2, and both files of a chart
  // share it. In the list each report stands before its graphic file.
  EXPECT_EQ(names, (std::vector<std::string>{"NATAL0.OUT", "NATAL0.GRA", "COMPA1.OUT", "COMPA1.GRA",
                                             "TRANS2.OUT", "TRANS2.GRA"}));
  EXPECT_EQ(entries[0]["name"], "Marian Holloway");
  EXPECT_EQ(entries[0]["comments"], "Natal: Complete Chart");
  // Index 2 is the compatibility report, since the natal chart takes up the first two entries.
  EXPECT_EQ(entries[2]["name"], "Pair");
  EXPECT_EQ(entries[2]["comments"], "both of them");
  // Every listed entry must have its file on disk, graphic files included.
  for (const auto& e : entries)
    EXPECT_TRUE(
        platform::file_exists(platform::join_path(user_, e["file_name"].get<std::string>())));

  auto header = files::read_chart_file_header(report);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->entry.file_name, "NATAL0.OUT");
  // Only bit 0 is tested here, because the option record may add other block flags.
  EXPECT_EQ(header->block_flags & 1, 1);
  // The report as a reader sees it: the person, her bodies, the cusp table.
  CommandRun view = velmo("view NATAL0.OUT --width 100");
  ASSERT_EQ(view.status, 0) << view.err;
  for (const char* text : {"Marian Holloway", "Pluto", "23TAU10"})
    EXPECT_NE(view.out.find(text), std::string::npos) << text;
}

// The session is stored with a latitude of 70 degrees, which is within the allowed range, so the
// failure comes only with the calculation.
TEST_F(VelmoCommands, AFailedChartLeavesNothingBehind) {
  ASSERT_EQ(velmo("session load " + sample_).status, 0);
  ASSERT_EQ(velmo("session set --lat 70N00").status, 0);
  CommandRun r = velmo("compile default");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Too High Latitude for Ascendant"), std::string::npos) << r.err;
  // No path is printed for a chart that failed, so a script reading the output gets nothing to
  // open.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(nlohmann::json::parse(velmo("files list --json").out).size(), 0u);
  // The directory itself is not empty, since it also holds the session file and the captured error
  // text, so the check goes by the extension.
  for (const auto& e : std::filesystem::directory_iterator(user_))
    EXPECT_EQ(e.path().extension().string().find(".OUT"), std::string::npos) << e.path();
}

// Without its elements file (or with a damaged one) the engine reports the file and leaves the
// planets at zero: every path abandons that chart instead of printing or writing it.
TEST_F(VelmoCommands, AChartWithoutItsPlanetsIsAbandoned) {
  const std::string installed = testing::build_data_directory();
  // With all its bits set, an IEEE floating-point number is NaN. The file is there and can be
  // read, yet holds no usable value, which makes it a different case from the missing one.
  const std::string bad_elements(8 * 168, '\xff');  // NaN in every field
  for (const bool damaged : {false, true}) {
    const std::string data = testing::fresh_directory(damaged ? "damaged_data" : "no_elements");
    // Everything but the elements file is linked from the installed data, so a failure can only
    // come from that one file.
    for (const auto& e : std::filesystem::directory_iterator(installed))
      if (e.path().filename() != "ORBITELE.DAT")
        std::filesystem::create_symlink(e.path(), std::filesystem::path(data) / e.path().filename());
    if (damaged)
      ASSERT_TRUE(platform::write_file_atomic(platform::join_path(data, "ORBITELE.DAT"),
                                              bad_elements));
    auto defaults = platform::read_file(platform::join_path(installed, "VELMOW.INI"), 1u << 20);
    ASSERT_TRUE(defaults);
    // The settings are written anew in each round with the changed data directory; the commands
    // that follow pick it up from there.
    ASSERT_TRUE(platform::write_file_atomic(
        platform::settings_file_path(), std::string(defaults->begin(), defaults->end()) +
                                            "\n[Directories]\nUser=" + user_ + "\nDB=" + db_ +
                                            "\nData=" + data + "\n"));
    const std::string what = damaged ? "damaged ORBITELE.DAT" : "no ORBITELE.DAT";

    CommandRun text = velmo("chart --sample");
    // The text chart has to fail, print no planet and name the file at fault.
    EXPECT_NE(text.status, 0) << what;
    EXPECT_EQ(text.out.find("Pluto"), std::string::npos) << what << "\n" << text.out;
    EXPECT_NE(text.err.find("ORBITELE.DAT"), std::string::npos) << what << "\n" << text.err;

    const std::string request =
        R"({"birth_date":{"year":1990,"month":1,"day":15},"birth_time":{"hour":10,"minute":30,)"
        R"("second":0},"zone_hours":5,"zone_minutes":0,"latitude":{"degrees":40,"minutes":43,)"
        R"("direction":"N"},"longitude":{"degrees":73,"minutes":59,"direction":"W"}})";
    const std::string in = platform::join_path(user_, "in.jsonl");
    ASSERT_TRUE(platform::write_file_atomic(in, request + "\n"));
    // A line request gets its error inside the JSON answer, so the answer is examined here and not
    // the exit status.
    CommandRun lines = velmo("chart --jsonl < " + in);
    const auto answer = nlohmann::json::parse(lines.out);
    ASSERT_TRUE(answer["error"].is_object()) << what << "\n" << lines.out;
    EXPECT_NE(answer["error"]["code"].get<int>(), 0) << what;

    CommandRun compile = velmo("compile complete --sample");
    EXPECT_EQ(compile.status, 1) << what;
    EXPECT_EQ(compile.out, "") << what;
    // The list must be empty too, because an entry without its file would be as wrong as a file
    // without its entry.
    EXPECT_EQ(nlohmann::json::parse(velmo("files list --json").out).size(), 0u) << what;
    for (const auto& e : std::filesystem::directory_iterator(user_)) {
      const std::string ext = e.path().extension().string();
      EXPECT_TRUE(ext != ".OUT" && ext != ".GRA") << what << ": " << e.path();
    }
  }
}

// A text library that cannot be read leaves its paragraphs out of the report; the compile says
// which one and exits non-zero instead of passing the thinner report off as complete.
TEST_F(VelmoCommands, ACompileWithoutALibrarySaysWhichOne) {
  const std::string installed = testing::build_data_directory();
  const std::string data = testing::fresh_directory("no_compahse");
  // The stem is compared, without the extension, so every file of that library is left out.
  for (const auto& e : std::filesystem::directory_iterator(installed))
    if (e.path().stem() != "COMPAHSE")
      std::filesystem::create_symlink(e.path(), std::filesystem::path(data) / e.path().filename());
  auto defaults = platform::read_file(platform::join_path(installed, "VELMOW.INI"), 1u << 20);
  ASSERT_TRUE(defaults);
  ASSERT_TRUE(platform::write_file_atomic(
      platform::settings_file_path(), std::string(defaults->begin(), defaults->end()) +
                                          "\n[Directories]\nUser=" + user_ + "\nDB=" + db_ +
                                          "\nData=" + data + "\n"));
  CommandRun r = velmo("compile compat --sample");
  // Status 1 does not mean here that nothing was made: the report is written and its path printed,
  // only without the paragraphs of the absent library.
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("without the paragraphs of COMPAHSE"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("COMPA"), std::string::npos) << "the report itself is kept: " << r.out;
  // Still with the same data directory: a natal chart does not use the absent library, so it must
  // compile without complaint.
  ASSERT_EQ(velmo("compile complete --sample").status, 0) << "the natal libraries are all there";
}

}  // namespace
}  // namespace velmo::compile
