// What the libFuzzer targets share: a quiet message sink, a scratch folder of their own, and the
// input written into a file there.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/message_sink.h"

namespace velmo::fuzz {

class Quiet : public platform::MessageSink {
 public:
  int show(const platform::Message& m) override { return platform::default_answer(m.type); }
};

// Installs the quiet sink once; every box of a reader's failures is answered silently.
inline void quiet() {
  static Quiet sink;
  platform::set_message_sink(&sink);
}

inline const std::string& scratch() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/velmo-fuzz-XXXXXX";
    const char* d = ::mkdtemp(tmpl);
    if (!d) std::abort();
    return std::string(d);
  }();
  return dir;
}

inline std::string put(const std::string& name, const std::uint8_t* p, std::size_t n) {
  const std::string path = scratch() + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (n) std::fwrite(p, 1, n, f);
  std::fclose(f);
  return path;
}

}  // namespace velmo::fuzz
