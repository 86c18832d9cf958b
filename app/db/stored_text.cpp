// The rule for text that the databases store.
#include "app/db/stored_text.h"

#include <cstdio>

#include "app/db/key_compare.h"
#include "platform/code_page.h"

namespace velmo::db {
namespace {

// Pads to at least four hex digits: 7 gives U+0007, 0x1F600 gives U+1F600.
std::string code_point(char32_t u) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(u));
  return buf;
}

// For code points only. As Windows-1252 bytes, 0x80 to 0x9F include printable characters such as
// the euro sign, so ansi_text_problem() has its own test.
bool is_control(char32_t u) {
  return u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F);
}

std::string control_message(char32_t u) {
  return "the control character " + code_point(u) + " cannot be stored";
}

}  // namespace

std::string utf8_text_problem(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    const int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    bool good = len > 0 && i + static_cast<std::size_t>(len) <= text.size();
    // The mask strips the length bits of the lead byte: for E2 82 AC it is 0x0F, leaving 2, and
    // the loop builds 0x20AC. With len 0 the value is not used.
    char32_t u = len == 1 ? b : b & (0x7F >> (len > 0 ? len : 1));
    for (int k = 1; good && k < len; ++k) {
      const auto cb = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((cb & 0xC0) != 0x80) good = false;
      u = (u << 6) | (cb & 0x3F);
    }
    if (!good) {
      // A byte that is not UTF-8 is taken as a Windows-1252 byte, as the conversion does.
      const std::string p = ansi_text_problem(text.substr(i, 1));
      if (!p.empty()) return p;
      // Only one byte is passed over, so the bytes after it are examined as possible lead bytes
      // themselves.
      ++i;
      continue;
    }
    const std::string_view one = text.substr(i, static_cast<std::size_t>(len));
    i += static_cast<std::size_t>(len);
    if (is_control(u)) return control_message(u);
    // The conversion's "?" marks a character that does not fit. The test for 0x80 lets a typed
    // question mark through.
    if (u >= 0x80 && platform::utf8_to_ansi(one) == "?")
      return "the character \"" + std::string(one) + "\" (" + code_point(u) +
             ") cannot be stored: Windows-1252 does not hold it";
  }
  return {};
}

std::string ansi_text_problem(std::string_view text) {
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) return control_message(b);
  }
  return {};
}

std::string name_problem(std::string_view ansi) {
  // An empty name passes; "   " does not.
  if (!ansi.empty() && trim_trailing_blanks(ansi).empty())
    return "a name of blanks only cannot be stored";
  return ansi_text_problem(ansi);
}

}  // namespace velmo::db
