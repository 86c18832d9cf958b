// Codecs of the chart file list entries and the chart type table.
#include "app/files/file_list_entry.h"

#include <algorithm>

#include "platform/byte_codec.h"
#include "platform/code_page.h"

namespace velmo::files {
namespace {

using platform::ByteReader;
using platform::ByteWriter;

// The limit counts bytes. The parameter is a copy, so the caller's string stays whole, and a text
// at or under the limit comes back unchanged.
std::string cut(std::string text, std::size_t limit) {
  if (text.size() > limit) text.resize(limit);
  return text;
}

// A text of at most `count` bytes in a field of `field` bytes, zero-filled, without requiring a
// terminator when the text fills the field.
void put_raw_text(ByteWriter& w, const std::string& text, std::size_t count, std::size_t field) {
  // Taking the smallest of the three keeps the subtraction below from wrapping. A 40-byte comment
  // with count 24 and field 25 gives 24 bytes and one zero; a 36-byte name in a field of 36 gives
  // no zero at all.
  std::size_t n = std::min({text.size(), count, field});
  w.bytes(text.data(), n);
  w.zeros(field - n);
}

// Both pointers must be set in each slot, because the lookups hand them out unchecked and an
// initializer left out would be null. A graphic type repeats the prefix of its report type 15
// slots earlier: 1 and 16 both hold "NATAL".
struct TypeInfo {
  const char* name;
  const char* prefix;
};

// Indexed by chart type; the table holds 30 slots like the old one.
constexpr TypeInfo kTypes[kChartTypeSlots] = {
    {"", "XXXXX"},
    {"Natal", "NATAL"},
    {"Compat", "COMPA"},
    {"Transits", "TRANS"},
    {"Progressed", "PROGR"},
    {"Numeric", "NUMER"},
    {"Sun Return", "SORET"},
    {"Moon Return", "MORET"},
    {"Relocation", "RELOC"},
    {"Composite", "COMPO"},
    {"Fixed Star", "FIXED"},
    {"Arabic Parts", "ARABP"},
    {"Heliocentric", "HELIO"},
    {"Problem", "PRBLM"},
    {"Compos Transit", "COMPT"},
    {"", "XXXXX"},
    {"Natal-Graph", "NATAL"},
    {"Compat-Graph", "COMPA"},
    {"Trans-Graph", "TRANS"},
    {"Prog-Graph", "PROGR"},
    {"Numer-Graph", "NUMER"},
    {"", "XXXXX"},
    {"", "XXXXX"},
    {"Reloc-Graph", "RELOC"},
    {"Compos-Graph", "COMPO"},
    {"", "XXXXX"},
    {"", "XXXXX"},
    {"", "XXXXX"},
    {"", "XXXXX"},
    {"CompTran-Gra", "COMPT"},
};

}  // namespace

EntryBytes encode_file_list_entry(const FILE_LIST_ENTRY& e) {
  ByteWriter w(kFileListEntrySize);
  // Each limit is one less than its field, which leaves room for the terminator. The order and
  // widths are the stored layout: 51 + 51 + 14 + four 2-byte numbers + 2 single bytes = 126.
  w.fixed_string(cut(e.name, kEntryTextLimit), 51);
  w.fixed_string(cut(e.comments, kEntryTextLimit), 51);
  w.fixed_string(cut(e.file_name, kEntryFileNameLimit), 14);
  w.i16(e.chart_type);
  w.u16(e.file_number);
  w.i16(e.has_comment_file);
  w.i16(e.has_companion_file);
  w.u8(e.reserved);
  w.u8(e.checked);
  EntryBytes out{};
  // The copy has no bound of its own, so the fields written above must add up to exactly the
  // array's size.
  std::copy(w.data().begin(), w.data().end(), out.begin());
  return out;
}

bool decode_file_list_entry(std::span<const std::uint8_t> bytes, FILE_LIST_ENTRY& e) {
  if (bytes.size() < kFileListEntrySize) return false;
  ByteReader r(bytes.first(kFileListEntrySize));
  // Decoding goes into a local entry, so the caller's entry keeps its old contents when the result
  // is false.
  FILE_LIST_ENTRY d;
  // The limits of the encoder apply on reading too, so a decoded text is never longer than one
  // that can be written back.
  d.name = cut(r.fixed_string(51), kEntryTextLimit);
  d.comments = cut(r.fixed_string(51), kEntryTextLimit);
  d.file_name = cut(r.fixed_string(14), kEntryFileNameLimit);
  d.chart_type = r.i16();
  d.file_number = r.u16();
  d.has_comment_file = r.i16();
  d.has_companion_file = r.i16();
  d.reserved = r.u8();
  d.checked = r.u8();
  if (!r.ok()) return false;
  e = std::move(d);
  return true;
}

OldEntryBytes encode_old_file_list_entry(const OLD_FILE_LIST_ENTRY& e) {
  ByteWriter w(kOldFileListEntrySize);
  put_raw_text(w, e.name, 36, 36);
  // Count 24 in a field of 25 keeps the last byte zero, as 12 in 13 does for the file name; only
  // the name may fill its field completely.
  put_raw_text(w, e.comments, 24, 25);
  put_raw_text(w, e.file_name, 12, 13);
  w.i16(e.chart_type);
  w.u16(e.file_number);
  OldEntryBytes out{};
  std::copy(w.data().begin(), w.data().end(), out.begin());
  return out;
}

// Needs at least 78 bytes and ignores those beyond. As with the newer record, the output is
// assigned only after every read succeeded. The texts stay in OEM; from_old_entry converts them.
bool decode_old_file_list_entry(std::span<const std::uint8_t> bytes, OLD_FILE_LIST_ENTRY& e) {
  if (bytes.size() < kOldFileListEntrySize) return false;
  ByteReader r(bytes.first(kOldFileListEntrySize));
  OLD_FILE_LIST_ENTRY d;
  d.name = r.fixed_string(36);
  d.comments = r.fixed_string(25);
  d.file_name = r.fixed_string(13);
  d.chart_type = r.i16();
  d.file_number = r.u16();
  if (!r.ok()) return false;
  e = std::move(d);
  return true;
}

FILE_LIST_ENTRY from_old_entry(const OLD_FILE_LIST_ENTRY& old) {
  FILE_LIST_ENTRY e;
  // The cut comes before the conversion, so it counts stored OEM bytes. A name of 36 bytes without
  // a terminator loses its last one here.
  e.name = platform::oem_to_ansi(cut(old.name, 35));
  e.comments = platform::oem_to_ansi(cut(old.comments, 24));
  e.file_name = platform::oem_to_ansi(cut(old.file_name, 12));
  // Old graphic types lie 12 above their report type, new ones 15 above, hence the 3: old 13
  // becomes 16 (Natal-Graph), while 12 stays 12.
  e.chart_type =
      old.chart_type > 12 ? static_cast<std::int16_t>(old.chart_type + 3) : old.chart_type;
  e.file_number = old.file_number;
  return e;
}

OLD_FILE_LIST_ENTRY to_old_entry(const FILE_LIST_ENTRY& e) {
  OLD_FILE_LIST_ENTRY old;
  // Here the conversion comes first, so the limits apply to the OEM bytes that will be stored.
  old.name = cut(platform::ansi_to_oem(e.name), 36);
  old.comments = cut(platform::ansi_to_oem(e.comments), 24);
  old.file_name = cut(platform::ansi_to_oem(e.file_name), 12);
  old.chart_type = e.chart_type;
  old.file_number = e.file_number;
  return old;
}

// Works on a copy: the numbers and flags pass through unchanged and the caller's entry keeps its
// ANSI texts. Nothing in an entry records its character set, so the caller must track it and
// convert only once.
FILE_LIST_ENTRY entry_texts_to_oem(const FILE_LIST_ENTRY& entry) {
  FILE_LIST_ENTRY e = entry;
  e.name = platform::ansi_to_oem(e.name);
  e.comments = platform::ansi_to_oem(e.comments);
  e.file_name = platform::ansi_to_oem(e.file_name);
  return e;
}

FILE_LIST_ENTRY entry_texts_to_ansi(const FILE_LIST_ENTRY& entry) {
  FILE_LIST_ENTRY e = entry;
  e.name = platform::oem_to_ansi(e.name);
  e.comments = platform::oem_to_ansi(e.comments);
  e.file_name = platform::oem_to_ansi(e.file_name);
  return e;
}

// An out-of-range type, negative ones included, gets an empty string instead of a read outside the
// table, so the result is never null.
const char* chart_type_name(int type) {
  return type >= 0 && type < kChartTypeSlots ? kTypes[type].name : "";
}

const char* chart_type_prefix(int type) {
  return type >= 0 && type < kChartTypeSlots ? kTypes[type].prefix : "XXXXX";
}

// A free slot (type 0) matches no kind. Type 15 is neither report nor graphic, so it is found only
// by kKindAll or by a kind value not listed, which acts the same way.
bool entry_of_kind(const FILE_LIST_ENTRY& e, int kind) {
  if (!e.used()) return false;
  if (kind == kKindReports) return is_report_type(e.chart_type);
  if (kind == kKindGraphics) return is_graphic_type(e.chart_type);
  return true;
}

}  // namespace velmo::files
