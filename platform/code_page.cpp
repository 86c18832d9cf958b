// The two code pages of the system's files: OEM (code page 437) and ANSI (Windows-1252).
#include "platform/code_page.h"

#include <array>

namespace velmo::platform {
namespace {

// Upper half of code page 437 as Unicode.
constexpr char32_t kOemHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// 0x80..0x9F of Windows-1252 as Unicode (0xFFFD where the code page defines nothing).
constexpr char32_t kAnsiC1[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Best-fit ASCII for characters the other code page lacks.
char ascii_fallback(char32_t u) {
  // tables() calls this for a character that find_byte cannot find in the target page. The answer
  // is a single ASCII character and never 0, in both directions.
  switch (u) {
    case 0x2502: case 0x2551: case 0x2524: case 0x2561: case 0x2562: case 0x2563:
    case 0x251C: case 0x255E: case 0x255F: case 0x2560: case 0x2320: case 0x2321: case 0x00A6:
      return '|';
    case 0x2500: case 0x2550: case 0x2013: case 0x2014: return '-';
    case 0x2591: case 0x2592: case 0x2593: case 0x2588: case 0x2584: case 0x258C: case 0x2590:
    case 0x2580: case 0x25A0: return '#';
    case 0x03B1: return 'a';
    case 0x0393: return 'G';
    case 0x03C0: return 'p';
    case 0x03A3: return 'S';
    case 0x03C3: return 's';
    case 0x03C4: return 't';
    case 0x03A6: return 'F';
    case 0x0398: return 'T';
    case 0x03A9: return 'O';
    case 0x03B4: return 'd';
    case 0x221E: return '8';
    case 0x03C6: return 'f';
    case 0x03B5: return 'e';
    case 0x2229: return 'n';
    case 0x2261: return '=';
    case 0x2265: return '>';
    case 0x2264: return '<';
    case 0x2248: case 0x02DC: return '~';
    case 0x221A: return 'v';
    case 0x207F: return 'n';
    case 0x20A7: return 'P';
    case 0x2310: return '-';
    case 0x2219: case 0x2022: return '.';
    case 0x20AC: return 'E';
    case 0x201A: case 0x2018: case 0x2019: case 0x00B4: return '\'';
    case 0x201E: case 0x201C: case 0x201D: return '"';
    case 0x2026: return '.';
    case 0x2020: case 0x2021: return '+';
    case 0x02C6: return '^';
    case 0x2030: return '%';
    case 0x2039: return '<';
    case 0x203A: return '>';
    case 0x2122: return 'T';
    case 0x0160: return 'S';
    case 0x0161: return 's';
    case 0x0152: return 'O';
    case 0x0153: return 'o';
    case 0x017D: return 'Z';
    case 0x017E: return 'z';
    case 0x0178: case 0x00DD: return 'Y';
    case 0x00FD: return 'y';
    // Ä (0x00C4) and Å (0x00C5) are left out because page 437 holds them, at 0x8E and 0x8F, so
    // find_byte answers before this switch is asked.
    case 0x00C0: case 0x00C1: case 0x00C2: case 0x00C3: return 'A';
    case 0x00E3: return 'a';
    case 0x00C8: case 0x00CA: case 0x00CB: return 'E';
    case 0x00CC: case 0x00CD: case 0x00CE: case 0x00CF: return 'I';
    case 0x00D0: return 'D';
    case 0x00F0: return 'd';
    case 0x00D2: case 0x00D3: case 0x00D4: case 0x00D5: case 0x00D8: return 'O';
    case 0x00F5: case 0x00F8: return 'o';
    case 0x00D9: case 0x00DA: case 0x00DB: return 'U';
    case 0x00D7: return 'x';
    case 0x00DE: return 'T';
    case 0x00FE: return 't';
    case 0x00A4: return 'o';
    case 0x00A7: return 'S';
    case 0x00A8: return '"';
    case 0x00A9: return 'c';
    case 0x00AE: return 'R';
    case 0x00AF: return '-';
    case 0x00B3: return '3';
    case 0x00B8: return ',';
    case 0x00B9: return '1';
    case 0x00BE: return '3';
    case 0x00AD: return '-';
    // 0xFFFD also ends here, so the five bytes that Windows-1252 leaves undefined turn into '?' in
    // page 437.
    default: return '?';
  }
}

// Both arrays are indexed by the source byte and hold the target byte: the byte itself below 128,
// a match or a best fit above.
struct Tables {
  std::array<unsigned char, 256> oem_to_ansi{};
  std::array<unsigned char, 256> ansi_to_oem{};
};

unsigned char find_byte(char32_t u, char32_t (*point)(unsigned char)) {
  // The counter is an int because an unsigned char wraps from 255 to 0 and would never reach 256.
  for (int b = 128; b < 256; ++b)
    if (point(static_cast<unsigned char>(b)) == u) return static_cast<unsigned char>(b);
  // 0 can mean not found because the search starts at 128 and so can never return 0 as a match.
  return 0;
}

// The tables are built on the first call and then kept; a static local is initialised once even
// when several threads arrive together.
const Tables& tables() {
  static const Tables t = [] {
    Tables r;
    for (int b = 0; b < 256; ++b) {
      auto c = static_cast<unsigned char>(b);
      if (b < 128) {
        r.oem_to_ansi[b] = c;
        r.ansi_to_oem[b] = c;
        continue;
      }
      // The byte goes through Unicode to its partner: 0x9F in page 437 is 0x0192, which
      // Windows-1252 has at 0x83, so oem_to_ansi[0x9F] is 0x83.
      unsigned char a = find_byte(oem_code_point(c), ansi_code_point);
      if (!a) {
        // Latin-1 letters that 1252 lacks in its C1 range come through ascii_fallback; a few
        // characters have a same-looking 1252 symbol.
        switch (oem_code_point(c)) {
          // These choices come before the ASCII fallback and cannot be undone: 0xA9 becomes 0xAC
          // here, and ansi_to_oem turns 0xAC into 0xAA, the plain not sign of page 437.
          case 0x2310: a = 0xAC; break;
          case 0x2219: a = 0xB7; break;
          case 0x2591: case 0x2592: case 0x2593: a = 0xA6; break;
          default: a = static_cast<unsigned char>(ascii_fallback(oem_code_point(c)));
        }
      }
      r.oem_to_ansi[b] = a;
      // The same loop byte is now read as a Windows-1252 byte, independent of the search above.
      // 0xC7 is found at 0x80, while 0xC0 (À) is not found and ends as 'A'.
      unsigned char o = find_byte(ansi_code_point(c), oem_code_point);
      if (!o) o = static_cast<unsigned char>(ascii_fallback(ansi_code_point(c)));
      r.ansi_to_oem[b] = o;
    }
    return r;
  }();
  return t;
}

// The ranges are tested from small to large, and the lead byte carries the length while the bytes
// after it hold six bits each. 0xE9 gives C3 A9, and 0x20AC gives E2 82 AC.
void append_utf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out.push_back(static_cast<char>(u));
  } else if (u < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (u >> 6)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else if (u < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (u >> 12)));
    out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (u >> 18)));
    out.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  }
}

}  // namespace

char32_t oem_code_point(unsigned char c) { return c < 128 ? c : kOemHigh[c - 128]; }

char32_t ansi_code_point(unsigned char c) {
  // Outside 0x80 to 0x9F Windows-1252 agrees with Latin-1, whose byte values are the Unicode code
  // points, so a table is needed for these 32 bytes alone.
  if (c >= 0x80 && c < 0xA0) return kAnsiC1[c - 0x80];
  return c;
}

unsigned char oem_to_ansi(unsigned char c) { return tables().oem_to_ansi[c]; }
unsigned char ansi_to_oem(unsigned char c) { return tables().ansi_to_oem[c]; }

std::string oem_to_ansi(std::string_view text) {
  std::string out(text);
  for (char& ch : out) ch = static_cast<char>(oem_to_ansi(static_cast<unsigned char>(ch)));
  return out;
}

std::string ansi_to_oem(std::string_view text) {
  std::string out(text);
  for (char& ch : out) ch = static_cast<char>(ansi_to_oem(static_cast<unsigned char>(ch)));
  return out;
}

std::string ansi_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) append_utf8(out, ansi_code_point(static_cast<unsigned char>(ch)));
  return out;
}

std::string oem_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) append_utf8(out, oem_code_point(static_cast<unsigned char>(ch)));
  return out;
}

std::string utf8_to_ansi(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    // The top bits of the lead byte give the length: 110 means 2, 1110 means 3, 11110 means 4. A
    // stray continuation byte such as 0x80 gives 0 and counts as malformed.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    char32_t u = 0;
    // A sequence cut short by the end of the text is malformed too; without this test the loop
    // below would read past the end.
    bool good = len > 0 && i + static_cast<std::size_t>(len) <= text.size();
    if (good) {
      // The mask keeps the payload of the lead byte: 0x1F for length 2, 0x0F for 3 and 0x07 for 4.
      u = len == 1 ? b : b & (0x7F >> len);
      for (int k = 1; k < len; ++k) {
        auto cb = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((cb & 0xC0) != 0x80) {
          good = false;
          break;
        }
        u = (u << 6) | (cb & 0x3F);
      }
    }
    // Only the first byte is taken over, and decoding starts again at the next one. In the
    // Windows-1252 text E9 74 65, E9 looks like a lead of three but 74 is no continuation, so E9
    // is copied and 74 65 follow as ASCII.
    if (!good) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    i += static_cast<std::size_t>(len);
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      out.push_back(static_cast<char>(u));
      continue;
    }
    char mapped = '?';
    for (int k = 0; k < 32; ++k)
      if (kAnsiC1[k] == u) mapped = static_cast<char>(0x80 + k);
    out.push_back(mapped);
  }
  return out;
}

}  // namespace velmo::platform
