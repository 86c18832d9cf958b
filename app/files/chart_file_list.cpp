// The chart file list: loading, saving, naming, deleting, editing, rebuilding and the rest.
#include "app/files/chart_file_list.h"

#include <fcntl.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "app/files/chart_file.h"
#include "app/files/file_errors.h"
#include "app/files/report_text.h"
#include "platform/byte_codec.h"
#include "platform/code_page.h"
#include "platform/message_sink.h"
#include "platform/paths.h"

namespace velmo::files {

// Marks the list as in use for a scope, which makes discard and free_list do nothing. The former
// value is restored rather than cleared because scopes nest: load holds one while it calls
// rebuild, which takes another.
struct CHART_FILE_LIST::InUse {
  explicit InUse(CHART_FILE_LIST& l) : list(l), was(l.in_use_) { l.in_use_ = true; }
  ~InUse() { list.in_use_ = was; }
  CHART_FILE_LIST& list;
  bool was;
};

namespace {

constexpr std::size_t kGrowBytes = 10 * kFileListEntrySize;
constexpr int kMaxEntries = 65535;  // the list file's count is 16-bit
// File names carry the numbers 0 to 998.
constexpr int kFileNumbers = 999;

// Folds A to Z alone and ignores the locale, so accented characters compare by their byte values.
int ascii_lower(int c) {
  return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

int compare_ci(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    int x = ascii_lower(static_cast<unsigned char>(a[i]));
    int y = ascii_lower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // When one text is the beginning of the other the shorter comes first: "Ann" sorts before
  // "Anna".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool iequal(std::string_view a, std::string_view b) {
  return compare_ci(a, b) == 0;
}

std::string cut(std::string s, std::size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

// "NATAL0.OUT" with another extension.
std::string with_extension(const std::string& file_name, const char* extension) {
  std::size_t dot = file_name.rfind('.');
  return (dot == std::string::npos ? file_name : file_name.substr(0, dot)) + extension;
}

// The result includes the dot: "NATAL0.OUT" gives ".OUT", and a name without a dot gives an empty
// string.
std::string extension_of(const std::string& file_name) {
  std::size_t dot = file_name.rfind('.');
  return dot == std::string::npos ? std::string() : file_name.substr(dot);
}

bool remove_file(const std::string& path) {
  errno = 0;
  return std::remove(path.c_str()) == 0;
}

// Writes `bytes` at the start of an existing file, in place; never through a symbolic link,
// which could lead out of the chart folder.
bool rewrite_start(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  errno = 0;
  // Without O_CREAT and O_TRUNC a missing file is not created and the rest of an existing one
  // survives. The bytes given must therefore be as long as the header they replace.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
  // The close stands first in the expression so that it runs even after a failed write.
  ok = ::close(fd) == 0 && ok;
  return ok;
}

// Opens "NVLMFIL.LST" for update (creating it when missing) positioned after its last whole
// entry, with a partial tail cut off; returns the number of whole entries in *count.
std::FILE* open_for_append(const std::string& path, std::size_t* count) {
  platform::make_directories(platform::directory_of(path));
  errno = 0;
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  // Creating is tried just when the file does not exist. After any other failure, such as a
  // refused permission, "w+b" could empty a list that is there.
  if (!f && errno == ENOENT) f = std::fopen(path.c_str(), "w+b");
  if (!f) return nullptr;
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::size_t stored = 0;
  if (size >= 2) {
    std::uint8_t c[2];
    std::fseek(f, 0, SEEK_SET);
    if (std::fread(c, 1, 2, f) == 2) stored = static_cast<std::size_t>(c[0] | (c[1] << 8));
  }
  // The smaller of the stored count and the entries that fit wins. With 126-byte entries, a file
  // of 300 bytes holds (300 - 2) / 126 = 2 whole ones; if its count says 5, the count becomes 2
  // and the end 2 + 252 = 254.
  const std::size_t whole = size >= 2 ? static_cast<std::size_t>(size - 2) / kFileListEntrySize : 0;
  *count = std::min(stored, whole);
  const long end = static_cast<long>(2 + *count * kFileListEntrySize);
  // The stream is flushed before the file's length is changed through the descriptor beneath it.
  std::fflush(f);
  if (size < 2 || end != size) {
    if (::ftruncate(::fileno(f), end) != 0) {
      std::fclose(f);
      return nullptr;
    }
    std::fseek(f, 0, SEEK_SET);
    // The corrected count is written at once, so it agrees with the shortened file even if nothing
    // is appended afterwards.
    const std::uint8_t c[2] = {static_cast<std::uint8_t>(*count & 0xFF),
                               static_cast<std::uint8_t>(*count >> 8)};
    std::fwrite(c, 1, 2, f);
  }
  // Besides setting the place for the next entry, this seek is what an update stream requires
  // between a read and a write.
  std::fseek(f, end, SEEK_SET);
  return f;
}

// Leaves the position just behind the count, so it has to come after the entries are written.
bool write_count(std::FILE* f, std::size_t count) {
  const std::uint8_t c[2] = {static_cast<std::uint8_t>(count & 0xFF),
                             static_cast<std::uint8_t>((count >> 8) & 0xFF)};
  return std::fseek(f, 0, SEEK_SET) == 0 && std::fwrite(c, 1, 2, f) == 2;
}

}  // namespace

// Case is ignored for the name and the comments, so "ann" comes before "Zed". The chart type's
// name is consulted just when both texts are equal.
bool entry_less(const FILE_LIST_ENTRY& a, const FILE_LIST_ENTRY& b) {
  int c = compare_ci(a.name, b.name);
  if (c != 0) return c < 0;
  c = compare_ci(a.comments, b.comments);
  if (c != 0) return c < 0;
  if (a.chart_type < 0 || b.chart_type < 0 || a.chart_type > 29 || b.chart_type > 29) return false;
  return std::string_view(chart_type_name(a.chart_type)) <
         std::string_view(chart_type_name(b.chart_type));
}

CHART_FILE_LIST::CHART_FILE_LIST(std::string user_directory, std::string chart_directory) {
  set_directories(user_directory, std::move(chart_directory));
}

void CHART_FILE_LIST::set_directories(const std::string& user_directory,
                                      std::string chart_directory) {
  path_ = platform::join_path(user_directory, kFileListName);
  chart_directory_ = std::move(chart_directory);
}

std::string CHART_FILE_LIST::chart_path(const FILE_LIST_ENTRY& e) const {
  // An empty result means the name is not a plain one. delete_files and read_file_into_data stop
  // on it, which keeps them inside the chart folder.
  if (!platform::is_plain_file_name(e.file_name)) return {};
  return platform::join_path(chart_directory_, e.file_name);
}

// Does not load the list itself, so callers run ensure_loaded first. A free slot counts as invalid
// too.
bool CHART_FILE_LIST::valid_slot(int slot) const {
  return slot >= 0 && slot < static_cast<int>(entries_.size()) &&
         entries_[static_cast<std::size_t>(slot)].used();
}

const std::vector<FILE_LIST_ENTRY>& CHART_FILE_LIST::slots() {
  ensure_loaded();
  return entries_;
}

// The pointer leads into the vector: adding, removing, sorting or reloading entries can invalidate
// it or put another entry in its place.
const FILE_LIST_ENTRY* CHART_FILE_LIST::entry(int slot) {
  ensure_loaded();
  return valid_slot(slot) ? &entries_[static_cast<std::size_t>(slot)] : nullptr;
}

void CHART_FILE_LIST::ensure_loaded() {
  if (!loaded_) load();
}

void CHART_FILE_LIST::load() {
  if (loaded_) return;
  InUse busy(*this);
  entries_.clear();
  used_ = 0;
  allocated_ = 20 * kFileListEntrySize;
  // Set before anything can fail, so a missing or unreadable file leaves an empty loaded list and
  // later calls do not try, and report, again.
  loaded_ = true;
  modified_ = false;
  discardable_ = false;
  if (!platform::file_exists(path_)) {
    platform::NullProgress quiet;
    // A missing list file is built from the chart files, then read below like any other. If the
    // folder holds no files, rebuild returns before creating one and the list stays empty.
    rebuild(quiet);
    if (!platform::file_exists(path_)) return;
  }
  errno = 0;
  // The limit is the largest list a 16-bit count can describe, which bounds the memory a huge file
  // could claim.
  auto bytes = platform::read_file(path_, 2 + kFileListEntrySize * 65535u);
  if (!bytes) {
    report_file_error(path_);
    return;
  }
  platform::ByteReader r(*bytes);
  const std::size_t count = r.u16();
  if (!r.ok()) {
    report_damaged_file(path_, "the count cannot be read");
    return;
  }
  allocated_ = (count + 20) * kFileListEntrySize;
  bool refused = false;
  int highest = -1;
  for (std::size_t i = 0; i < count; ++i) {
    // Entries read before the shortage are kept, so a truncated file still yields its intact part.
    if (!r.has(kFileListEntrySize)) {
      report_damaged_file(path_, "the count exceeds the entries the file holds");
      break;
    }
    FILE_LIST_ENTRY e;
    decode_file_list_entry(r.bytes(kFileListEntrySize), e);
    if (e.used() && !platform::is_plain_file_name(e.file_name)) {
      refused = true;  // a tampered entry must not lead outside the chart directory
      continue;
    }
    if (e.used()) {
      ++used_;
      highest = std::max(highest, static_cast<int>(e.file_number));
    }
    entries_.push_back(std::move(e));
  }
  if (refused) report_damaged_file(path_, "an entry names a file outside the chart folder");
  // The next number is raised but not lowered: with 41 as the highest number found, numbering goes
  // on at 42 or stays at a larger value already reached.
  if (highest >= 0) next_number_ = std::max(next_number_, highest + 1);
}

bool CHART_FILE_LIST::save() {
  // With nothing loaded there is nothing to write, and writing the empty vector would wipe the
  // stored list.
  if (!loaded_) return true;
  platform::ByteWriter w(2 + entries_.size() * kFileListEntrySize);
  // Holds the place of the count, which is known and patched in after the loop because free slots
  // are left out.
  w.u16(0);
  std::uint16_t written = 0;
  for (const FILE_LIST_ENTRY& e : entries_) {
    if (!e.used()) continue;
    auto b = encode_file_list_entry(e);
    w.bytes(b.data(), b.size());
    ++written;
  }
  w.patch_u16(0, written);
  platform::make_directories(platform::directory_of(path_));
  errno = 0;
  if (!platform::write_file_atomic(path_, w.data())) {
    report_file_error(path_);
    return false;
  }
  // Reached just after a successful write. A failed one leaves the list marked as modified, so
  // that a later release tries again.
  modified_ = false;
  return true;
}

// Saves and permits disposal, but keeps the entries in memory until discard is called.
void CHART_FILE_LIST::release() {
  if (modified_) save();
  discardable_ = true;
}

void CHART_FILE_LIST::discard() {
  // The test of modified_ protects changes whose save failed in release.
  if (!discardable_ || in_use_ || modified_) return;
  entries_.clear();
  entries_.shrink_to_fit();
  used_ = 0;
  loaded_ = false;
}

// Unlike discard, this does not wait for release; it saves pending changes itself and refuses just
// while the list is in use.
void CHART_FILE_LIST::free_list() {
  if (in_use_) return;
  if (loaded_ && modified_) save();
  entries_.clear();
  used_ = 0;
  loaded_ = false;
  discardable_ = false;
}

// Ignores case and looks at the entries in memory without loading them. It is called from rebuild,
// which itself runs inside load.
bool CHART_FILE_LIST::listed(std::string_view file_name) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const FILE_LIST_ENTRY& e) {
    return e.used() && iequal(e.file_name, file_name);
  });
}

// Tries numbers from next_number_ upward until the names are free on disk. The number is not
// advanced on success: add_chart_files does that once both files of a chart are named, so that the
// graphic file starts from the same digits.
bool CHART_FILE_LIST::make_file_name(FILE_LIST_ENTRY& e, int type, bool with_graphic) {
  const std::string prefix = chart_type_prefix(type);
  for (int attempt = 0; attempt < kFileNumbers; ++attempt) {
    e.file_number = static_cast<std::uint16_t>(next_number_);
    e.chart_type = static_cast<std::int16_t>(type);
    // The name has the remainder while the entry keeps the full number: 1000 gives the digits "1",
    // with 1000 in file_number.
    const std::string digits = std::to_string(next_number_ % kFileNumbers);
    e.file_name = prefix + digits + (is_graphic_type(type) ? ".GRA" : ".OUT");
    // A chart with a graphic file needs both names free, so that both share their digits.
    const bool taken = platform::file_exists(platform::join_path(chart_directory_, e.file_name)) ||
                       (with_graphic && platform::file_exists(platform::join_path(
                                            chart_directory_, prefix + digits + ".GRA")));
    if (!taken) return true;
    next_number_ = (next_number_ + 1) & 0xFFFF;
  }
  platform::alert_box_ext("Error!", platform::kBoxOk | platform::kIconExclamation,
                          "All %d file numbers of \"%s\" chart files are in use.\nDelete some "
                          "charts from the file list and try again.",
                          kFileNumbers, chart_type_name(type));
  return false;
}

int CHART_FILE_LIST::add_entry(const FILE_LIST_ENTRY& e) {
  // A free slot is filled before the list grows, so the slots of existing entries do not change.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i].used()) {
      entries_[i] = e;
      ++used_;
      modified_ = true;
      return static_cast<int>(i);
    }
  }
  // allocated_ counts bytes, not entries, and grows in steps of ten entries.
  if ((entries_.size() + 1) * kFileListEntrySize > allocated_) allocated_ += kGrowBytes;
  entries_.push_back(e);
  ++used_;
  modified_ = true;
  return static_cast<int>(entries_.size() - 1);
}

bool CHART_FILE_LIST::append_to_file(const FILE_LIST_ENTRY& e) {
  std::size_t count = 0;
  std::FILE* f = open_for_append(path_, &count);
  if (!f) {
    report_file_error(path_);
    return false;
  }
  auto b = encode_file_list_entry(e);
  errno = 0;
  // The entry goes out before the count. If writing stops between the two, the old count still
  // describes a valid list, and the next open_for_append cuts off the surplus.
  bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size() && write_count(f, count + 1);
  ok = std::fclose(f) == 0 && ok;
  if (!ok) report_file_error(path_);
  return ok;
}

int CHART_FILE_LIST::add_chart_files(int report_type, bool with_graphic, const std::string& name,
                                     const std::string& comments, std::vector<int>* slots,
                                     std::vector<std::string>* file_names) {
  ensure_loaded();
  InUse busy(*this);
  // A chart with a graphic file takes two entries, so room for both is checked before either is
  // made.
  if (used_ + (with_graphic ? 2 : 1) > kMaxEntries) {
    platform::report_out_of_memory(false);
    return 1;
  }
  // An empty list starts numbering at 0 again; files still in the folder are passed over by
  // make_file_name.
  if (used_ == 0) next_number_ = 0;
  FILE_LIST_ENTRY e;
  e.name = cut(name, kEntryTextLimit);
  e.comments = cut(comments, kEntryTextLimit);
  if (!make_file_name(e, report_type, with_graphic)) return 1;
  std::vector<int> made{add_entry(e)};
  std::vector<std::string> names{e.file_name};
  // The entry goes to disk at once instead of waiting for a save. It is also in the list, which
  // stays marked as modified, so a later save writes it as well.
  append_to_file(e);
  if (with_graphic) {
    FILE_LIST_ENTRY g = e;
    // Graphic types lie 15 above their report types. No partner name needs checking here, since
    // the report's own search already asked for a free .GRA name.
    if (!make_file_name(g, report_type + 15, false)) return 1;
    made.push_back(add_entry(g));
    names.push_back(g.file_name);
    append_to_file(g);
  }
  next_number_ = (next_number_ + 1) & 0xFFFF;
  modified_ = true;
  if (slots) *slots = made;
  if (file_names) *file_names = names;
  return 0;
}

int CHART_FILE_LIST::name_new_chart_files(ChartFileDialogs& dialogs, int report_type,
                                          bool with_graphic, const std::string& default_name,
                                          const std::string& default_comments,
                                          std::vector<int>* slots,
                                          std::vector<std::string>* file_names) {
  auto answer =
      dialogs.name_chart(cut(default_name, kEntryTextLimit), cut(default_comments, kEntryTextLimit),
                         chart_type_name(report_type));
  // A cancelled dialog returns the same 1 as a failure, before any number or slot is taken.
  if (!answer) return 1;
  return add_chart_files(report_type, with_graphic, answer->name, answer->comments, slots,
                         file_names);
}

void CHART_FILE_LIST::delete_files(const FILE_LIST_ENTRY& e) {
  const std::string path = chart_path(e);
  if (path.empty()) return;  // never a file outside the chart directory
  remove_file(path);
  // The entry's flags decide which side files go. They share the chart's name: NATAL0.OUT has
  // NATAL0.CMT and NATAL0.CPG.
  if (e.has_comment_file)
    remove_file(platform::join_path(chart_directory_, with_extension(e.file_name, ".CMT")));
  if (e.has_companion_file)
    remove_file(platform::join_path(chart_directory_, with_extension(e.file_name, ".CPG")));
}

// The vector keeps its length, but every entry behind the slot moves down by one. Slot numbers a
// caller has collected stay right just below the removed one, so several removals must run from
// the highest slot to the lowest.
void CHART_FILE_LIST::remove_slot(int slot) {
  entries_.erase(entries_.begin() + slot);
  entries_.push_back(FILE_LIST_ENTRY{});  // free slots gather at the end
  --used_;
  modified_ = true;
}

bool CHART_FILE_LIST::delete_entry(int slot) {
  ensure_loaded();
  if (!valid_slot(slot)) return false;
  delete_files(entries_[static_cast<std::size_t>(slot)]);
  remove_slot(slot);
  return true;
}

// Removes the entry alone; its files stay on disk, unlike with delete_entry.
bool CHART_FILE_LIST::take_out_entry(int slot) {
  ensure_loaded();
  if (!valid_slot(slot)) return false;
  remove_slot(slot);
  return true;
}

void CHART_FILE_LIST::remove_by_file_name(std::string_view path) {
  ensure_loaded();
  // Both kinds of slash are accepted, and a drive colon counts when there is no slash:
  // "C:NATAL0.OUT" leaves "NATAL0.OUT".
  std::size_t cut_at = path.find_last_of("\\/");
  if (cut_at == std::string_view::npos) cut_at = path.rfind(':');
  std::string_view name = cut_at == std::string_view::npos ? path : path.substr(cut_at + 1);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].used() && entries_[i].file_name == name) {
      delete_entry(static_cast<int>(i));
      return;
    }
  }
}

bool CHART_FILE_LIST::insert_entry(const FILE_LIST_ENTRY& e, int at) {
  ensure_loaded();
  if (!e.used() || !platform::is_plain_file_name(e.file_name)) return false;
  if (used_ >= kMaxEntries) {
    platform::report_out_of_memory(false);
    return false;
  }
  if (used_ == 0) {
    // A list without used entries may still hold free slots. They are dropped so that the new
    // entry gets slot 0.
    entries_.clear();
    entries_.push_back(e);
    used_ = 1;
    next_number_ = 0;
    modified_ = true;
    return true;
  }
  const int n = static_cast<int>(entries_.size());
  // A position outside the list means the end.
  if (at < 0 || at >= n) at = n;
  // A free slot right behind the position is filled without moving anything. With A, B and a free
  // slot, position 1 fills slot 2, while position 0 finds B behind it and inserts before A.
  if (at + 1 < n && !entries_[static_cast<std::size_t>(at) + 1].used()) {
    entries_[static_cast<std::size_t>(at) + 1] = e;
  } else {
    if ((entries_.size() + 1) * kFileListEntrySize > allocated_) allocated_ += kGrowBytes;
    entries_.insert(entries_.begin() + at, e);
  }
  ++used_;
  modified_ = true;
  return true;
}

void CHART_FILE_LIST::kill(ChartFileDialogs& dialogs, int kind, bool checked_mode, int current) {
  ensure_loaded();
  std::vector<int> asked;
  if (checked_mode) {
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (entry_of_kind(entries_[i], kind) && entries_[i].checked)
        asked.push_back(static_cast<int>(i));
  } else if (valid_slot(current)) {
    // Outside checked mode just the current entry is asked about, whatever its kind.
    asked.push_back(current);
  }
  bool continue_to_ask = true;
  // From the last to the first, so that deleting an entry leaves the earlier slots in place.
  for (int i = static_cast<int>(asked.size()) - 1; i >= 0; --i) {
    KillAnswer answer = dialogs.confirm_kill(
        entries_[static_cast<std::size_t>(asked[static_cast<std::size_t>(i)])], continue_to_ask);
    continue_to_ask = answer.continue_to_ask;
    if (answer.button == kButtonOk) {
      delete_entry(asked[static_cast<std::size_t>(i)]);
      if (i == 0) break;
      if (!continue_to_ask) {
        // OK without further asking covers all the remaining entries, again from the last to the
        // first. No without further asking ends the loop and leaves them alone.
        for (int j = i - 1; j >= 0; --j) delete_entry(asked[static_cast<std::size_t>(j)]);
        break;
      }
    } else if (answer.button == kButtonNo) {
      if (i == 0 || !continue_to_ask) break;
    } else {
      // Any other button ends the questions; entries already deleted stay deleted.
      break;
    }
  }
  modified_ = true;
  save();
}

bool CHART_FILE_LIST::edit(ChartFileDialogs& dialogs, int slot) {
  ensure_loaded();
  if (!valid_slot(slot)) return false;
  auto answer = dialogs.edit_entry(entries_[static_cast<std::size_t>(slot)]);
  if (!answer) return false;
  return edit_entry(slot, *answer);
}

bool CHART_FILE_LIST::edit_entry(int slot, const NameAnswer& answer) {
  ensure_loaded();
  if (!valid_slot(slot)) return false;
  FILE_LIST_ENTRY& e = entries_[static_cast<std::size_t>(slot)];
  e.name = cut(answer.name, kEntryTextLimit);
  e.comments = cut(answer.comments, kEntryTextLimit);
  modified_ = true;
  const std::string path = chart_path(e);
  // The entry in memory is changed by now. If the header cannot be read the call returns false,
  // but the new texts remain and go out with a later save.
  auto header = read_chart_file_header(path);
  if (!header) return false;
  // Writing in the file's own generation keeps the header's length, so the text behind it does not
  // move. A file without a header gives no bytes and is left untouched.
  std::vector<std::uint8_t> bytes = encode_header_in_generation(header->kind, e);
  if (!bytes.empty() && !rewrite_start(path, bytes)) report_file_error(path);
  return save();
}

// Appends the chart files not yet listed to the list file and leaves the entries in memory as they
// are. Callers read the file afterwards to see the result, as load and rebuild_command do.
bool CHART_FILE_LIST::rebuild(platform::Progress& progress) {
  InUse busy(*this);
  progress.set_message("Rebuilding File List...");
  std::vector<std::string> names;
  std::error_code ec;
  // The error code form makes a missing folder yield no items instead of throwing.
  for (const auto& item : std::filesystem::directory_iterator(chart_directory_, ec)) {
    // A symbolic link may lead out of the chart folder: only the folder's own files count.
    std::error_code fec;
    if (item.is_regular_file(fec) && !item.is_symlink(fec))
      names.push_back(item.path().filename().string());
  }
  if (names.empty()) return false;
  // Directory order is unspecified; sorting makes the order of the appended entries repeatable.
  std::sort(names.begin(), names.end());

  std::size_t count = 0;
  std::FILE* f = open_for_append(path_, &count);
  if (!f) {
    report_file_error(path_);
    return false;
  }
  std::size_t appended = 0;
  bool write_failed = false;
  for (const std::string& name : names) {
    if (progress.cancelled()) break;
    progress.pump();
    const std::string ext = extension_of(name);
    if (!iequal(ext, ".GRA") && !iequal(ext, ".OUT")) continue;
    if (listed(name)) continue;
    // A name the entry cannot hold would point at another file once cut.
    if (name.size() > kEntryFileNameLimit || !platform::is_plain_file_name(name)) continue;
    const std::string path = platform::join_path(chart_directory_, name);
    auto header = read_chart_file_header(path, false);
    // Read without reporting: one damaged or foreign file is passed over and the rest of the
    // folder is still listed.
    if (!header || header->kind == HeaderKind::kNone) continue;
    FILE_LIST_ENTRY e = header->entry;
    bool stored_listed = false;
    if (!iequal(e.file_name, name)) {
      // Has to be asked before the stored name is replaced by the file's actual name below.
      stored_listed = listed(e.file_name);
      if (!rewrite_start(path, encode_header_with_file_name(*header, name)))
        report_file_error(path);
    }
    e.file_name = name;
    // The flags are taken from the folder, not the header, because delete_files relies on them to
    // find the side files.
    e.has_comment_file =
        platform::file_exists(platform::join_path(chart_directory_, with_extension(name, ".CMT")));
    e.has_companion_file =
        platform::file_exists(platform::join_path(chart_directory_, with_extension(name, ".CPG")));
    e.reserved = 0;
    e.checked = 0;
    if (stored_listed) continue;
    auto b = encode_file_list_entry(e);
    if (std::fwrite(b.data(), 1, b.size(), f) != b.size()) {
      write_failed = true;
      break;
    }
    ++appended;
  }
  // The count is written once, after the loop, so a cancelled run still keeps the entries it had
  // appended. It is capped at what 16 bits can hold.
  if (appended > 0 && !write_count(f, std::min<std::size_t>(count + appended, 65535)))
    write_failed = true;
  if (std::fclose(f) != 0) write_failed = true;
  if (write_failed) report_file_error(path_);
  progress.set_message("");
  return !write_failed;
}

void CHART_FILE_LIST::rebuild_command(platform::Progress& progress) {
  rebuild(progress);
  // The copy in memory is dropped so that load reads the entries just appended to the file.
  entries_.clear();
  used_ = 0;
  loaded_ = false;
  modified_ = false;
  load();
  sort();
}

void CHART_FILE_LIST::sort() {
  ensure_loaded();
  if (used_ == 0) {
    platform::alert_box("", "No Files To sort!\n");
    return;
  }
  // Used entries are gathered in front first, so free slots stay at the end and take no part in
  // the comparison. Both steps are stable: entries that compare equal keep their order.
  auto free_begin = std::stable_partition(entries_.begin(), entries_.end(),
                                          [](const FILE_LIST_ENTRY& e) { return e.used(); });
  std::stable_sort(entries_.begin(), free_begin, entry_less);
  modified_ = true;
  save();
}

void CHART_FILE_LIST::clear_checked(int kind) {
  ensure_loaded();
  for (FILE_LIST_ENTRY& e : entries_)
    if (entry_of_kind(e, kind)) e.checked = 0;
  modified_ = true;
}

bool CHART_FILE_LIST::set_checked(int slot, bool checked) {
  ensure_loaded();
  if (!valid_slot(slot)) return false;
  entries_[static_cast<std::size_t>(slot)].checked = checked ? 1 : 0;
  modified_ = true;
  return true;
}

int CHART_FILE_LIST::count(int kind) {
  ensure_loaded();
  return static_cast<int>(
      std::count_if(entries_.begin(), entries_.end(),
                    [&](const FILE_LIST_ENTRY& e) { return entry_of_kind(e, kind); }));
}

int CHART_FILE_LIST::count_checked(int kind) {
  ensure_loaded();
  return static_cast<int>(
      std::count_if(entries_.begin(), entries_.end(),
                    [&](const FILE_LIST_ENTRY& e) { return entry_of_kind(e, kind) && e.checked; }));
}

std::vector<int> CHART_FILE_LIST::collect_checked(int kind, int most) {
  ensure_loaded();
  std::vector<int> out;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (!entry_of_kind(entries_[i], kind) || !entries_[i].checked) continue;
    // Tested before adding, so a limit of 0 gives an empty result. The slots come out in ascending
    // order.
    if (static_cast<int>(out.size()) >= most) break;
    out.push_back(static_cast<int>(i));
  }
  return out;
}

int CHART_FILE_LIST::first(int kind) {
  return nth(kind, 0);
}

int CHART_FILE_LIST::last(int kind) {
  ensure_loaded();
  for (int i = static_cast<int>(entries_.size()) - 1; i >= 0; --i)
    if (entry_of_kind(entries_[static_cast<std::size_t>(i)], kind)) return i;
  return -1;
}

int CHART_FILE_LIST::nth(int kind, int n) {
  ensure_loaded();
  if (n < 0) return -1;
  // Counts matches, not slots: with entries of the kind in slots 0, 3 and 4, n = 1 returns 3. The
  // count drops just on a match because the kind is tested first.
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entry_of_kind(entries_[i], kind) && n-- == 0) return static_cast<int>(i);
  return -1;
}

bool CHART_FILE_LIST::read_file_into_data(int slot, SessionBlocks& session) {
  ensure_loaded();
  if (!valid_slot(slot)) return false;
  const FILE_LIST_ENTRY& e = entries_[static_cast<std::size_t>(slot)];
  const std::string path = chart_path(e);
  if (path.empty()) {
    report_damaged_file(e.file_name, "not a file of the chart folder");
    return false;
  }
  errno = 0;
  auto bytes = platform::read_file(path);
  if (!bytes) {
    report_file_error(path);
    return false;
  }
  std::string problem;
  auto header = parse_chart_file_header(*bytes, &problem);
  if (!header) {
    report_damaged_file(path, problem);
    return false;
  }
  // First-generation files carry no chart data and files without a header have none to find, so
  // both end here.
  if (header->kind != HeaderKind::kSecondGeneration && header->kind != HeaderKind::kReport) {
    platform::alert_box("", "Can't Get Info From Earlier VELMO .OUT Files.");
    return false;
  }
  // The size comes from the file and is checked before the span is formed. With N = 248 the file
  // must have at least 388 bytes.
  if (bytes->size() < kReportHeaderSize + header->data_size) {
    report_damaged_file(path, "chart data blocks run past the end of the file");
    return false;
  }
  std::span<const std::uint8_t> data(bytes->data() + kReportHeaderSize, header->data_size);
  if (!decode_chart_data_blocks(header->block_flags, data, session, &problem)) {
    report_damaged_file(path, problem);
    return false;
  }
  return true;
}

bool CHART_FILE_LIST::quit(ChartFileDialogs& dialogs) {
  const int answer = dialogs.quit_question();
  if (answer == kButtonOk) {
    save();
    free_list();
    return true;
  }
  if (answer == kButtonNo) {
    ensure_loaded();  // before the file goes, or loading would rebuild it
    remove_file(path_);
    // Backward, because each deletion moves the later entries down.
    for (int i = static_cast<int>(entries_.size()) - 1; i >= 0; --i)
      if (entries_[static_cast<std::size_t>(i)].used()) delete_entry(i);
    // Makes free_list save the emptied list. The file then exists with a count of 0, and the next
    // load reads it instead of rebuilding.
    modified_ = true;
    free_list();
    return true;
  }
  free_list();
  return false;
}

std::optional<ChartFileIdentity> open_chart_identity(const std::string& path,
                                                     const std::string& helper_title) {
  auto header = read_chart_file_header(path);
  if (!header) return std::nullopt;
  ChartFileIdentity id;
  id.ansi_text = ansi_text_setting();
  // Without a header the file's own name stands in for the chart's, cut to the entry's limits.
  if (header->kind == HeaderKind::kNone) {
    id.entry.name = cut(platform::file_name_of(path), kEntryTextLimit);
    id.entry.file_name = cut(platform::file_name_of(path), kEntryFileNameLimit);
  } else {
    id.entry = header->entry;
  }
  if (path.find(".HLP") != std::string::npos || path.find(".hlp") != std::string::npos) {
    id.entry.name = helper_title;
    id.entry.comments = "VELMO-Helper File";
    // Negative types keep helper and comment files apart from charts, whose types start at 0.
    id.entry.chart_type = -1;
  } else if (path.find(".CMT") != std::string::npos || path.find(".cmt") != std::string::npos) {
    id.entry.name.clear();
    id.entry.comments = "VELMO Comment File";
    id.entry.chart_type = -2;
  }
  return id;
}

}  // namespace velmo::files
