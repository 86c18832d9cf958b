// String tables: numbered template strings (".TBL" files) in a 17-slot cache, the pair of tables
// a report opens (its own and "GLOBAL"), and the lookups with the "REPORT ERROR!" box.
//
// ".TBL" (little-endian):
//   OFFSET          SIZE  CONTENT
//        0             2  first key F (signed 16-bit)
//        2             2  last key L
//        4   2 x (L-F+1)  string offsets, one per key F..L, counted from byte 520; 0xFFFF: no
//                         string for that key (at most 258 keys, so the array ends by 520)
//      520   to the end   string block: NUL-terminated strings, smaller than 64 KB
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/reports/report_stream.h"

namespace velmo::reports {

inline constexpr std::size_t kTableBlockStart = 520;
inline constexpr int kTableMaxKeys = 258;
inline constexpr std::uint16_t kNoString = 0xFFFF;

// A whole ".TBL" file from (key, string) pairs; keys must span at most 258 numbers.
std::vector<std::uint8_t> encode_tbl(std::span<const std::pair<int, std::string>> strings);

struct STRING_TABLE {
  std::string name;  // empty: free slot
  std::int16_t last_key = 0;
  std::int16_t first_key = 0;
  std::vector<std::uint16_t> offsets;
  std::vector<char> strings;
  bool offsets_loaded = false;
  bool strings_loaded = false;
};

class StringTableCache {
 public:
  static constexpr int kSlots = 17;

  explicit StringTableCache(std::string directory = {}) : directory_(std::move(directory)) {}
  void set_directory(std::string directory) { directory_ = std::move(directory); }
  const std::string& directory() const { return directory_; }

  // Reads NAME.TBL from the directory into a free slot: its handle, or -1 (reported).
  int load(std::string_view name);
  // Frees the slot; the cache goes when the last table does. -1 is ignored.
  void unload(int handle);
  // The string of `key`, or nullptr when the handle is -1 or free, the key is outside F..L or
  // has no string.
  const char* find(int handle, int key) const;
  const STRING_TABLE* table(int handle) const;
  bool cache_exists() const { return !slots_.empty(); }

 private:
  std::string directory_;
  std::vector<STRING_TABLE> slots_;
};

// The process-wide table cache, in the Data directory.
StringTableCache& string_tables();

// The GLOBAL table's handle while a report runs, -1 otherwise.
int global_table_handle();

struct ReportTables {
  int report = -1;
  int global = -1;
  bool ok() const { return report >= 0 && global >= 0; }
};

// Loads "GLOBAL" (and records it as the process-wide handle), then the report's table; when
// either fails nothing stays loaded and both handles are -1.
ReportTables open_report_tables(std::string_view report_table);
void close_report_tables(ReportTables& tables);

// The report table's string for `key`, else GLOBAL's; when neither has it, the box
// "REPORT ERROR!" / "Error in Report--Key %d Not Found see REPORT.SYM" and nullptr.
const char* report_string(int report_handle, int global_handle, int key);
// Writes the table string for `key` as it is (no expansion); nothing when there is none.
void write_string(ReportStream& out, int handle, int key);

}  // namespace velmo::reports
