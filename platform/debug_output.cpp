// The debugging output behind the VELMO_DEBUG switch.
#include "platform/debug_output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace velmo::platform {

// The environment is read on each call; unset and empty both mean off.
bool debug_output_enabled() {
  const char* v = std::getenv("VELMO_DEBUG");
  return v && *v && std::strcmp(v, "0") != 0;
}

void debug_output(std::string_view text) {
  if (!debug_output_enabled()) return;
  std::fwrite(text.data(), 1, text.size(), stderr);
  // Text without a final newline gets one; empty text gives a blank line.
  if (text.empty() || text.back() != '\n') std::fputc('\n', stderr);
}

}  // namespace velmo::platform
