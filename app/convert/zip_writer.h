// A small ZIP writer (entries stored, not compressed): enough for the OpenDocument package,
// whose first entry "mimetype" must be stored anyway.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::convert {

std::uint32_t crc32(std::string_view bytes);

class ZipWriter {
 public:
  void add(const std::string& name, std::string_view bytes);
  // The archive's bytes: the entries, the central directory and its end record.
  std::string finish() const;

 private:
  struct Entry {
    std::string name;
    std::uint32_t crc = 0, size = 0, offset = 0;
  };
  std::vector<Entry> entries_;
  std::string data_;
};

}  // namespace velmo::convert
