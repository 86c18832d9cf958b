// libFuzzer: a session file ("VELMODAT.DEF", "*.DAT") of the input's bytes, read.
#include <cstdint>
#include <span>

#include "app/shell/session_data.h"
#include "platform/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmo::fuzz::quiet();
  velmo::shell::SessionData session;
  velmo::shell::load_session_bytes(session, std::span(data, size), "FUZZ.DAT", true);
  return 0;
}
