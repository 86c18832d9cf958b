// libFuzzer: the orbital-elements file "ORBITELE.DAT" of the input's bytes, decoded.
#include <cstdint>
#include <span>

#include "engine/orbital_elements_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmo::engine::OrbitalElementsTable table;
  velmo::engine::decode_orbital_elements(std::span(data, size), table);
  return 0;
}
