// velmo db as a user runs it: the installed atlas answers for New York, persons go in and out
// as JSON, and bad input ends with a message and a non-zero exit.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace {

// The status stays -1 unless the child exits by itself, so a failed popen or a death by signal
// never passes for the exit codes 0 and 1 that the tests expect.
struct Outcome {
  int status = -1;
  std::string out;
};

// Quotes one argument for the POSIX shell. Within single quotes the shell takes JSON's double
// quotes and backslashes literally; a single quote itself must close the string, stand escaped and
// reopen it, so O'Hara becomes 'O'\''Hara'.
std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The arguments go to the shell as they stand, so callers quote whatever holds spaces or JSON.
// Only standard output is captured; error messages are dropped and the tests judge failure by the
// exit code.
Outcome velmo(const std::string& args) {
  Outcome r;
  const std::string command = std::string(VELMO_EXE) + " " + args + " 2>/dev/null";
  std::FILE* p = ::popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  // pclose gives a wait status, not the exit code, so it is unpacked first. The loop above has
  // read to the end of the output, so the child is not left blocked on a full pipe.
  const int s = ::pclose(p);
  r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return r;
}

TEST(VelmoDb, TheInstalledAtlasKnowsNewYork) {
  const std::string main = velmo::testing::build_data_directory();
  if (!velmo::platform::file_exists(main + "/NLOCATIN.DAT"))
    GTEST_SKIP() << "the atlas is not in " << main;
  // The default folder is the user's data folder, which gets the shipped database first.
  const Outcome r = velmo("db location get USA 'New York' 'New York'");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("40N43"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("74W00"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Eastern Standard"), std::string::npos) << r.out;
  EXPECT_TRUE(
      velmo::platform::file_exists(velmo::platform::user_data_directory() + "/NLOCATIN.DAT"));
  // The same place in lower case, to show that the lookup ignores case; --json makes the output
  // parseable.
  const Outcome j = velmo("db --json location get usa 'new york' 'new york'");
  ASSERT_EQ(j.status, 0);
  const auto place = nlohmann::json::parse(j.out);
  EXPECT_EQ(place["latitude"]["degrees"], 40);
  // GeoNames gives 40.71427 N, 74.00597 W for New York City: 40N43, 74W00 to the minute.
  EXPECT_EQ(place["latitude"]["minutes"], 43);
  EXPECT_EQ(place["longitude"]["degrees"], 74);
  EXPECT_EQ(place["longitude"]["minutes"], 0);
  EXPECT_EQ(place["zone_name"], "Eastern Standard");
  // Hours count positive west of Greenwich: Eastern Standard is UTC-5 and is given as 5.
  EXPECT_EQ(place["zone_hours"], 5);
}

TEST(VelmoDb, PersonsGoInAndOutAsJson) {
  // Each command below is a process of its own, so this folder is the only thing that carries the
  // person from one to the next.
  const std::string dir = velmo::testing::fresh_directory("cli-db");
  const std::string db = "--db " + quoted(dir);
  const std::string person =
      R"({"name":"Jos\u00e9 Mart\u00ed","sex":0,"country":"Cuba","state":"Havana","location":"Havana",)"
      R"("latitude":"23N08","longitude":{"degrees":82,"minutes":22,"direction":"W"},"zone_index":2,)"
      R"("birth_date":{"month":1,"day":28,"year":1853},"birth_time":{"hour":6,"minute":0,"second":0},)"
      R"("rectification":{"time_known":0,"method":2}})";
  ASSERT_EQ(velmo("db " + db + " birth add " + quoted(person)).status, 0);
  const Outcome got = velmo("db " + db + " --json birth get " + quoted("jos\xC3\xA9 mart\xC3\xAD"));
  ASSERT_EQ(got.status, 0);
  const auto j = nlohmann::json::parse(got.out);
  EXPECT_EQ(j["name"], "Jos\xC3\xA9 Mart\xC3\xAD");
  EXPECT_EQ(j["zone_hours"], 5) << "computed from the time zone";
  EXPECT_EQ(j["rectification"]["method"], 2);
  EXPECT_EQ(velmo("db " + db + " birth add " + quoted(person)).status, 1) << "already there";
  // The exact comparison also shows that the refused second add left a single person.
  EXPECT_EQ(velmo("db " + db + " birth list").out, "Jos\xC3\xA9 Mart\xC3\xAD\n");
  ASSERT_EQ(velmo("db " + db + " popups birth").status, 0);
  ASSERT_EQ(velmo("db " + db + " reindex birth").status, 0);
  ASSERT_EQ(velmo("db " + db + " birth delete " + quoted("Jos\xC3\xA9 Mart\xC3\xAD")).status, 0);
  EXPECT_EQ(velmo("db " + db + " birth get " + quoted("Jos\xC3\xA9 Mart\xC3\xAD")).status, 1);
  // Three kinds of bad input: a name of the wrong type, text that is not JSON, and a latitude
  // beyond 90 degrees. Each must exit with 1; a crash would show as another status.
  EXPECT_EQ(velmo("db " + db + " birth add " + quoted("{\"name\": 5}")).status, 1);
  EXPECT_EQ(velmo("db " + db + " birth add " + quoted("not json")).status, 1);
  EXPECT_EQ(velmo("db " + db + " location add " +
                  quoted(R"({"country":"X","location":"Y","latitude":"95N00"})"))
                .status,
            1);
}

}  // namespace
