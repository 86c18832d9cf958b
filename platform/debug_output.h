// The debugging output: a copy of every message box's text and the engine's traces, written to
// stderr when the environment variable VELMO_DEBUG is set (to anything but "0").
#pragma once

#include <string_view>

namespace velmo::platform {

bool debug_output_enabled();
void debug_output(std::string_view text);

}  // namespace velmo::platform
