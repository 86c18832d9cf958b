// FILE_LIST_ENTRY, the catalogue record of one chart file, its older 78-byte form, and the chart
// types with their names and file-name prefixes.
//
// FILE_LIST_ENTRY, 126 bytes (little-endian; the same bytes in "NVLMFIL.LST" and in a chart
// file's header):
//   OFFSET SIZE CONTENT
//        0   51 name, at most 50 characters, NUL-terminated (ANSI)
//       51   51 comments, at most 50 characters
//      102   14 file_name: the file's name without a folder, e.g. "NATAL12.OUT"
//      116    2 chart_type (0 marks a free slot)
//      118    2 file_number: the number used in the file name
//      120    2 has_comment_file: 1 when NAME.CMT exists
//      122    2 has_companion_file: 1 when NAME.CPG exists
//      124    1 reserved, 0
//      125    1 checked: nonzero when checked in its list window
//
// OLD_FILE_LIST_ENTRY, 78 bytes (first-generation chart file headers only; OEM texts):
//   OFFSET SIZE CONTENT
//        0   36 name, at most 35 characters
//       36   25 comments, at most 24 characters
//       61   13 file name, at most 12 characters
//       74    2 chart type, old numbering (graphic types are report type + 12)
//       76    2 file number
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace velmo::files {

inline constexpr std::size_t kFileListEntrySize = 126;
inline constexpr std::size_t kOldFileListEntrySize = 78;
inline constexpr std::size_t kEntryTextLimit = 50;      // name and comments
inline constexpr std::size_t kEntryFileNameLimit = 13;  // file_name

struct FILE_LIST_ENTRY {
  std::string name;
  std::string comments;
  std::string file_name;
  std::int16_t chart_type = 0;
  std::uint16_t file_number = 0;
  std::int16_t has_comment_file = 0;
  std::int16_t has_companion_file = 0;
  std::uint8_t reserved = 0;
  std::uint8_t checked = 0;

  bool used() const { return chart_type != 0; }
  bool operator==(const FILE_LIST_ENTRY&) const = default;
};

struct OLD_FILE_LIST_ENTRY {
  std::string name;       // OEM
  std::string comments;   // OEM
  std::string file_name;  // OEM
  std::int16_t chart_type = 0;
  std::uint16_t file_number = 0;
};

using EntryBytes = std::array<std::uint8_t, kFileListEntrySize>;
using OldEntryBytes = std::array<std::uint8_t, kOldFileListEntrySize>;

// Texts longer than their field are cut (name and comments to 50, file_name to 13 characters).
EntryBytes encode_file_list_entry(const FILE_LIST_ENTRY& entry);
// Reads the first 126 bytes; false when fewer are given.
bool decode_file_list_entry(std::span<const std::uint8_t> bytes, FILE_LIST_ENTRY& entry);

// The old record as stored: at most 36, 24 and 12 characters of the three texts (a 36-character
// name fills its field without a terminator, as the old writer left it).
OldEntryBytes encode_old_file_list_entry(const OLD_FILE_LIST_ENTRY& entry);
bool decode_old_file_list_entry(std::span<const std::uint8_t> bytes, OLD_FILE_LIST_ENTRY& entry);

// Old to new: texts cut at 35, 24 and 12 characters and converted from OEM to ANSI; a type above
// 12 gets 3 added; bytes 120..125 cleared.
FILE_LIST_ENTRY from_old_entry(const OLD_FILE_LIST_ENTRY& old);
// New to old: the texts converted to OEM; type and number unchanged.
OLD_FILE_LIST_ENTRY to_old_entry(const FILE_LIST_ENTRY& entry);
// The entry with its three texts converted between the character sets (second-generation files
// hold OEM texts).
FILE_LIST_ENTRY entry_texts_to_oem(const FILE_LIST_ENTRY& entry);
FILE_LIST_ENTRY entry_texts_to_ansi(const FILE_LIST_ENTRY& entry);

// Chart types: 1..14 report files (".OUT"), a graphic type is its report type + 15 (".GRA").
inline constexpr int kChartTypeSlots = 30;
// The type name the dialogs and list windows show; empty for a type without one.
const char* chart_type_name(int type);
// The five-letter file-name prefix; "XXXXX" for a type without one.
const char* chart_type_prefix(int type);
inline bool is_report_type(int type) {
  return type >= 1 && type <= 14;
}
inline bool is_graphic_type(int type) {
  return type > 15;
}

// A kind selects entries: 0 every used entry, -1 report files (types 1..14), 1 graphic files
// (types above 15).
inline constexpr int kKindAll = 0;
inline constexpr int kKindReports = -1;
inline constexpr int kKindGraphics = 1;
bool entry_of_kind(const FILE_LIST_ENTRY& entry, int kind);

}  // namespace velmo::files
