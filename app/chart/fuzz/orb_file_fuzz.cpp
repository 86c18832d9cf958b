// libFuzzer: the orb file "VELMO.ORB" of the input's bytes, each of its five records loaded.
#include <cstdint>

#include "app/chart/orb_record.h"
#include "platform/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmo::fuzz::quiet();
  const std::string path = velmo::fuzz::put("VELMO.ORB", data, size);
  velmo::chart::AspectSettings settings;
  for (int record = 0; record < 6; ++record)
    velmo::chart::load_orb_record_from(path, record, settings);
  return 0;
}
