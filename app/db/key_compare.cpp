// The key rules of the keyed record files.
#include "app/db/key_compare.h"

namespace velmo::db {

int compare_key_prefix(std::string_view search, std::string_view stored) {
  for (std::size_t i = 0; i < search.size(); ++i) {
    const unsigned char s = fold_key_byte(static_cast<unsigned char>(search[i]));
    // A stored key shorter than the search key ends with its NUL byte, which decides.
    const unsigned char t =
        i < stored.size() ? fold_key_byte(static_cast<unsigned char>(stored[i])) : 0;
    if (s != t) return s < t ? -1 : 1;
  }
  return 0;
}

int compare_key_full(std::string_view a, std::string_view b) {
  const int prefix = compare_key_prefix(a, b);
  if (prefix != 0) return prefix;
  return b.size() > a.size() ? -1 : 0;
}

std::string key_for_message(std::string_view key) {
  std::string out(key);
  for (char& c : out)
    if (c == kKeySeparator) c = ';';
  return out;
}

std::string_view trim_trailing_blanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace velmo::db
