// Bad input to `velmo convert`: damaged and truncated reports, missing files, an output that
// cannot be written or that fills the disk. Each gives a message naming the file, leaves
// nothing under the chosen name (an older file there stays as it was) and no temporary file.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "app/convert/conversion.h"
#include "app/files/chart_file.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::convert {
namespace {

using namespace std::string_literals;

struct CommandRun {
  int status = -1;
  std::string err;
};

class BadInput : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::fresh_directory("bad");
    good_ = platform::join_path(dir_, "GOOD.OUT");
    ASSERT_TRUE(platform::write_file_atomic(good_, "[Head]\n{Bold} text.\n"s));
  }
  CommandRun convert(const std::string& args, const std::string& prefix = "") {
    const std::string err = platform::join_path(dir_, "stderr.txt");
    const std::string command =
        prefix + std::string(VELMO_PROGRAM) + " convert " + args + " 2>" + err + " >/dev/null";
    CommandRun r;
    const int status = std::system(("sh -c '" + command + "'").c_str());
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (auto b = platform::read_file(err)) r.err.assign(b->begin(), b->end());
    return r;
  }
  // Files in the folder other than the inputs, the output's older copy and stderr.
  std::vector<std::string> leftovers() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) {
      const std::string n = e.path().filename().string();
      if (n.find(".velmo-") != std::string::npos || n.starts_with(".")) names.push_back(n);
    }
    return names;
  }
  std::string dir_, good_;
};

TEST_F(BadInput, DamagedReportsLeaveNothingUnderTheChosenName) {
  std::string header(reinterpret_cast<const char*>(files::kReportSignature.data()), 9);
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  for (const Case& c : {Case{"truncated header", header + std::string(40, '\0'), "TRUNC.OUT"},
                        Case{"chart data past the end",
                             header + std::string(127, '\0') + "\x00\x00\xFF\x7F"s, "TRUNC.OUT"},
                        Case{"body cut inside a command", "Text and then ^"s, "TRUNC.OUT"},
                        Case{"body cut inside a column layout", "Text ^@,60,2,10"s, "TRUNC.OUT"}}) {
    const std::string bad = platform::join_path(dir_, "TRUNC.OUT");
    ASSERT_TRUE(platform::write_file_atomic(bad, c.bytes));
    const std::string out = platform::join_path(dir_, "out.rtf");
    ASSERT_TRUE(platform::write_file_atomic(out, "older document"s));
    // The damaged file second, so that the first has been written when it is found.
    CommandRun r = convert(good_ + " " + bad + " --out " + out + " --format rtf-windows");
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    auto kept = platform::read_file(out);
    ASSERT_TRUE(kept);
    EXPECT_EQ(std::string(kept->begin(), kept->end()), "older document") << c.what;
    EXPECT_TRUE(leftovers().empty()) << c.what;
  }
}

TEST_F(BadInput, MissingFilesAndOutputsThatCannotBeWritten) {
  struct Case {
    const char* what;
    std::string args;
    std::string named;
    std::string prefix;
  };
  const std::string out = platform::join_path(dir_, "out.wp5");
  const std::string big = platform::join_path(dir_, "BIG.OUT");
  std::string text;
  while (text.size() < 8000) text += "A paragraph of the report that goes on for a while.\n";
  ASSERT_TRUE(platform::write_file_atomic(big, text));
  for (const Case& c : {
           Case{"missing report", good_ + " " + dir_ + "/NONE.OUT --out " + out, "NONE.OUT", ""},
           Case{"folder that does not exist", good_ + " --out " + dir_ + "/no/such/out.wp5",
                "no/such/out.wp5", ""},
           // A file-size limit stands for a full disk: writes fail once it is reached.
           // (1024 bytes: room for the messages, not for the document.)
           Case{"disk full", big + " --out " + out, "out.wp5", "trap \"\" XFSZ; ulimit -f 2; "},
       }) {
    CommandRun r = convert(c.args + " --format wordperfect5", c.prefix);
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << c.what << ": " << r.err;
    EXPECT_FALSE(platform::file_exists(out)) << c.what;
    EXPECT_TRUE(leftovers().empty()) << c.what;
  }
}

TEST_F(BadInput, MissingStyleAndDefaultsFilesAreNoError) {
  // No WP5Style.STY, RTFStyle.STY, VELMODEF.RTF or VELMODEF.AMI anywhere: the built-in ones.
  for (const char* format : {"wordperfect5", "rtf-dos", "amipro", "wordstar4"}) {
    const std::string out = platform::join_path(dir_, std::string("out.") + format);
    CommandRun r = convert(good_ + " --out " + out + " --format " + format);
    EXPECT_EQ(r.status, 0) << format << r.err;
    EXPECT_TRUE(platform::file_exists(out)) << format;
  }
}

TEST_F(BadInput, CancelLeavesNoDocument) {
  std::string text;
  while (text.size() < 200000) text += "A paragraph of the report that goes on for a while.\n";
  const std::string big = platform::join_path(dir_, "BIG.OUT");
  ASSERT_TRUE(platform::write_file_atomic(big, text));
  ConversionRun run;
  run.inputs = {big, big};
  run.output = platform::join_path(dir_, "cancelled.txt");
  platform::CancelAfter progress(3);
  EXPECT_EQ(convert_files(run, progress), ConversionStatus::kCancelled);
  EXPECT_EQ(progress.last_message, " Converting File ");
  EXPECT_FALSE(platform::file_exists(run.output));
  EXPECT_TRUE(leftovers().empty());
  platform::NullProgress go_on;
  EXPECT_EQ(convert_files(run, go_on), ConversionStatus::kDone);
  EXPECT_TRUE(platform::file_exists(run.output));
}

}  // namespace
}  // namespace velmo::convert
