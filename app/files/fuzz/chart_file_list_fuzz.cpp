// libFuzzer: the chart file list "NVLMFIL.LST" of the input's bytes, loaded and saved again.
#include <cstdint>

#include "app/files/chart_file_list.h"
#include "platform/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmo::fuzz::quiet();
  velmo::fuzz::put("NVLMFIL.LST", data, size);
  velmo::files::CHART_FILE_LIST list(velmo::fuzz::scratch(), velmo::fuzz::scratch() + "/none");
  list.load();
  list.save();
  return 0;
}
