// `velmo print --printer` through a real CUPS: the test starts its own cupsd (a private
// configuration folder, socket and spool) with a cups-pdf queue, prints the sample's report and
// wheel, and finds the PDFs the queue wrote; a queue that refuses jobs is reported.
#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::print {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPdfPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
// The fixture creates the queue under this name, and lpstat lists its jobs as the name, a dash and
// the job number.
constexpr const char* kQueue = "VelmoTestPDF";

// The status is the command's exit code, or -1 when it could not be started or was ended by a
// signal.
struct CommandRun {
  int status = -1;
  std::string out;
};

// Runs a command line through the shell and collects what it prints, with errors folded in so that
// a failed expectation can show them. The pipe is read to its end before pclose, which waits for
// the command.
CommandRun shell(const std::string& command) {
  CommandRun r;
  std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
  const int status = ::pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

bool write(const std::string& path, const std::string& text) {
  return platform::write_file_atomic(path, text);
}

// Brings up a private cupsd and queue for each test, compiles the sample chart, and takes it all
// down again. GoogleTest runs TearDown even after SetUp skipped or failed half way, so the members
// keep values that tell TearDown what was really made.
class CupsPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists("/usr/sbin/cupsd") || !fs::exists(kPdfPpd))
      GTEST_SKIP() << "cupsd or the cups-pdf queue driver is not installed (packages cups, "
                      "printer-driver-cups-pdf)";
    // cupsd drops to user lp for its folders, so they live where lp can reach them.
    char tmpl[] = "/tmp/velmo-cups.XXXXXX";
    // mkdtemp fills in the name in place and makes a folder only its owner may enter, hence the
    // chmod that follows. cups_ is set only once the folder exists, so TearDown removes nothing
    // else.
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    cups_ = tmpl;
    ::chmod(cups_.c_str(), 0755);
    for (const char* d : {"spool", "cache", "state", "tmp", "log", "ppd"})
      fs::create_directories(cups_ + "/" + d);
    socket_ = cups_ + "/cups.sock";
    // The socket is the only place this daemon listens, and the rules ask for no login, so that
    // lpadmin and cupsreject run without a prompt.
    ASSERT_TRUE(write(cups_ + "/cupsd.conf",
                      "Listen " + socket_ +
                          "\nWebInterface No\nDefaultAuthType None\nLogLevel warn\n"
                          "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                          "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                          "<Policy default>\n  <Limit All>\n    Order allow,deny\n"
                          "    Allow all\n  </Limit>\n</Policy>\n"));
    // Spool, cache, state and logs all point into the private folder, which keeps the run apart
    // from a system cupsd.
    ASSERT_TRUE(write(cups_ + "/cups-files.conf",
                      "ServerRoot " + cups_ + "\nRequestRoot " + cups_ + "/spool\nCacheDir " +
                          cups_ + "/cache\nStateDir " + cups_ + "/state\nTempDir " + cups_ +
                          "/tmp\nAccessLog " + cups_ + "/log/access_log\nErrorLog " + cups_ +
                          "/log/error_log\nPageLog " + cups_ +
                          "/log/page_log\nUser lp\nGroup lp\nSystemGroup lpadmin\n"));
    // Job numbers of their own, so that a run beside another private cupsd does not take that
    // one's files in the shared PDF folder for its own.
    next_job_ = 1000 + static_cast<int>(::getpid() % 60000);
    // Written before the daemon starts, because it reads the next job number at start. With
    // process id 61234 that number is 1000 + 1234 = 2234.
    ASSERT_TRUE(write(cups_ + "/cache/job.cache", "# Job cache file for CUPS v2.4.2\nNextJobId " +
                                                      std::to_string(next_job_) + "\n"));
    // Comes after job.cache is written, so that this file changes owner along with its folder.
    shell("chown -R lp " + cups_ + "/spool " + cups_ + "/cache " + cups_ + "/state " + cups_ +
          "/tmp " + cups_ + "/log");
    const std::string conf = cups_ + "/cupsd.conf";
    const std::string files = cups_ + "/cups-files.conf";
    daemon_ = ::fork();
    ASSERT_GE(daemon_, 0);
    // The child turns into cupsd. With -f it stays in the foreground, so daemon_ is the daemon's
    // own process id and can be waited for and signalled. If it cannot be started the child exits
    // with 127, which the loop below notices.
    if (daemon_ == 0) {
      std::freopen((cups_ + "/log/cupsd.out").c_str(), "w", stderr);
      ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::setenv("CUPS_SERVER", socket_.c_str(), 1);
    bool up = false;
    // Waits up to 100 rounds of 100 ms, some 10 seconds plus the time lpstat takes. The commands
    // inherit CUPS_SERVER, set above, and so ask the private daemon.
    for (int i = 0; i < 100 && !up; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      int status = 0;
      // An early exit is collected here. daemon_ goes back to -1 so that TearDown does not signal
      // a process id that is no longer ours.
      if (::waitpid(daemon_, &status, WNOHANG) == daemon_) {
        daemon_ = -1;
        break;
      }
      // The socket file alone is not enough: lpstat must also get an answer that the scheduler
      // runs.
      up = fs::exists(socket_) && shell("lpstat -r").out.find("is running") != std::string::npos;
    }
    // A daemon that does not come up skips the test instead of failing it, with its captured
    // output as the reason.
    if (!up) {
      const auto log = platform::read_file(cups_ + "/log/cupsd.out", 4096);
      GTEST_SKIP() << "cupsd could not start here: "
                   << (log ? std::string(log->begin(), log->end()) : std::string());
    }
    // After -p, the -E option enables the queue and lets it accept jobs; without it the print
    // commands below would be refused.
    const CommandRun add =
        shell(std::string("lpadmin -p ") + kQueue + " -v cups-pdf:/ -P " + kPdfPpd + " -E");
    ASSERT_EQ(add.status, 0) << add.out;

    dir_ = testing::fresh_directory("cups");
    const std::string user = platform::join_path(dir_, "user");
    fs::create_directories(user);
    // The program's settings are the built defaults with a section added that sends its user files
    // to the fresh folder. They must be in place before the sample is compiled, which leaves the
    // report and the wheel there.
    auto defaults = platform::read_file(
        platform::join_path(testing::build_data_directory(), "VELMOW.INI"), 1u << 20);
    ASSERT_TRUE(defaults);
    ASSERT_TRUE(write(
        platform::settings_file_path(),
        std::string(defaults->begin(), defaults->end()) + "\n[Directories]\nUser=" + user + "\n"));
    ASSERT_EQ(velmo("compile complete --sample").status, 0);
    report_ = platform::join_path(user, "NATAL0.OUT");
    wheel_ = platform::join_path(user, "NATAL0.GRA");
    // cups-pdf writes into the PDF folder of the job owner's home as the password file gives it.
    const passwd* pw = ::getpwuid(::geteuid());
    pdf_dir_ = std::string(pw ? pw->pw_dir : "/root") + "/PDF";
  }

  // Removes the PDFs this test found, unless VELMO_KEEP_CUPS_PDF is set to look at them. The
  // daemon is stopped and waited for before its folder is deleted, so it no longer writes there.
  void TearDown() override {
    if (!std::getenv("VELMO_KEEP_CUPS_PDF"))
      for (const auto& f : written_) fs::remove(f);
    if (daemon_ > 0) {
      ::kill(daemon_, SIGTERM);
      ::waitpid(daemon_, nullptr, 0);
    }
    ::unsetenv("CUPS_SERVER");
    if (!cups_.empty()) fs::remove_all(cups_);
  }

  CommandRun velmo(const std::string& args) {
    return shell(std::string(VELMO_PROGRAM) + " " + args);
  }

  // Takes the number from the program's message, so "job 2234" gives 2234. Without such a message
  // the result is 0.
  int job_of(const CommandRun& r) {
    std::smatch m;
    return std::regex_search(r.out, m, std::regex("job (\\d+)")) ? std::stoi(m[1]) : 0;
  }

  // The file the queue wrote for job `job`, waited for; empty when none came.
  std::string written_file(int job) {
    // The file name must end in this tag: for job 2234 that is "job_2234.pdf", which
    // "job_12234.pdf" does not match.
    const std::string tag = "job_" + std::to_string(job) + ".pdf";
    for (int i = 0; i < 300; ++i) {
      // Looks up to 300 times, 100 ms apart, and the folder may not exist until the first PDF is
      // written. In the lpstat check the space after the number keeps job 2234 from matching
      // 22345.
      if (fs::is_directory(pdf_dir_))
        for (const auto& e : fs::directory_iterator(pdf_dir_)) {
          const std::string name = e.path().filename().string();
          if (name.size() > tag.size() &&
              name.compare(name.size() - tag.size(), tag.size(), tag) == 0 &&
              name.find("Marian_Holloway") == 0) {
            // Complete once the queue lists the job as finished.
            if (shell("lpstat -W completed -o " + std::string(kQueue))
                    .out.find(std::string(kQueue) + "-" + std::to_string(job) + " ") !=
                std::string::npos) {
              // Noted for TearDown only once the job is finished, so files of other jobs in the
              // shared folder are left alone.
              written_.push_back(e.path().string());
              return e.path().string();
            }
          }
        }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
  }

  // Reads the count from pdfinfo's "Pages:" line; -1 when there is none.
  int pages_of(const std::string& pdf) {
    std::smatch m;
    const std::string info = shell("pdfinfo '" + pdf + "' 2>/dev/null").out;
    return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
  }

  std::string cups_, socket_, dir_, report_, wheel_, pdf_dir_;
  pid_t daemon_ = -1;
  int next_job_ = 1;
  std::vector<std::string> written_;
};

TEST_F(CupsPrint, TheReportAndTheWheelReachTheQueueAndARefusingQueueIsReported) {
  const CommandRun list = velmo("print --list-printers");
  EXPECT_NE(list.out.find(kQueue), std::string::npos) << list.out;

  const std::string pdf = platform::join_path(dir_, "local.pdf");
  // Printed to a file first, without the queue, to give the page count the queue's PDF is compared
  // with.
  ASSERT_EQ(velmo("print " + report_ + " --pdf " + pdf).status, 0);

  const CommandRun report = velmo("print " + report_ + " --printer " + kQueue);
  ASSERT_EQ(report.status, 0) << report.out;
  // A number at or above the private start shows that the test's own daemon took the job.
  EXPECT_GE(job_of(report), next_job_);
  const CommandRun wheel = velmo("print " + wheel_ + " --printer " + kQueue);
  ASSERT_EQ(wheel.status, 0) << wheel.out;
  const std::string report_file = written_file(job_of(report));
  ASSERT_FALSE(report_file.empty()) << "no PDF from job " << job_of(report) << " in " << pdf_dir_;
  EXPECT_EQ(pages_of(report_file), pages_of(pdf));
  // The queue runs the job through Ghostscript onto its own paper, which keeps the pages but
  // not their text: the pages are counted.
  const std::string wheel_file = written_file(job_of(wheel));
  ASSERT_FALSE(wheel_file.empty()) << "no PDF from job " << job_of(wheel);
  EXPECT_EQ(pages_of(wheel_file), 1);

  // Refusing comes last, since the queue takes no further job after it. The program must then
  // fail, say so, and show the state in its printer list.
  ASSERT_EQ(shell(std::string("cupsreject ") + kQueue).status, 0);
  const CommandRun refused = velmo("print " + report_ + " --printer " + kQueue);
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(refused.out.find("did not take the job"), std::string::npos) << refused.out;
  EXPECT_NE(velmo("print --list-printers").out.find("not accepting jobs"), std::string::npos);
}

}  // namespace
}  // namespace velmo::print
