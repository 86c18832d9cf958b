// `velmo files` over the chart file list of the user's folders (the settings' "User" folder and
// $VLMTMP for the chart files).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/files/chart_file.h"
#include "app/files/chart_file_list.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::files {
namespace {

// Runs the built program through the shell and checks its exit status, its JSON output and the
// files it leaves behind. The fixture prepares a user folder and a chart folder, which the program
// finds through the settings file and VLMTMP. The one test is a chain: list, show, edit, sort,
// delete and rebuild each work on what the steps before left on disk, so their order matters.
struct CommandRun {
  int status;
  std::string out;
};

// The arguments go to the shell as they are, so names with blanks need quotes inside args. Error
// output is dropped to keep the text parseable as JSON. The status is the one pclose gives, 0 for
// success, and stays -1 if the pipe could not be opened.
CommandRun velmo(const std::string& args) {
  const std::string command = std::string(VELMO_PROGRAM) + " " + args + " 2>/dev/null";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  CommandRun r{-1, {}};
  if (!pipe) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
  r.status = ::pclose(pipe);
  return r;
}

class VelmoFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    user_ = testing::fresh_directory("user");
    charts_ = testing::fresh_directory("charts");
    ::setenv("VLMTMP", charts_.c_str(), 1);
    ASSERT_TRUE(platform::write_file_atomic(platform::settings_file_path(),
                                            "[Directories]\nUser=" + user_ + "\n"));
    CHART_FILE_LIST list(user_, charts_);
    // A first argument of 1 with true makes two entries, NATAL0.OUT and NATAL0.GRA, and the next
    // call makes one, COMPA1.OUT. That is why three slots follow.
    ASSERT_EQ(list.add_chart_files(1, true, "Zed", "first"), 0);
    ASSERT_EQ(list.add_chart_files(2, false, "Amy", "second"), 0);
    for (int slot = 0; slot < 3; ++slot) {
      const FILE_LIST_ENTRY& e = *list.entry(slot);
      // Gives each entry a real file with a matching header, which the show, edit, delete and
      // rebuild steps need.
      auto h = files::encode_chart_header(e);
      ASSERT_TRUE(platform::write_file_atomic(platform::join_path(charts_, e.file_name),
                                              std::vector<std::uint8_t>(h.begin(), h.end())));
    }
  }
  // The variable belongs to the whole test process and would otherwise reach later tests.
  void TearDown() override { ::unsetenv("VLMTMP"); }
  std::string user_, charts_;
};

TEST_F(VelmoFiles, ListShowEditDeleteSort) {
  CommandRun list = velmo("files list --json");
  ASSERT_EQ(list.status, 0);
  auto j = nlohmann::json::parse(list.out);
  ASSERT_EQ(j.size(), 3u);
  EXPECT_EQ(j[0]["file_name"], "NATAL0.OUT");
  EXPECT_EQ(j[1]["type_name"], "Natal-Graph");
  EXPECT_EQ(j[2]["name"], "Amy");
  EXPECT_EQ(nlohmann::json::parse(velmo("files list --kind graphics --json").out).size(), 1u);

  // The name is given in lower case on purpose: the lookup ignores case.
  CommandRun show = velmo("files show compa1.out --json");
  ASSERT_EQ(show.status, 0);
  EXPECT_EQ(nlohmann::json::parse(show.out)["exists"], true);
  EXPECT_NE(velmo("files show NOPE.OUT").status, 0);

  ASSERT_EQ(velmo("files edit NATAL0.OUT --name 'Zed Smith' --comments 'changed'").status, 0);
  // Reads the chart file itself, to show that an edit reaches its header and not just the list.
  auto h = files::read_chart_file_header(platform::join_path(charts_, "NATAL0.OUT"));
  ASSERT_TRUE(h);
  EXPECT_EQ(h->entry.name, "Zed Smith");
  EXPECT_EQ(h->entry.comments, "changed");

  ASSERT_EQ(velmo("files sort").status, 0);
  EXPECT_EQ(nlohmann::json::parse(velmo("files list --json").out)[0]["name"], "Amy");

  // Names and slot numbers can be mixed in one call.
  ASSERT_EQ(velmo("files delete NATAL0.GRA 0").status, 0);  // slot 0 is Amy's COMPA1.OUT now
  EXPECT_FALSE(platform::file_exists(platform::join_path(charts_, "NATAL0.GRA")));
  EXPECT_FALSE(platform::file_exists(platform::join_path(charts_, "COMPA1.OUT")));
  auto left = nlohmann::json::parse(velmo("files list --json").out);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]["file_name"], "NATAL0.OUT");

  // Only the list entry goes. The file must stay, as the rebuild below has nothing else to find.
  ASSERT_EQ(velmo("files delete --keep-files NATAL0.OUT").status, 0);
  EXPECT_TRUE(platform::file_exists(platform::join_path(charts_, "NATAL0.OUT")));
  EXPECT_EQ(nlohmann::json::parse(velmo("files list --json").out).size(), 0u);

  // Rebuild finds the file again.
  ASSERT_EQ(velmo("files rebuild").status, 0);
  EXPECT_EQ(nlohmann::json::parse(velmo("files list --json").out).size(), 1u);
}

}  // namespace
}  // namespace velmo::files
