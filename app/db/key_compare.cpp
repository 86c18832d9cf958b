// The key rules of the keyed record files.
#include "app/db/key_compare.h"

namespace velmo::db {

// Compares whole keys and prepares key text for use; the prefix rule runs first, so "abc" against
// "ab" gives 1 there, while "ab" against "abc" ties and its shorter length gives -1.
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
