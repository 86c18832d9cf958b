// libFuzzer: a graphic chart file (".GRA") of the input's bytes, decoded.
#include <cstdint>
#include <span>

#include "app/graphics/graphic_file.h"
#include "platform/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmo::fuzz::quiet();
  velmo::graphics::decode_graphic_file(std::span(data, size));
  return 0;
}
