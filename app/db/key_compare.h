// The key rules of the keyed record files: case folding of A-Z only, comparison by unsigned byte,
// and the prefix rule by which a search key equals every stored key that begins with it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmo::db {

// Longest key an index entry can hold (an entry is at most 11 + 101 = 112 bytes).
inline constexpr std::size_t kMaxKeyLength = 101;

// The byte joining the parts of a compound key (country, state, location).
inline constexpr char kKeySeparator = '\x01';

inline unsigned char fold_key_byte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Search key against stored key over at most as many bytes as the search key has: negative when
// the search key is smaller, 0 when the stored key begins with the search key, positive when it
// is greater.
inline int compare_key_prefix(std::string_view search, std::string_view stored) {
  const std::size_t common = search.size() < stored.size() ? search.size() : stored.size();
  for (std::size_t i = 0; i < common; ++i) {
    unsigned char s = static_cast<unsigned char>(search[i]);
    unsigned char t = static_cast<unsigned char>(stored[i]);
    if (s == t) continue;
    s = fold_key_byte(s);
    t = fold_key_byte(t);
    if (s != t) return s < t ? -1 : 1;
  }
  // A stored key shorter than the search key ends with its NUL byte, which decides.
  return search.size() > stored.size() ? 1 : 0;
}

// The whole keys, the end of a key counting as a NUL byte: 0 only for equal keys (up to case).
// Stored keys are in ascending order under this comparison as well.
int compare_key_full(std::string_view a, std::string_view b);

inline bool keys_equal(std::string_view a, std::string_view b) {
  return compare_key_full(a, b) == 0;
}

// A key as the messages show it: each separator byte becomes ';'.
std::string key_for_message(std::string_view key);

// Text without its trailing blanks.
std::string_view trim_trailing_blanks(std::string_view text);

}  // namespace velmo::db
