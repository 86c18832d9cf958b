// velmo_orbs: compiles the orb source (data/orbs/orbs.txt) into "VELMO.ORB".
//   velmo_orbs SOURCE OUTPUT
#include <cstdio>
#include <string>

#include "platform/paths.h"
#include "tools/orbs/orb_source.h"

// Runs one compile from source text to binary file and writes the output only when no error was
// reported. The messages go to stderr under the path given as argv[1]. A wrong argument count
// exits with 2, a failed read, compile or write with 1.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: velmo_orbs SOURCE OUTPUT\n");
    return 2;
  }
  auto text = velmo::platform::read_file(argv[1], 1u << 20);
  if (!text) {
    std::fprintf(stderr, "%s: cannot read the orb source\n", argv[1]);
    return 1;
  }
  auto result = velmo::tools::compile_orb_source(
      std::string_view(reinterpret_cast<const char*>(text->data()), text->size()), argv[1]);
  for (const auto& e : result.errors) std::fprintf(stderr, "%s\n", e.c_str());
  if (!result.errors.empty()) return 1;
  if (!velmo::platform::write_file_atomic(argv[2], velmo::tools::orb_file_bytes(result.records))) {
    std::fprintf(stderr, "%s: cannot write the orb file\n", argv[2]);
    return 1;
  }
  return 0;
}
