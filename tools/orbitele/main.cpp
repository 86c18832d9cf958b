// velmo_orbitele: compiles the readable orbital-elements source into "ORBITELE.DAT".
//   velmo_orbitele SOURCE.txt OUTPUT.DAT
// A fault in the source fails the build with "SOURCE:LINE: error: ...".
#include <cstdio>
#include <string>

#include "engine/orbital_elements_file.h"
#include "platform/paths.h"
#include "tools/orbitele/orbitele_source.h"

// Reads the source file whole, parses it, and encodes and writes the table only when the parse
// succeeded, so a faulty source leaves an existing output as it was. The exit code is 2 for wrong
// usage, 1 for a failed step and 0 on success.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: velmo_orbitele SOURCE.txt OUTPUT.DAT\n");
    return 2;
  }
  const std::string source = argv[1];
  const std::string output = argv[2];
  auto bytes = velmo::platform::read_file(source, 1u << 20);
  if (!bytes) {
    std::fprintf(stderr, "%s: error: cannot read the source\n", source.c_str());
    return 1;
  }
  const std::string text(bytes->begin(), bytes->end());
  const velmo::orbitele::ParseResult parsed = velmo::orbitele::parse_orbital_elements(text);
  if (!parsed.ok) {
    if (parsed.line > 0)
      std::fprintf(stderr, "%s:%d: error: %s\n", source.c_str(), parsed.line, parsed.error.c_str());
    else
      std::fprintf(stderr, "%s: error: %s\n", source.c_str(), parsed.error.c_str());
    return 1;
  }
  if (!velmo::platform::write_file_atomic(output,
                                          velmo::engine::encode_orbital_elements(parsed.table))) {
    std::fprintf(stderr, "%s: error: cannot write the file\n", output.c_str());
    return 1;
  }
  return 0;
}
