// Helpers shared by the database tests: file bytes, a minimal keyed database whose record holds
// its own key, and the recorded message boxes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/db/keyed_db.h"
#include "platform/message_sink.h"

namespace velmo::db::testing {

std::vector<std::uint8_t> file_bytes(const std::string& path);
void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
void copy_file(const std::string& from, const std::string& to);
std::int64_t file_size(const std::string& path);

std::int32_t le32(const std::vector<std::uint8_t>& b, std::size_t at);
std::int16_t le16(const std::vector<std::uint8_t>& b, std::size_t at);
void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v);
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v);

// A record of `length` bytes (even, at least 30) whose payload is the key, NUL-ended.
std::vector<std::uint8_t> key_record(const std::string& key, int length = 0);

// A keyed database whose records carry their key at offset 4.
class KeyRecordDb : public KEYED_DB {
 public:
  KeyRecordDb(const std::string& dir, const std::string& base = "TEST");
  std::optional<std::string> make_key(std::span<const std::uint8_t> record) const override;
};

// The texts of the boxes shown since the test began.
std::vector<std::string> box_texts();
std::vector<platform::Message> boxes();
bool shown(const std::string& text);
void clear_boxes();

}  // namespace velmo::db::testing
