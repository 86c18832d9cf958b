// libFuzzer: a settings file of the input's bytes, read, searched and written back.
#include <cstdint>

#include "platform/fuzz/fuzz_support.h"
#include "platform/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmo::fuzz::quiet();
  const std::string path = velmo::fuzz::put("VELMOW.INI", data, size);
  velmo::platform::IniFile ini(path);
  for (const std::string& section : ini.sections())
    for (const std::string& key : ini.keys(section)) {
      ini.get_int(section, key, 0);
      ini.get_hex(section, key, 0);
    }
  ini.get_string("Directories", "DB", "");
  ini.write_string("Misc", "AnsiText", "1");
  ini.remove_key("Birth", "ChartSetup");
  return 0;
}
