// The WordPerfect 5.x writer.
#include "app/convert/wordperfect5_writer.h"

#include <cerrno>
#include <fstream>

#include "app/files/file_errors.h"

namespace velmo::convert {
namespace {

// Code page 437 in WordPerfect characters: each entry is the WordPerfect character that reads
// back as the same Unicode character (sets 1 multinational, 3 box drawing, 4 typographic,
// 5 iconic, 6 mathematical, 7 math extension, 8 Greek); the no-break blank (255) is a blank.
constexpr std::array<std::uint16_t, 128> kTable437 = {
    0x0126, 0x0147, 0x0129, 0x011D, 0x011F, 0x0121, 0x0123, 0x0127, 0x012B, 0x012D,  // 128
    0x012F, 0x0135, 0x0133, 0x0137, 0x011E, 0x0122, 0x0128, 0x0125, 0x0124, 0x013D,  // 138
    0x013F, 0x0141, 0x0145, 0x0149, 0x014B, 0x013E, 0x0146, 0x0413, 0x040B, 0x040C,  // 148
    0x040D, 0x040E, 0x011B, 0x0131, 0x013B, 0x0143, 0x0139, 0x0138, 0x040F, 0x0410,  // 158
    0x0408, 0x0510, 0x0614, 0x0411, 0x0412, 0x0407, 0x0409, 0x040A, 0x0300, 0x0301,  // 168
    0x0302, 0x0309, 0x0310, 0x0328, 0x032C, 0x0323, 0x031F, 0x031B, 0x0314, 0x0316,  // 178
    0x0317, 0x0324, 0x0320, 0x030B, 0x030D, 0x0311, 0x030F, 0x030E, 0x0308, 0x0312,  // 188
    0x0326, 0x032A, 0x0318, 0x0315, 0x031C, 0x031A, 0x0319, 0x0313, 0x031D, 0x032D,  // 198
    0x0329, 0x032B, 0x0327, 0x0325, 0x0321, 0x031E, 0x0322, 0x032E, 0x032F, 0x030C,  // 208
    0x030A, 0x0303, 0x0307, 0x0304, 0x0306, 0x0305, 0x0801, 0x0117, 0x0806, 0x0821,  // 218
    0x0824, 0x0825, 0x0625, 0x0829, 0x082C, 0x0810, 0x0832, 0x0809, 0x0613, 0x0843,  // 228
    0x080B, 0x0610, 0x060E, 0x0601, 0x0603, 0x0602, 0x0700, 0x0701, 0x0608, 0x060D,  // 238
    0x010E, 0x0622, 0x0101, 0x050E, 0x0415, 0x0414, 0x0402, 0x0020,                  // 248
};

// One character in which a code page differs from 437. The code must be 128 or more, because it is
// used as an index after subtracting 128; the value is coded as in kTable437.
struct Replacement {
  std::uint8_t code;
  std::uint16_t value;
};

constexpr Replacement k850[] = {
    {155, 0x0151}, {157, 0x0150}, {158, 0x0078}, {169, 0x0416}, {181, 0x011A}, {182, 0x011C},
    {183, 0x0120}, {184, 0x0417}, {189, 0x0063}, {190, 0x0059}, {198, 0x014D}, {199, 0x014C},
    {207, 0x0418}, {208, 0x0157}, {209, 0x0156}, {210, 0x012A}, {211, 0x012C}, {212, 0x002E},
    {214, 0x0130}, {215, 0x0132}, {216, 0x0134}};
constexpr Replacement k863[] = {{132, 0x011C}, {134, 0x0050}, {141, 0x003D}, {142, 0x0120},
                                {143, 0x0053}, {145, 0x012E}, {146, 0x012A}, {148, 0x012C},
                                {149, 0x0134}, {152, 0x0418}, {153, 0x013D}, {157, 0x0148},
                                {158, 0x0144}, {162, 0x0131}, {163, 0x0142}, {168, 0x0132}};
constexpr Replacement k865[] = {{151, 0x0150}, {155, 0x0151}, {175, 0x0418}};

// The code contains zero bytes, so users must pass its length of 9; sizeof would count the
// terminator as well.
constexpr char kTabCode[] = "\xC1\x00\x00\x00\x00\x00\x00\x00\xC1";

// Stores the low byte first: 1200 is 04B0 and becomes B0 04. The caller makes sure that both bytes
// lie inside the string.
void put16(std::string& s, std::size_t at, int v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

}  // namespace

std::string wordperfect5_prefix() {
  // The offsets inside count from the start of the document. 4C is the prefix's own length of 76,
  // and the packets at 66 (8 bytes) and 74 (2 bytes) fill it exactly, so a change of size has to
  // move these numbers too.
  static const unsigned char kPrefix[76] = {
      0xFF, 0x57, 0x50, 0x43, 0x4C, 0x00, 0x00, 0x00, 0x01, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00,  // file prefix: FF "WPC", text at 76, product 1, file type 0A
      0xFB, 0xFF, 0x05, 0x00, 0x32, 0x00, 0x00, 0x00, 0x00, 0x00,  // index block header
      0x06, 0x00, 0x08, 0x00, 0x00, 0x00, 0x42, 0x00, 0x00, 0x00,  // packet 6 at 66
      0x08, 0x00, 0x02, 0x00, 0x00, 0x00, 0x4A, 0x00, 0x00, 0x00,  // packet 8 at 74
      0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
      0,    0,    0,    0,    0,  // two empty entries
      0x08, 0x00, 0x7C, 0x00, 0x78, 0x00, 0x00, 0x00, 0x00, 0x00};
  return std::string(reinterpret_cast<const char*>(kPrefix), sizeof kPrefix);
}

// Starts from the 437 table and overwrites the entries that differ. A code page other than 850,
// 863 or 865 leaves the span empty and gets plain 437.
std::array<std::uint16_t, 128> wordperfect5_character_table(int code_page) {
  std::array<std::uint16_t, 128> t = kTable437;
  std::span<const Replacement> r;
  if (code_page == 850) r = k850;
  if (code_page == 863) r = k863;
  if (code_page == 865) r = k865;
  for (const auto& e : r) t[e.code - 128] = e.value;
  return t;
}

// Fixed layout: opening code in bytes 0..3, FF in 4..83, forty 16-bit positions from 104,
// alignment half-bytes from 184, closing code from 204. Columns after the fortieth get no tab.
std::string wordperfect5_tab_set(const WriterColumns& columns) {
  std::string s(208, '\0');
  s.replace(0, 4, "\xD0\x04\xCC\x00", 4);
  for (std::size_t i = 4; i < 84; ++i) s[i] = '\xFF';
  // Positions are in 1/1200 inch, 120 to a column: position 5 with offset 10 gives 1800, stored as
  // 08 07. Unused slots must hold FFFF, since zero would be a position.
  for (std::size_t i = 0; i < 40; ++i) {
    if (i < columns.positions.size())
      put16(s, 104 + 2 * i, (columns.positions[i] + columns.offset) * 120);
    else
      put16(s, 104 + 2 * i, 0xFFFF);
  }
  for (std::size_t i = 0; i < columns.positions.size() && i < 40; ++i) {
    if (!columns.right[i]) continue;
    // Two columns share a byte, the even one in the high half: column 2 sets 20 in byte 185 and
    // column 3 sets 02 in the same byte. The flags in columns.right must reach as far as the
    // positions used here.
    s[184 + i / 2] = static_cast<char>(s[184 + i / 2] | (i % 2 == 0 ? 0x20 : 0x02));
  }
  s.replace(204, 4, "\xCC\x00\x04\xD0", 4);
  return s;
}

// Hundredths of an inch times 12 give 1/1200 inch. The right margin is what remains of an 8.5 inch
// page: left 100 and width 600 leave 150, stored as 1800. A text too wide for the page gets a
// right margin of 0.
std::string wordperfect5_margins(int left_margin, int width) {
  std::string s(16, '\0');
  s.replace(0, 4, "\xD0\x01\x0C\x00", 4);
  put16(s, 8, left_margin * 12);
  const int right = 850 - left_margin - width;
  put16(s, 10, right >= 0 ? right * 12 : 0);
  s.replace(12, 4, "\x0C\x00\x01\xD0", 4);
  return s;
}

// The passed markers are ignored; the head's codes depend on the setup instead. In a justified
// document 82 switches justification off before the head and 81 switches it on again after it, so
// the two must stay paired.
void WordPerfect5Writer::load_markers(const std::array<std::string, 6>&) {
  const bool centre = setup_.center_heads, justify = setup_.justify;
  std::string start, end;
  if (justify) start += '\x82';
  // The length is given because the zero bytes would otherwise end the string.
  if (centre) start += std::string("\xC1\xE0\x00\x00\x00\x00\x00\x00\xC1", 9);
  start += "\xC3\x02\xC3\xC3\x0C\xC3";
  if (centre) end += '\x83';
  end += "\xC4\x02\xC4\xC4\x0C\xC4";
  if (justify) end += '\x81';
  markers_[kStartHead] = start;
  markers_[kEndHead] = end;
  markers_[kStartBold] = "\xC3\x0C\xC3";
  markers_[kEndBold] = "\xC4\x0C\xC4";
  markers_[kStartScore] = "\xC3\x0E\xC3";
  markers_[kEndScore] = "\xC4\x0E\xC4";
  line_end_ = "\n";
  wrap_end_ = "\r";
  margin_.clear();
  load_style_file("WP5Style.STY");
}

// Needs table_, which begin_document fills; until then its entries are 0 and characters from 128
// up write nothing. Control characters are dropped, since bytes below 32 could be taken for codes
// such as the returns.
void WordPerfect5Writer::put_char(std::uint8_t c) {
  c = to_oem(c);
  if (c < 32) return;
  if (c < 128) {
    emit_byte(c);
    return;
  }
  const std::uint16_t v = table_[c - 128];
  if (v == 0) return;
  // A value without a character set is a plain byte: entry 255 of page 437 is 0020 and comes out
  // as a blank.
  if (v < 256) {
    emit_byte(static_cast<std::uint8_t>(v));
    return;
  }
  // The number goes before the set, the reverse of the table's order: 0126 is written as C0 26 01
  // C0.
  const char code[4] = {'\xC0', static_cast<char>(v & 0xFF), static_cast<char>(v >> 8), '\xC0'};
  emit(std::string_view(code, 4));
}

void WordPerfect5Writer::next_column(Chunk& chunk) {
  tab_code_step(chunk, std::string_view(kTabCode, 9));
}

void WordPerfect5Writer::define_columns(Chunk& chunk) {
  append_literal(chunk, wordperfect5_tab_set(columns));
}

void WordPerfect5Writer::begin_document(int left_margin, int w, int, int file_index) {
  // Built from code_page at this moment, so a different page must be set before the call.
  table_ = wordperfect5_character_table(code_page);
  // Index 0 or -1 starts a document. Later files continue the same one, and a second prefix would
  // land in the middle of the text.
  if (file_index == 0 || file_index == -1) {
    bool copied = false;
    const std::string defaults = find_file("VELMODEF.WP5");
    if (!defaults.empty()) {
      std::ifstream in(defaults, std::ios::binary);
      errno = 0;
      if (in) {
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) {
          files::report_file_error(defaults);
        } else {
          emit(bytes);
          copied = true;
        }
      } else {
        // A defaults file that cannot be read: the built-in prefix still makes a document
        // that word processors open.
        files::report_file_error(defaults);
      }
    }
    // The prefix has to be the first thing written, ahead of the justification code and the
    // margins below. The built-in one steps in when no defaults file was found or its bytes could
    // not be used.
    if (!copied) emit(wordperfect5_prefix());
  }
  columns.offset = left_margin / 10;
  // Sent for each file, so a continued document starts every input with the same justification
  // state.
  emit(setup_.justify ? "\x81" : "\x82");
  // The margins, so that the page has the left margin the tab positions count from.
  if (file_index == 0 || file_index == -1) emit(wordperfect5_margins(left_margin, w));
}

}  // namespace velmo::convert
