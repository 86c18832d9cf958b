// velmo as a scripting astrologer meets it: the help and the exit codes, one plain line per
// fault, the readable JSON, the options of the chart kinds, people between the session and the
// birth database, chart files named one way, and the texts a person reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo {
namespace {

struct CommandRun {
  int status = -1;
  std::string out, err;
};

int lines_of(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

class VelmoCli : public ::testing::Test {
 protected:
  void SetUp() override {
    user_ = testing::fresh_directory("user");
    db_ = testing::fresh_directory("db");
    auto defaults = platform::read_file(
        platform::join_path(testing::build_data_directory(), "VELMOW.INI"), 1u << 20);
    ASSERT_TRUE(defaults);
    std::string ini(defaults->begin(), defaults->end());
    ini += "\n[Directories]\nUser=" + user_ + "\nDB=" + db_ + "\n";
    ASSERT_TRUE(platform::write_file_atomic(platform::settings_file_path(), ini));
    sample_ = platform::join_path(testing::build_data_directory(), "SAMPLE.DAT");
  }

  // `input` goes to stdin when given.
  CommandRun velmo(const std::string& args, const std::string& input = "") {
    const std::string err = platform::join_path(user_, "stderr.txt");
    std::string command = std::string(VELMO_PROGRAM) + " " + args + " 2>" + err;
    if (!input.empty()) {
      const std::string in = platform::join_path(user_, "stdin.txt");
      EXPECT_TRUE(platform::write_file_atomic(in, input));
      command += " <" + in;
    }
    CommandRun r;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    const int status = ::pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (auto bytes = platform::read_file(err, 1u << 20)) r.err.assign(bytes->begin(), bytes->end());
    return r;
  }
  nlohmann::json json_of(const std::string& args) {
    CommandRun r = velmo(args);
    EXPECT_EQ(r.status, 0) << args << ": " << r.err;
    return nlohmann::json::parse(r.out, nullptr, false);
  }

  std::string user_, db_, sample_;
};

// What each command must print (or not), with its exit code.
struct Expect {
  const char* args;
  int status;
  const char* out;      // a text stdout holds ("" for any)
  const char* err;      // a text stderr holds ("" for nothing on stderr)
  const char* not_out;  // a text stdout must not hold
};

TEST_F(VelmoCli, HelpExitCodesAndOnePlainLinePerFault) {
  ASSERT_EQ(velmo("session load " + sample_).status, 0);
  for (const Expect& c : {
           Expect{"", 0, "Exit codes: 0 done; 1 the command failed", "", "required"},
           Expect{"--version", 0, "velmo 0.", "", ""},
           Expect{"--help", 0, "velmo chart --jsonl", "", ""},
           Expect{"nonsense", 2, "", "velmo: The following argument was not expected: nonsense",
                  ""},
           Expect{"chart --flags 70000", 2, "", "--flags", ""},
           Expect{"chart --sample --summary", 0, "Polarity: positive signs (fire and air) ", "",
                  "odd signs"},
           Expect{"options show Nothing", 1, "", "velmo options: KIND must be one of Birth,", ""},
           Expect{"options set Birth --aspects maybe", 1, "", "--aspects must be on or off", ""},
           Expect{"db birth get Nobody", 1, "",
                  "velmo db: no person named \"Nobody\" in the birth database", "DATABASE"},
           Expect{"session set --from-db Nobody", 1, "", "no person named \"Nobody\"", ""},
           Expect{"view NOSUCH.OUT", 1, "", "velmo view: no report chart file NOSUCH.OUT", ""},
           Expect{"files show 999", 1, "", "velmo files: no entry 999 in the chart file list", ""},
           Expect{"compile complete --house nowhere", 1, "", "--house: \"nowhere\"", ""},
           Expect{"--generate man", 0, ".SS \"velmo options set\"", "", ""},
           Expect{"--generate man-velmow", 0, ".B \\-vt FILE", "", ""},
           Expect{"--generate bash", 0, "[\"velmo options\"]=\"show set", "", ""},
           Expect{"--generate zsh", 0, "#compdef velmo", "", ""},
       }) {
    CommandRun r = velmo(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
    EXPECT_NE(r.out.find(c.out), std::string::npos) << c.args << "\n" << r.out;
    if (*c.err == 0) {
      EXPECT_EQ(r.err, "") << c.args;
    } else {
      EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
      EXPECT_EQ(lines_of(r.err), 1) << c.args << ": each fault is said once\n" << r.err;
    }
    if (*c.not_out) {
      EXPECT_EQ(r.out.find(c.not_out), std::string::npos) << c.args;
      EXPECT_EQ(r.err.find(c.not_out), std::string::npos) << c.args;
    }
  }
}

// Sydney: the stored sidereal time carries the engine's 12-hour turn, a person reads the true one.
TEST_F(VelmoCli, TheSouthernSiderealTimeIsShownTrue) {
  const std::string birth = "--date 1985-07-13 --time 10:00 --zone -10 --lat 33S52 --lon 151E12";
  const auto j = json_of("chart --json --houses " + birth);
  const int stored = j["sidereal_time"]["hour"], lst = j["local_sidereal_time"]["hour"];
  EXPECT_EQ(lst, (stored + 12) % 24);
  char text[64];
  std::snprintf(text, sizeof text, "local sidereal time %02d:%02d:%02d", lst,
                j["local_sidereal_time"]["minute"].get<int>(),
                j["local_sidereal_time"]["second"].get<int>());
  CommandRun r = velmo("chart --houses " + birth);
  EXPECT_NE(r.out.find(text), std::string::npos) << r.out;
  r = velmo("angles --sample");  // northern: no note
  EXPECT_EQ(r.out.find("12 hours on"), std::string::npos);
}

TEST_F(VelmoCli, JsonLinesReadWithoutTheManual) {
  const std::string good =
      R"({"birth_date":{"year":1990,"month":1,"day":15},"birth_time":{"hour":10,"minute":30},)"
      R"("zone_hours":5,"latitude":{"degrees":40,"minutes":42,"direction":"N"},)"
      R"("longitude":{"degrees":74,"minutes":0,"direction":"W"},"house_system":2,"flags":96})";
  std::string polar = good;
  polar.replace(polar.find("\"degrees\":40"), 12, "\"degrees\":89");
  CommandRun r = velmo("chart --jsonl", good + "\n" + polar + "\n{\"birth_date\":1}\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<nlohmann::json> answers;
  std::size_t at = 0;
  for (std::size_t nl; (nl = r.out.find('\n', at)) != std::string::npos; at = nl + 1)
    answers.push_back(nlohmann::json::parse(r.out.substr(at, nl - at)));
  ASSERT_EQ(answers.size(), 3u);
  const auto& sun = answers[0]["bodies"][1];
  EXPECT_EQ(sun["name"], "Sun");
  EXPECT_EQ(sun["sign_name"], "Capricorn");
  EXPECT_NEAR(sun["longitude_degrees"].get<double>(), sun["longitude"].get<int>() / 60.0, 1e-4);
  EXPECT_EQ(answers[0]["house_cusps"].size(), 12u);
  EXPECT_EQ(answers[0]["house_system_name"], "Placidus");
  EXPECT_FALSE(answers[0]["bodies"][0]["aspects"][0]["other_name"].get<std::string>().empty());
  // Answers that are no chart: the error and the request, no zero-filled chart.
  for (std::size_t i : {1u, 2u}) {
    EXPECT_TRUE(answers[i]["error"].is_object()) << answers[i];
    EXPECT_TRUE(answers[i].contains("request")) << answers[i];
    EXPECT_FALSE(answers[i].contains("gmt_time")) << answers[i];
  }
  EXPECT_EQ(answers[1]["request"]["latitude"]["degrees"], 89);
  EXPECT_EQ(answers[2]["request"]["birth_date"], 1);
}

TEST_F(VelmoCli, OptionsAreSetAsTheDialogConfirmsThem) {
  // A Birth record with bits the dialog does not show (4096 and 16384).
  const std::string ini = platform::settings_file_path();
  auto bytes = platform::read_file(ini, 1u << 20);
  ASSERT_TRUE(bytes);
  std::string text(bytes->begin(), bytes->end());
  text += "\n[Birth]\nChartSetup=22368 2 3 0\n";
  ASSERT_TRUE(platform::write_file_atomic(ini, text));
  const auto compat = json_of("options show compat --json");
  struct Case {
    const char* args;
    unsigned flags;
    int house;
  };
  for (const Case& c : {
           // 22368 = 16384 + 4096 + 1024 + 512 + 256 + 64 + 32: the hidden bits go first.
           Case{"--house koch", 1888, 1},
           Case{"--aspects off --summary off", 1568, 1},
           Case{"--sidereal on --vertex on --extended-info on", 1568 + 1 + 2048 + 8192, 1},
           Case{"--tropical --house 6", 1568 + 2048 + 8192, 6},
       }) {
    CommandRun r = velmo(std::string("options set natal ") + c.args);
    ASSERT_EQ(r.status, 0) << c.args << r.err;
    const auto j = json_of("options show Birth --json");
    EXPECT_EQ(j["flags"], c.flags) << c.args;
    EXPECT_EQ(j["house_system"], c.house) << c.args;
    EXPECT_EQ(j["output"], 3) << c.args;  // the values the dialog does not edit stay
  }
  EXPECT_EQ(json_of("options show compat --json"), compat);  // the other kinds keep theirs
  EXPECT_EQ(json_of("options show --json").size(), 10u);

  // --house of one compile leaves the settings as they are.
  ASSERT_EQ(velmo("compile complete --sample --house placidus").status, 0);
  EXPECT_EQ(json_of("options show Birth --json")["house_system"], 6);
}

TEST_F(VelmoCli, PeopleMoveBetweenTheSessionAndTheBirthDatabase) {
  ASSERT_EQ(velmo("session load " + sample_).status, 0);
  const auto before = json_of("session show --json")["first_person"];
  const std::string name = before["name"];
  CommandRun r = velmo("db birth add --from-session 1");
  ASSERT_EQ(r.status, 0) << r.err;
  r = velmo("db birth add --from-session 1");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "velmo db: \"" + name +
                       "\" is already in the birth database (velmo db birth replace changes it)\n");
  r = velmo("db birth add");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("--from-session"), std::string::npos) << r.err;

  ASSERT_EQ(velmo("session clear").status, 0);
  r = velmo("session set --person 2 --from-db \"" + name + "\" --time 9:15");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto after = json_of("session show --json")["second_person"];
  EXPECT_EQ(after["name"], name);
  EXPECT_EQ(after["birth_date"], before["birth_date"]);
  EXPECT_EQ(after["latitude"], before["latitude"]);
  EXPECT_EQ(after["birth_time"]["hour"], 9);  // the other options change what was fetched
}

TEST_F(VelmoCli, ChartFilesAreNamedOneWay) {
  ASSERT_EQ(velmo("compile complete --sample").status, 0);
  const std::string report = platform::join_path(user_, "NATAL0.OUT");
  const std::string name = json_of("files show NATAL0.OUT --json")["name"];
  const std::string quoted = "\"" + name + "\"";
  for (const std::string& which :
       {std::string("NATAL0.OUT"), std::string("natal0.out"), report, std::string("0"), quoted}) {
    CommandRun r = velmo("view --width 80 " + which);
    EXPECT_EQ(r.status, 0) << which << ": " << r.err;
    EXPECT_NE(r.out.find(name), std::string::npos) << which;
    // A name fits the report and its graphic alike: files, which takes both kinds, asks which.
    if (which != quoted) EXPECT_EQ(json_of("files show --json " + which)["slot"], 0) << which;
  }
  CommandRun both = velmo("files show " + quoted);
  EXPECT_EQ(both.status, 1);
  EXPECT_NE(both.err.find("NATAL0.OUT (Natal: Complete Chart) NATAL0.GRA"), std::string::npos)
      << both.err;
  EXPECT_EQ(json_of("files show --json NATAL0.GRA")["slot"], 1);
#ifdef VELMO_HAVE_WHEELS
  // Under the leak checker, fontconfig's own caches (loaded by Qt's fonts) are not ours.
  const std::string suppressions = platform::join_path(user_, "lsan.supp");
  ASSERT_TRUE(platform::write_file_atomic(suppressions, "leak:libfontconfig.so\n"));
  ::setenv("LSAN_OPTIONS", ("suppressions=" + suppressions + ":print_suppressions=0").c_str(), 1);
  for (const std::string& which : {std::string("NATAL0.GRA"), quoted}) {
    const std::string png = platform::join_path(user_, "wheel.png");
    CommandRun r = velmo("wheel " + which + " -o " + png + " --size 200x160");
    EXPECT_EQ(r.status, 0) << which << ": " << r.err;
    EXPECT_EQ(r.err, "") << which;  // no toolkit noise
    EXPECT_TRUE(platform::file_exists(png)) << which;
  }
  // Without a desktop session's runtime folder, Qt says nothing either.
  ::unsetenv("XDG_RUNTIME_DIR");
  CommandRun quiet =
      velmo("wheel NATAL0.GRA -o " + platform::join_path(user_, "w.svg"));  // see below
  EXPECT_EQ(quiet.err, "");
#endif
  // A second chart of the same person: the name no longer picks one; the message names both.
  ASSERT_EQ(velmo("compile default --sample").status, 0);
  CommandRun r = velmo("view " + quoted);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("NATAL0.OUT (Natal: Complete Chart) NATAL1.OUT (Natal: Default Chart)"),
            std::string::npos)
      << r.err;
  // The list tells the natal levels apart.
  r = velmo("files list");
  EXPECT_NE(r.out.find("Natal: Complete Chart"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Natal: Default Chart"), std::string::npos) << r.out;
}

// One date format for the chart, the reports and the messages: the settings' "intl" pattern,
// else the locale's (the C locale's is M/d/yy).
TEST_F(VelmoCli, DatesFollowTheSettingsPattern) {
  const std::string ini = platform::settings_file_path();
  auto bytes = platform::read_file(ini, 1u << 20);
  ASSERT_TRUE(bytes);
  const std::string base(bytes->begin(), bytes->end());
  struct Case {
    const char* pattern;  // nullptr: no intl key
    const char* born;     // velmo chart
    const char* report;   // the report's "Born:" line (its writer keeps "yy" at two digits)
  };
  for (const Case& c : {Case{nullptr, "Born 3/14/1962 ", "3/14/62"},
                        Case{"dd.MM.yyyy", "Born 14.03.1962 ", "14.03.1962"},
                        Case{"yyyy-MM-dd", "Born 1962-03-14 ", "1962-03-14"}}) {
    std::string text = base;
    if (c.pattern) text += std::string("\n[intl]\nsShortDate=") + c.pattern + "\n";
    ASSERT_TRUE(platform::write_file_atomic(ini, text));
    CommandRun r = velmo("chart --sample");
    EXPECT_NE(r.out.find(c.born), std::string::npos) << r.out;
    ASSERT_EQ(velmo("compile default --sample").status, 0);
    const std::string file = json_of("files list --json").back()["file_name"];
    r = velmo("view --width 100 " + file);
    EXPECT_NE(r.out.find(c.report), std::string::npos) << (c.pattern ? c.pattern : "locale") << "\n"
                                                       << r.out.substr(0, 400);
  }
}

// The bash completion the build writes offers each command's own words after the words typed.
TEST_F(VelmoCli, TheBashCompletionFollowsTheCommands) {
  const std::string program = VELMO_PROGRAM;
  const std::string script =
      program.substr(0, program.rfind("/bin/")) + "/share/bash-completion/completions/velmo";
  ASSERT_TRUE(platform::file_exists(script)) << script;
  struct Case {
    const char* words;  // the command line so far, the last word being completed
    const char* offers;
  };
  for (const Case& c :
       {Case{"velmo op", "options"}, Case{"velmo options s", "show set"},
        Case{"velmo options set Birth --hou", "--house --houses"}, Case{"velmo files sh", "show"},
        Case{"velmo db birth add --from", "--from-session"},
        Case{"velmo session set --from", "--from-db --from"}}) {
    const std::string words = c.words;
    const std::string command = "bash -c 'source " + script + "; COMP_WORDS=(" + words +
                                "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _velmo; echo "
                                "\"${COMPREPLY[*]}\"'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    char buf[1024] = {};
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, pipe);
    ::pclose(pipe);
    std::string out(buf, n);
    if (!out.empty() && out.back() == '\n') out.pop_back();
    EXPECT_EQ(out, c.offers) << c.words;
  }
}

// The scripting example of `velmo --help`, run as printed: every place of the atlas charted for
// one instant through `velmo chart --jsonl`, summarised with jq.
TEST_F(VelmoCli, TheHelpsScriptingExampleRuns) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "24,000 charts take minutes under the sanitizers";
#endif
  const std::string help = velmo("--help").out;
  const std::size_t at = help.find("  velmo db --json location list");
  ASSERT_NE(at, std::string::npos) << help;
  const std::string script = help.substr(at);
  const std::string file = platform::join_path(user_, "example.sh");
  const std::string dir =
      std::string(VELMO_PROGRAM).substr(0, std::string(VELMO_PROGRAM).rfind('/'));
  ASSERT_TRUE(platform::write_file_atomic(file, "PATH=\"" + dir + ":$PATH\"\n" + script + "\n"));
  std::FILE* pipe = ::popen(("sh " + file + " 2>&1").c_str(), "r");
  ASSERT_TRUE(pipe);
  std::string out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  ASSERT_EQ(::pclose(pipe), 0) << out;
  const auto j = nlohmann::json::parse(out, nullptr, false);
  ASSERT_TRUE(j.is_array()) << out;
  EXPECT_EQ(j.size(), 12u);  // every sign rises somewhere
  int places = 0;
  for (const auto& s : j) places += s["places"].get<int>();
  EXPECT_GT(places, 20000);
}

}  // namespace
}  // namespace velmo
