// Test environment: each test program runs in its own temporary HOME.
#include "platform/test_support/test_environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

namespace velmo::testing {
namespace {

// Empty until SetUp has run, so temp_home() and fresh_directory() are of use only from then on.
std::string g_home;
// Owned by the environment: created in SetUp, deleted in TearDown and null outside that span, when
// recorded_messages() must not be called.
platform::RecordingSink* g_sink = nullptr;

class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    // A writable array, because mkdtemp puts the chosen name in place of the X's.
    char tmpl[] = "/tmp/velmo-test-XXXXXX";
    const char* made = ::mkdtemp(tmpl);
    ASSERT_NE(made, nullptr);
    g_home = made;
    ::setenv("HOME", g_home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (g_home + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (g_home + "/data").c_str(), 1);
    ::setenv("VELMO_INI", (g_home + "/config/velmo/VELMOW.INI").c_str(), 1);
    std::filesystem::create_directories(g_home + "/config/velmo");
    // Tests find the build's data folder through VELMO_MAIN.
    ::setenv("VELMO_MAIN", build_data_directory().c_str(), 1);
    g_sink = new platform::RecordingSink;
    platform::set_message_sink(g_sink);
  }
  void TearDown() override {
    // The sink is uninstalled before it is deleted, so no later message reaches a freed object.
    platform::set_message_sink(nullptr);
    delete g_sink;
    g_sink = nullptr;
    std::error_code ec;
    std::filesystem::remove_all(g_home, ec);
  }
};

class ClearSink : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    // Drops the recorded boxes only; clear() does not touch queued answers.
    if (g_sink) g_sink->clear();
  }
};

// The initialiser runs at program start, so linking this code in is enough to register both
// objects. GoogleTest takes ownership of them.
const bool registered = [] {
  ::testing::AddGlobalTestEnvironment(new Environment);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ClearSink);
  return true;
}();

}  // namespace

const std::string& temp_home() { return g_home; }

std::string fresh_directory(const std::string& name) {
  std::string dir = g_home + "/" + name;
  std::error_code ec;
  // Errors are ignored here, but the creation below throws when it fails.
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir);
  return dir;
}

platform::RecordingSink& recorded_messages() { return *g_sink; }

std::string build_data_directory() {
  // The environment variable wins over the folder compiled in.
  const char* d = std::getenv("VELMO_TEST_DATA");
  return d ? d : VELMO_BUILD_DATA_DIR;
}

std::string source_directory() {
  const char* d = std::getenv("VELMO_SOURCE_DIR");
  return d ? d : VELMO_SOURCE_ROOT;
}

}  // namespace velmo::testing
