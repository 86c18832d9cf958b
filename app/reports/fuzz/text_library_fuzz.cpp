// libFuzzer: an interpretation library (".NDX" and ".TXT") and a string table (".TBL") of the
// input's bytes, opened and read entry by entry.
//
// Input: 2 bytes n (little-endian), n bytes of index, then the text file; the whole input is
// also the string table.
#include <cstdint>

#include "app/reports/string_table.h"
#include "app/reports/text_library.h"
#include "platform/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmo::fuzz::quiet();
  if (size < 2) return 0;
  std::size_t n = data[0] | (data[1] << 8);
  if (n > size - 2) n = size - 2;
  velmo::fuzz::put("FUZZ.NDX", data + 2, n);
  velmo::fuzz::put("FUZZ.TXT", data + 2 + n, size - 2 - n);
  velmo::fuzz::put("FUZZ.TBL", data, size);
  {
    velmo::reports::TextLibraryCache libraries(velmo::fuzz::scratch());
    for (int dimensions : {2, 3}) {
      const int slot = libraries.open("FUZZ", dimensions);
      for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b) libraries.entry_bytes(a, b, a ^ b, slot);
      libraries.close(slot);
    }
  }
  velmo::reports::StringTableCache tables(velmo::fuzz::scratch());
  const int handle = tables.load("FUZZ");
  for (int key = -2; key < 300; ++key) tables.find(handle, key);
  tables.unload(handle);
  return 0;
}
