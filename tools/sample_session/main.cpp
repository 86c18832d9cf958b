// velmo_sample_session: compiles the sample birth data (data/sample/sample.txt) into a session
// file.
//   velmo_sample_session SOURCE OUTPUT
#include <cstdio>
#include <string>

#include "platform/paths.h"
#include "tools/sample_session/sample_source.h"

// Turns the source text into a session and writes it encoded to the output path, but only when the
// compiler reported no error. Every message goes to stderr. The exit code is 2 for a wrong
// argument count, 1 for a failed read, compile or write, and 0 on success.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: velmo_sample_session SOURCE OUTPUT\n");
    return 2;
  }
  auto text = velmo::platform::read_file(argv[1], 1u << 20);
  if (!text) {
    std::fprintf(stderr, "%s: cannot read the sample source\n", argv[1]);
    return 1;
  }
  auto result = velmo::tools::compile_sample_source(
      std::string_view(reinterpret_cast<const char*>(text->data()), text->size()), argv[1]);
  for (const auto& e : result.errors) std::fprintf(stderr, "%s\n", e.c_str());
  if (!result.errors.empty()) return 1;
  if (!velmo::platform::write_file_atomic(argv[2], velmo::shell::encode_session(result.session))) {
    std::fprintf(stderr, "%s: cannot write the session file\n", argv[2]);
    return 1;
  }
  return 0;
}
