// UTF-8 names as Windows-1252 text.
#include "tools/atlasdb/latin_transliteration.h"

#include <array>
#include <cstdint>

#include "platform/code_page.h"

namespace velmo::atlasdb {
namespace {

// Base letters of U+0100..U+024F and U+1E00..U+1EFF from their canonical decompositions; '.'
// where the decomposition has no single ASCII base letter.
constexpr char kLatinExtended[] =
    "AaAaAaCcCcCcCcDd..EeEeEeEeEeGgGgGgGgHh..IiIiIiIiI...JjKk.LlLlLl."
    "...NnNnNn...OoOoOo..RrRrRrSsSsSsSsTtTt..UuUuUuUuUuUuWwYyYZzZzZz."
    "................................Oo.............Uu..............."
    ".............AaIiOoUuUuUuUuUu.AaAa....GgKkOoOo..j...Gg..NnAa...."
    "AaAaEeEeIiIiOoOoRrRrUuUuSsTt..Hh......AaEeOoOoOoOoYy............"
    "................";
// Indexed by the code point minus 0x1E00. U+1E9E, for example, falls on a '.', so it is left to
// spelled(), which gives "SS".
constexpr char kLatinAdditional[] =
    "AaBbBbBbCcDdDdDdDdDdEeEeEeEeEeFfGgHhHhHhHhHhIiIiKkKkKkLlLlLlLlMm"
    "MmMmNnNnNnNnOoOoOoOoPpPpRrRrRrRrSsSsSsSsSsTtTtTtTtUuUuUuUuUuVvVv"
    "WwWwWwWwWwXxXxYyZzZzZzhtwy......AaAaAaAaAaAaAaAaAaAaAaAaEeEeEeEe"
    "EeEeEeEeIiIiOoOoOoOoOoOoOoOoOoOoOoOoUuUuUuUuUuUuUuYyYyYyYy......";
// sizeof counts the closing zero, hence the minus one. 0x150 is 0x250 - 0x100, the size of the
// block; one letter too few or too many would shift all the letters after it.
static_assert(sizeof kLatinExtended - 1 == 0x150);
static_assert(sizeof kLatinAdditional - 1 == 0x100);

// Letters without a decomposition, spelled the way names are usually written in ASCII.
const char* spelled(char32_t c) {
  // The caller asks here only after the code page and the letter tables have given nothing, so a
  // case for a letter they already cover would have no effect.
  switch (c) {
    case 0x0110:
    case 0x0189:
    case 0x018A:
    case 0x018B:
      return "D";
    case 0x0111:
    case 0x018C:
      return "d";
    case 0x0126:
      return "H";
    case 0x0127:
      return "h";
    case 0x0131:
    case 0x0268:
      return "i";
    case 0x0196:
    case 0x0197:
      return "I";
    // Some results have two letters, so a name can come out with more characters than it went in
    // with.
    case 0x0132:
      return "IJ";
    case 0x0133:
      return "ij";
    case 0x0138:
      return "k";
    case 0x013F:
    case 0x0141:
      return "L";
    case 0x0140:
    case 0x0142:
    case 0x019A:
      return "l";
    case 0x0149:
      return "'n";
    case 0x014A:
      return "Ng";
    case 0x014B:
      return "ng";
    case 0x0166:
    case 0x01AC:
    case 0x01AE:
      return "T";
    case 0x0167:
    case 0x01AB:
    case 0x01AD:
      return "t";
    case 0x017F:
      return "s";
    case 0x0180:
      return "b";
    case 0x0181:
      return "B";
    case 0x0187:
      return "C";
    case 0x0188:
      return "c";
    case 0x018E:
    case 0x0190:
      return "E";
    case 0x01DD:
    case 0x025B:
      return "e";
    // The schwa becomes A or a, while the lookalike U+01DD above becomes e. A name written with
    // U+0259, such as "Gəncə", comes out as "Ganca".
    case 0x018F:
      return "A";
    case 0x0259:
      return "a";
    case 0x0191:
      return "F";
    case 0x0193:
    case 0x01E4:
      return "G";
    case 0x01E5:
      return "g";
    case 0x0198:
      return "K";
    case 0x0199:
      return "k";
    case 0x019D:
      return "N";
    case 0x019E:
      return "n";
    case 0x019F:
      return "O";
    case 0x01A4:
      return "P";
    case 0x01A5:
      return "p";
    case 0x01B2:
      return "V";
    case 0x01B3:
      return "Y";
    case 0x01B4:
      return "y";
    case 0x01B5:
      return "Z";
    case 0x01B6:
      return "z";
    case 0x01C4:
      return "DZ";
    case 0x01C5:
      return "Dz";
    case 0x01C6:
      return "dz";
    case 0x01C7:
      return "LJ";
    case 0x01C8:
      return "Lj";
    case 0x01C9:
      return "lj";
    case 0x01CA:
      return "NJ";
    case 0x01CB:
      return "Nj";
    case 0x01CC:
      return "nj";
    case 0x01E2:
      return "AE";
    case 0x01E3:
      return "ae";
    case 0x1E9E:
      return "SS";
    // Apostrophe-like marks, among them the okina U+02BB. The curly quotes U+2018 and U+2019 have
    // Windows-1252 bytes of their own and do not get this far.
    case 0x02BB:
    case 0x02BC:
    case 0x02BE:
    case 0x02BF:
    case 0x2032:
      return "'";
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2212:
      return "-";
    // A null result tells the caller to drop the character.
    default:
      return nullptr;
  }
}

// The Windows-1252 byte of a code point, or 0 when the code page has none.
unsigned char ansi_byte(char32_t c) {
  // Built on the first call and kept, with the code point of each byte at that byte's position.
  static const std::array<char32_t, 256> table = [] {
    std::array<char32_t, 256> t{};
    for (int b = 0; b < 256; ++b)
      t[static_cast<std::size_t>(b)] = platform::ansi_code_point(static_cast<unsigned char>(b));
    return t;
  }();
  // ASCII maps to itself. U+0000 would give 0, the same as "none", but the caller refuses control
  // characters before asking.
  if (c < 0x80) return static_cast<unsigned char>(c);
  // U+FFFD is never matched, so a byte whose entry is that replacement character cannot be chosen
  // for it.
  for (int b = 0x80; b < 256; ++b)
    if (table[static_cast<std::size_t>(b)] == c && c != 0xFFFD)
      return static_cast<unsigned char>(b);
  return 0;
}

}  // namespace

// Decodes one code point at a time and takes the first that fits: its own Windows-1252 byte, a
// base letter, a spelling, or nothing. The counts add up over calls because they are never reset
// here. On failure `out` holds the part converted so far.
bool utf8_to_windows_1252(std::string_view utf8, std::string& out, TransliterationCounts& counts,
                          std::string& error) {
  out.clear();
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    char32_t c = 0;
    std::size_t n = 0;
    // The first byte gives the length n of the sequence and its top bits. A continuation byte or
    // 0xF8 and above cannot start one.
    if (b0 < 0x80) {
      c = b0;
      n = 1;
    } else if ((b0 & 0xE0) == 0xC0) {
      c = b0 & 0x1F;
      n = 2;
    } else if ((b0 & 0xF0) == 0xE0) {
      c = b0 & 0x0F;
      n = 3;
    } else if ((b0 & 0xF8) == 0xF0) {
      c = b0 & 0x07;
      n = 4;
    } else {
      error = "not valid UTF-8";
      return false;
    }
    // A sequence cut off by the end of the text must be refused before its further bytes are read.
    if (i + n > utf8.size()) {
      error = "not valid UTF-8";
      return false;
    }
    for (std::size_t k = 1; k < n; ++k) {
      const auto b = static_cast<unsigned char>(utf8[i + k]);
      if ((b & 0xC0) != 0x80) {
        error = "not valid UTF-8";
        return false;
      }
      // Each further byte adds six bits: C3 A9 gives 0x03, then 0x03 * 64 + 0x29 = 0xE9.
      c = (c << 6) | (b & 0x3F);
    }
    // The smallest code point that needs n bytes, indexed by n. It refuses overlong forms: C0 80
    // decodes to 0, below the 0x80 that two bytes require. Surrogates and values above U+10FFFF
    // are refused with it.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      error = "not valid UTF-8";
      return false;
    }
    i += n;
    // U+0080 to U+009F are control characters in Unicode, although Windows-1252 uses many of those
    // byte values for printable ones: U+0080 is refused, while the euro sign U+20AC becomes byte
    // 0x80.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
      error = "holds a control character";
      return false;
    }
    // Characters the code page has keep their accents and are not counted as transliterated.
    if (const unsigned char a = ansi_byte(c)) {
      out.push_back(static_cast<char>(a));
      continue;
    }
    char base = '.';
    // U+0151, for example, is at position 0x51 of the table and gives 'o'. Outside both blocks
    // `base` stays '.', which sends the character on to spelled().
    if (c >= 0x0100 && c < 0x0250) base = kLatinExtended[c - 0x0100];
    if (c >= 0x1E00 && c < 0x1F00) base = kLatinAdditional[c - 0x1E00];
    if (base != '.') {
      out.push_back(base);
      ++counts.transliterated;
    } else if (const char* s = spelled(c)) {
      out.append(s);
      ++counts.transliterated;
    } else {
      // Combining marks, other scripts: the name goes on without them.
      ++counts.dropped;
    }
  }
  return true;
}

}  // namespace velmo::atlasdb
