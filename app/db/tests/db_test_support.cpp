// Helpers shared by the database tests.
#include "app/db/tests/db_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/db/db_io.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo::db::testing {

// A file that cannot be read gives an empty vector, the same as an empty file.
std::vector<std::uint8_t> file_bytes(const std::string& path) {
  return platform::read_file(path).value_or(std::vector<std::uint8_t>{});
}

// Replaces the whole file. The stream closes when it goes out of scope, so the bytes are handed
// over before a test opens the file again.
void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Replaces an existing target; a failure throws and so fails the test.
void copy_file(const std::string& from, const std::string& to) {
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

// The error_code overload does not throw: a missing file gives -1, an empty one 0.
std::int64_t file_size(const std::string& path) {
  std::error_code ec;
  auto n = std::filesystem::file_size(path, ec);
  return ec ? -1 : static_cast<std::int64_t>(n);
}

// The top byte is widened to unsigned before the shift, because a byte of 0x80 or more shifted by
// 24 would not fit an int. FF FF FF FF reads as -1. Reading past the end throws, through at().
std::int32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::int32_t>(b.at(at) | (b.at(at + 1) << 8) | (b.at(at + 2) << 16) |
                                   (static_cast<std::uint32_t>(b.at(at + 3)) << 24));
}

std::int16_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::int16_t>(b.at(at) | (b.at(at + 1) << 8));
}

void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
  b.at(at) = static_cast<std::uint8_t>(v);
  b.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}

// The shifts work on the unsigned value, so a negative number is written as its two's complement
// bytes, which le32 reads back.
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
  for (int i = 0; i < 4; ++i)
    b.at(at + static_cast<std::size_t>(i)) =
        static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

// Without a length the record is sized from the key: "Bob" needs 4 + 3 + 1 = 8 bytes and is raised
// to 30. An odd length goes up by one, 45 to 46. A given length must leave room for the key and
// its NUL.
std::vector<std::uint8_t> key_record(const std::string& key, int length) {
  int n = length > 0 ? length : static_cast<int>(4 + key.size() + 1);
  if (n < 30) n = 30;
  if (n % 2) ++n;
  std::vector<std::uint8_t> r(static_cast<std::size_t>(n), 0);
  // The rounded length goes into the first two bytes. Bytes 2 and 3 stay 0, the mark of a live
  // record, and the zero fill also ends the key.
  put16(r, 0, static_cast<std::uint16_t>(n));
  std::copy(key.begin(), key.end(), r.begin() + 4);
  return r;
}

// 101 is the longest key accepted; a key of 102 bytes is refused as too long.
KeyRecordDb::KeyRecordDb(const std::string& dir, const std::string& base)
    : KEYED_DB(dir + "/" + base + ".DAT", dir + "/" + base + ".NDX", 101) {}

// A record under 5 bytes has no room for a key and gives nullopt, while a NUL at offset 4 gives an
// empty key. The scan also stops at the end of the record if no NUL comes.
std::optional<std::string> KeyRecordDb::make_key(std::span<const std::uint8_t> record) const {
  if (record.size() < 5) return std::nullopt;
  std::string key;
  for (std::size_t i = 4; i < record.size() && record[i]; ++i)
    key.push_back(static_cast<char>(record[i]));
  return key;
}

std::vector<platform::Message> boxes() {
  return velmo::testing::recorded_messages().messages;
}

std::vector<std::string> box_texts() {
  std::vector<std::string> out;
  for (const auto& m : boxes()) out.push_back(m.caption + ": " + m.text);
  return out;
}

// Searches the text of each box for a part of it; captions are not searched.
bool shown(const std::string& text) {
  for (const auto& m : boxes())
    if (m.text.find(text) != std::string::npos) return true;
  return false;
}

void clear_boxes() {
  velmo::testing::recorded_messages().clear();
}

}  // namespace velmo::db::testing

namespace velmo::db::testing {
namespace {

// The database tests run without syncing: a sync waits for the disk and shows nothing a test
// can see; what a kill leaves is the same either way. Tests of the setting itself set it.
struct Unsynced {
  // The constructor of this global object makes the call at start-up, so no fixture needs to.
  Unsynced() { io::set_sync(false); }
} g_unsynced;

}  // namespace
}  // namespace velmo::db::testing
