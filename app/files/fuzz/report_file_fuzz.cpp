// libFuzzer: a report file (".OUT") of the input's bytes, its header read and its body expanded
// for the viewer; the first byte chooses the options.
#include <cstdint>

#include "app/files/report_expansion.h"
#include "platform/fuzz/fuzz_support.h"
#include "platform/progress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmo::fuzz::quiet();
  if (size < 1) return 0;
  velmo::files::ExpansionOptions options;
  options.ansi_text = data[0] & 1;
  options.line_width = 20 + (data[0] >> 1);
  const std::string path = velmo::fuzz::put("NATAL1.OUT", data + 1, size - 1);
  velmo::platform::NullProgress progress;
  velmo::files::expand_report_file(path, options, progress);
  return 0;
}
