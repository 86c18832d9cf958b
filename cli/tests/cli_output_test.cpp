// velmo's outputs as a new user meets them: an output that cannot be written fails the command,
// a device named as the output is written, not replaced, a missing folder is named, a request
// line of the JSONL stream may be 1 MiB to the byte, and a picture beyond the size limit is
// refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace {

struct Outcome {
  int status = -1;
  std::string out;  // stdout and stderr
};

Outcome velmo(const std::string& args) {
  Outcome r;
  // stderr joins the pipe before any redirection of stdout in `args`.
  const std::string command = std::string(VELMO_EXE) + " 2>&1 " + args;
  std::FILE* p = ::popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int s = ::pclose(p);
  r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return r;
}

TEST(CliOutput, AnOutputThatCannotBeWrittenFailsTheCommand) {
  for (const char* args :
       {"chart --sample --json", "chart --sample", "session show", "angles --help"}) {
    SCOPED_TRACE(args);
    const Outcome r = velmo(std::string(args) + " >/dev/full");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("cannot be written"), std::string::npos) << r.out;
  }
  const Outcome lines = velmo("chart --jsonl </dev/null >/dev/full");
  EXPECT_EQ(lines.status, 0) << "nothing to write, nothing failed";
  EXPECT_EQ(velmo("chart --sample --json >/dev/null").status, 0);
}

TEST(CliOutput, AJsonlLineMayBeOneMebibyteToTheByte) {
  const std::string dir = velmo::testing::fresh_directory("jsonl");
  for (const std::size_t size : {std::size_t{1} << 20, (std::size_t{1} << 20) + 1}) {
    SCOPED_TRACE(size);
    // {"comment":"xxx..."} of exactly `size` bytes, ended by CR LF.
    std::string line = "{\"comment\":\"";
    line.append(size - line.size() - 2, 'x');
    line += "\"}";
    ASSERT_EQ(line.size(), size);
    const std::string in = dir + "/in.jsonl";
    std::ofstream(in, std::ios::binary) << line << "\r\n";
    const Outcome r = velmo("chart --jsonl <" + in);
    const bool refused = r.out.find("longer than 1 MiB") != std::string::npos;
    EXPECT_EQ(refused, size > (std::size_t{1} << 20)) << r.out.substr(0, 200);
  }
}

TEST(CliOutput, ADeviceIsWrittenNotReplacedAndAMissingFolderIsNamed) {
  const std::string dir = velmo::testing::fresh_directory("outputs");
  // A pipe stands for a device: a save must send the bytes into it and leave it a pipe.
  const std::string fifo = dir + "/SESSION.FIFO";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::size_t got = 0;
  std::thread reader([&] {
    const int fd = ::open(fifo.c_str(), O_RDONLY);
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) got += static_cast<std::size_t>(n);
    ::close(fd);
  });
  const Outcome saved = velmo("session save " + fifo);
  reader.join();
  EXPECT_EQ(saved.status, 0) << saved.out;
  struct stat st;
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was replaced by a file";
  EXPECT_GT(got, 0u);

  for (const std::string& args : {"session save " + dir + "/no/such/VELMODAT.DEF",
                                  "graphic --sample natal --out " + dir + "/no/such/NATAL1.GRA"}) {
    SCOPED_TRACE(args);
    const Outcome r = velmo(args);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find(dir + "/no/such"), std::string::npos) << r.out;
    EXPECT_FALSE(velmo::platform::directory_exists(dir + "/no")) << "no folder is made";
  }
}

#ifdef VELMO_HAS_WHEELS
TEST(CliOutput, APictureBeyondTheSizeLimitIsRefused) {
  const std::string dir = velmo::testing::fresh_directory("wheel-size");
  const Outcome r = velmo("wheel --sample natal --size 100000x100000 --out " + dir + "/w.png");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find("too large"), std::string::npos) << r.out;
  EXPECT_FALSE(velmo::platform::file_exists(dir + "/w.png"));
}
#endif

}  // namespace
