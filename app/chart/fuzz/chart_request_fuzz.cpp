// libFuzzer: one request line of `velmo chart --jsonl`, answered.
#include <cstdint>
#include <string_view>

#include "app/chart/chart_json.h"
#include "platform/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmo::fuzz::quiet();
  const velmo::chart::ChartDefaults defaults;
  velmo::chart::handle_chart_json_line(std::string_view(reinterpret_cast<const char*>(data), size),
                                       defaults);
  return 0;
}
