// String table files, their cache and the report's lookups.
#include "app/reports/string_table.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/files/file_errors.h"
#include "platform/byte_codec.h"
#include "platform/directories.h"
#include "platform/message_sink.h"
#include "platform/paths.h"

namespace velmo::reports {
namespace {

// Builds string table files, keeps loaded ones in numbered slots and looks up strings by key. A
// report opens GLOBAL and its own table as a pair, passes both handles to the lookups, and closes
// the pair at the end. The lookups go through the one process-wide cache, and this variable
// mirrors the handle of the open GLOBAL table. Strings are returned as pointers into a slot, so
// they are valid only until that table is unloaded.
int g_global_handle = -1;

}  // namespace

// Works in two passes: the first finds the key range, the second fills offsets and text. Keys 3
// "A" and 5 "BC" give the range 3..5, the offsets 0, none, 2 and a block of 5 bytes.
std::vector<std::uint8_t> encode_tbl(std::span<const std::pair<int, std::string>> strings) {
  int first = 0, last = -1;
  for (const auto& [key, text] : strings) {
    // last below first marks that no key has been seen yet, so the first key sets both ends even
    // if it is negative.
    if (last < first) {
      first = last = key;
    } else {
      first = std::min(first, key);
      last = std::max(last, key);
    }
  }
  if (last < first) first = 1, last = 0;  // an empty table: no keys
  const int count = last - first + 1;
  std::vector<std::uint16_t> offsets(static_cast<std::size_t>(std::max(count, 0)), kNoString);
  std::string block;
  for (const auto& [key, text] : strings) {
    // A key given twice ends up with the offset of its later string; the earlier text stays in the
    // block unreferenced.
    offsets[static_cast<std::size_t>(key - first)] = static_cast<std::uint16_t>(block.size());
    block += text;
    block.push_back('\0');
  }
  platform::ByteWriter w;
  w.i16(static_cast<std::int16_t>(first));
  w.i16(static_cast<std::int16_t>(last));
  for (std::uint16_t o : offsets) w.u16(o);
  // Fills the unused part of the offset array so that the block starts at its fixed position
  // however few keys there are.
  if (w.size() < kTableBlockStart) w.zeros(kTableBlockStart - w.size());
  w.bytes(block.data(), block.size());
  return w.take();
}

int StringTableCache::load(std::string_view name) {
  if (name.empty() || !platform::is_plain_file_name(name)) return -1;
  if (slots_.empty()) slots_.resize(kSlots);
  int handle = -1;
  // The same name is not searched for, so loading a table twice takes two slots, each with its own
  // handle to unload.
  for (int i = 0; i < kSlots && handle < 0; ++i)
    if (slots_[static_cast<std::size_t>(i)].name.empty()) handle = i;
  if (handle < 0) return -1;
  STRING_TABLE& t = slots_[static_cast<std::size_t>(handle)];
  // The name marks the slot as taken, which is why each failure below has to go through unload.
  t.name = std::string(name);
  const std::string path = platform::join_path(directory_, t.name + ".TBL");
  auto fail = [&](const char* what) {
    if (what)
      files::report_damaged_file(path, what);
    else
      files::report_file_error(path);
    // When no other table is loaded this also clears the slot vector and leaves t dangling, so a
    // failed check must return at once.
    unload(handle);
    return -1;
  };
  errno = 0;
  auto bytes = platform::read_file(path, kTableBlockStart + 65536);
  if (!bytes) return fail(nullptr);
  platform::ByteReader r(*bytes);
  const int first = r.i16();
  const int last = r.i16();
  if (!r.ok()) return fail("shorter than its header");
  if (first > last) return fail("first key above last key");
  if (last - first + 1 > kTableMaxKeys) return fail("more than 258 keys");
  // With the key limit above, this also ensures that the whole offset array lies within the file:
  // 258 keys end exactly at byte 520.
  if (bytes->size() <= kTableBlockStart) return fail("no string block");
  const std::size_t block_size = bytes->size() - kTableBlockStart;
  if (block_size >= 65536) return fail("string block of 64 KB or more");
  // The final NUL, together with the range check on offsets, guarantees that each string found
  // ends inside the block.
  if ((*bytes)[bytes->size() - 1] != 0) return fail("string block without a final NUL");
  t.first_key = static_cast<std::int16_t>(first);
  t.last_key = static_cast<std::int16_t>(last);
  t.offsets.resize(static_cast<std::size_t>(last - first + 1));
  for (auto& o : t.offsets) {
    o = r.u16();
    if (o != kNoString && o >= block_size) return fail("a string offset outside the string block");
  }
  t.offsets_loaded = true;
  t.strings.assign(bytes->begin() + kTableBlockStart, bytes->end());
  t.strings_loaded = true;
  return handle;
}

void StringTableCache::unload(int handle) {
  if (handle < 0 || handle >= static_cast<int>(slots_.size())) return;
  slots_[static_cast<std::size_t>(handle)] = STRING_TABLE{};
  bool any = false;
  for (const auto& s : slots_) any = any || !s.name.empty();
  if (!any) slots_.clear();
}

const STRING_TABLE* StringTableCache::table(int handle) const {
  if (handle < 0 || handle >= static_cast<int>(slots_.size())) return nullptr;
  const STRING_TABLE& t = slots_[static_cast<std::size_t>(handle)];
  return t.name.empty() ? nullptr : &t;
}

const char* StringTableCache::find(int handle, int key) const {
  const STRING_TABLE* t = table(handle);
  if (!t || !t->strings_loaded || !t->offsets_loaded) return nullptr;
  if (key < t->first_key || key > t->last_key) return nullptr;
  const std::uint16_t o = t->offsets[static_cast<std::size_t>(key - t->first_key)];
  if (o == kNoString || o >= t->strings.size()) return nullptr;
  return t->strings.data() + o;  // the block ends with a NUL (checked on load)
}

StringTableCache& string_tables() {
  static StringTableCache cache;
  static bool located = false;
  // A directory set before the first call is kept; only an empty one is replaced by the data
  // directory.
  if (!located && cache.directory().empty()) {
    cache.set_directory(platform::directories().data);
    located = true;
  }
  return cache;
}

int global_table_handle() {
  return g_global_handle;
}

ReportTables open_report_tables(std::string_view report_table) {
  ReportTables t;
  StringTableCache& cache = string_tables();
  int global = cache.load("GLOBAL");
  if (global < 0) return t;
  g_global_handle = global;
  int report = cache.load(report_table);
  // Both tables load or neither stays, so GLOBAL is released again here and its recorded handle
  // reset.
  if (report < 0) {
    cache.unload(global);
    g_global_handle = -1;
    return t;
  }
  t.report = report;
  t.global = global;
  return t;
}

void close_report_tables(ReportTables& tables) {
  string_tables().unload(tables.report);
  string_tables().unload(tables.global);
  tables = ReportTables{};
  g_global_handle = -1;
}

const char* report_string(int report_handle, int global_handle, int key) {
  const StringTableCache& cache = string_tables();
  // The report's own table is asked first, so it can override a GLOBAL string by using the same
  // key.
  if (const char* s = cache.find(report_handle, key)) return s;
  if (const char* s = cache.find(global_handle, key)) return s;
  platform::alert_box_ext("REPORT ERROR!", platform::kBoxOk | platform::kIconStop,
                          "Error in Report--Key %d Not Found see REPORT.SYM", key);
  return nullptr;
}

void write_string(ReportStream& out, int handle, int key) {
  if (const char* s = string_tables().find(handle, key)) out.write(s, std::strlen(s));
}

}  // namespace velmo::reports
