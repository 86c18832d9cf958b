// What every test program gets: a fresh temporary HOME with the XDG folders and VELMO_INI inside
// it, and a recording message sink in place of stderr.
#pragma once

#include <string>

#include "platform/message_sink.h"

namespace velmo::testing {

// The temporary folder of this test program.
const std::string& temp_home();
// A fresh empty folder below temp_home() for one test.
std::string fresh_directory(const std::string& name);
// The sink installed for the test program; cleared before each test.
platform::RecordingSink& recorded_messages();
// The build's data folder (the installed data of the build tree).
std::string build_data_directory();
// The source tree's root.
std::string source_directory();

}  // namespace velmo::testing
