// Private-profile settings files ("VELMOW.INI" and the like).
//
// Sections and keys are matched without regard to case; a key that is missing or empty gives the
// caller's default; a value in double quotes loses them. Writes change only the line of the key
// (or add it to its section, or add the section at the end) and keep every other byte of the
// file, comments and unknown lines included. Any bytes are accepted: lines that are neither a
// section nor a key are kept as they are and otherwise ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::platform {

class IniFile {
 public:
  // Reads the file; a missing or unreadable file is an empty one.
  explicit IniFile(std::string path);

  const std::string& path() const { return path_; }

  // The value of a key as written, without surrounding blanks and quotes; nullopt when the
  // section or key is missing.
  std::optional<std::string> find(std::string_view section, std::string_view key) const;

  std::string get_string(std::string_view section, std::string_view key,
                         std::string_view fallback) const;
  // Decimal with an optional sign; text without leading digits reads as 0.
  long get_int(std::string_view section, std::string_view key, long fallback) const;
  unsigned long get_uint(std::string_view section, std::string_view key,
                         unsigned long fallback) const;
  // Hexadecimal, with or without a leading "0x".
  unsigned long get_hex(std::string_view section, std::string_view key,
                        unsigned long fallback) const;

  std::vector<std::string> sections() const;
  std::vector<std::string> keys(std::string_view section) const;

  // Each write goes to disk at once; false when the file cannot be written (the in-memory copy
  // keeps the change either way).
  bool write_string(std::string_view section, std::string_view key, std::string_view value);
  bool write_int(std::string_view section, std::string_view key, long value);
  bool write_uint(std::string_view section, std::string_view key, unsigned long value);
  // Upper-case hexadecimal digits, zero-padded to `width` when given, without a prefix.
  bool write_hex(std::string_view section, std::string_view key, unsigned long value,
                 int width = 0);
  bool remove_key(std::string_view section, std::string_view key);

  // The file's bytes as they would be written now.
  std::string text() const;

 private:
  struct Line {
    std::string raw;  // the line without its end
    enum Kind { kOther, kSection, kKey } kind = kOther;
    std::string name;  // section name or key name, trimmed
  };
  static Line parse_line(std::string raw);
  // Index of the section's header line, or npos.
  std::size_t find_section(std::string_view section) const;
  std::size_t find_key(std::size_t section_line, std::string_view key) const;
  std::size_t section_end(std::size_t section_line) const;
  bool save() const;

  std::string path_;
  std::vector<Line> lines_;
  std::string eol_ = "\n";
  bool final_eol_ = true;
};

// Case-insensitive comparison of settings names (ASCII letters only, as the old platform did).
bool iequals(std::string_view a, std::string_view b);

}  // namespace velmo::platform
