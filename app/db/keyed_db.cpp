// KEYED_DB: a data file of variable-length records with its index.
#include "app/db/keyed_db.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "app/db/db_io.h"
#include "app/db/db_messages.h"
#include "app/db/key_compare.h"
#include "app/db/stored_text.h"
#include "platform/byte_codec.h"
#include "platform/debug_output.h"
#include "platform/message_sink.h"
#include "platform/paths.h"

namespace velmo::db {
namespace {

// Keeps a data file and its index in step by making each operation one change to both. An
// operation alters the data file, the index and the free-space list in memory, then commit() saves
// the old bytes in the journal, writes and syncs both files and ends the journal; abandon() drops
// what is still waiting. open() rolls back a change that was cut short before anything else uses
// the files. rebuild_index() scans the data file and renames a fresh index into place, and merge()
// appends another file's records as a single change.
std::uint16_t u16_at(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// A stream buffer for the long scans: 1 MiB, or less when that much cannot be had.
struct ScanBuffer {
  char* data = nullptr;
  std::size_t size = 0;
  ScanBuffer() {
    // Each size is tried in turn; data stays null if even 256 bytes fail, so users must test it
    // before setvbuf.
    for (std::size_t n : {1048576u, 65536u, 4096u, 2048u, 1024u, 256u}) {
      data = static_cast<char*>(std::malloc(n));
      if (data) {
        size = n;
        break;
      }
    }
  }
  ~ScanBuffer() { std::free(data); }
  // A copy would free the same buffer twice.
  ScanBuffer(const ScanBuffer&) = delete;
  ScanBuffer& operator=(const ScanBuffer&) = delete;
};

// Closes a stream left open by an early return.
struct File {
  std::FILE* f = nullptr;
  ~File() { close(); }
  int close() {
    std::FILE* g = f;
    // The pointer is cleared before closing, so the destructor does nothing after an explicit
    // close().
    f = nullptr;
    return g ? std::fclose(g) : 0;
  }
};

std::int64_t file_size_of(std::FILE* f) {
  struct stat st;
  // A failed fstat counts as size 0; the scans test for that before dividing by the size.
  return ::fstat(::fileno(f), &st) == 0 ? st.st_size : 0;
}

}  // namespace

// The data path is copied rather than moved because the journal path is derived from it too. The
// key limit is capped at what an index entry can hold.
KEYED_DB::KEYED_DB(std::string data_path, std::string index_path, std::size_t max_key_length)
    : data_(data_path),
      index_path_(std::move(index_path)),
      max_key_length_(max_key_length > kMaxKeyLength ? kMaxKeyLength : max_key_length),
      journal_(journal_path_for(data_path)),
      record_(kMaxRecordLength, 0) {}

KEYED_DB::~KEYED_DB() {
  if (is_open()) close();
}

std::string KEYED_DB::journal_path_for(const std::string& data_path) {
  const std::size_t slash = data_path.rfind('/');
  const std::size_t dot = data_path.rfind('.');
  // A dot counts only in the last path component: "/db/stock.dat" gives "/db/stock.JNL", but
  // "/db.old/stock" gives "/db.old/stock.JNL".
  const bool has_extension =
      dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (has_extension ? data_path.substr(0, dot) : data_path) + ".JNL";
}

bool KEYED_DB::recover(int index_fd) {
  // The order is data file, then index, the same numbering commit() uses for its regions and
  // sizes. An index_fd of -1 means there is no old index to put back.
  const int fds[] = {data_.fd(), index_fd};
  switch (journal_.recover(fds)) {
    case RollbackJournal::Recovery::kNone:
      return true;
    case RollbackJournal::Recovery::kRolledBack:
    case RollbackJournal::Recovery::kRenamed:
      // What data_ holds in memory may predate the recovery, so it is dropped.
      data_.abandon_changes();
      platform::alert_box(
          "",
          "%s: the last change was cut short and has been undone; the database holds what it "
          "held before that change.",
          data_.path().c_str());
      return true;
    case RollbackJournal::Recovery::kFailed:
      report_file_error(journal_.path(), errno);
      return false;
  }
  // Reached only for a value that matches no case.
  return false;
}

int KEYED_DB::open() {
  if (is_open()) return 0;
  if (!index_) {
    index_.reset(new (std::nothrow) KEYED_INDEX);
    if (!index_) {
      platform::report_out_of_memory(false);
      return -1;
    }
  }
  current_ = INDEX_ENTRY{};
  // Without a data file there is no change of the database's own to roll back, but renames
  // that bring the files in are finished.
  if (!platform::file_exists(data_.path())) {
    const int none[] = {-1, -1};
    journal_.recover(none);
  }
  // Tested after the journal has run, since a finished rename can bring the data file in.
  const bool data_existed = platform::file_exists(data_.path());
  const bool data_ok = data_.open();
  // An index without its data file describes records that are not there: it starts anew.
  const bool have_index = data_existed && platform::file_exists(index_path_);
  // The callback lets the index hand over its descriptor while it is being opened, so the journal
  // is rolled back with both files at hand.
  const std::int16_t r = have_index
                             ? index_->open(index_path_, false, [&](int fd) { return recover(fd); })
                             : index_->create(index_path_, false);
  if (r != 1) {
    index_.reset();
    data_.close();
    return -1;
  }
  // A newly created index never ran the callback above, so the data file is recovered here on its
  // own.
  if (!have_index && data_existed && !recover(-1)) {
    index_->close();
    index_.reset();
    data_.close();
    return -1;
  }
  // From here on index changes wait in memory until commit() writes them together with the data
  // file.
  index_->hold_changes(true);
  free_space_.clear();
  if (data_ok) data_.load_free_space(free_space_);
  // This copy stands for the list on disk: commit() compares against it and abandon() returns to
  // it.
  disk_free_space_ = free_space_;
  return 0;
}

int KEYED_DB::close() {
  if (!index_) return -1;
  // Read before the index is closed, because the journal is removed only after a session that was
  // really open.
  const bool was_open = index_->is_open();
  abandon();  // nothing waits after a finished operation
  if (was_open) index_->hold_changes(false);
  const bool index_ok = index_->close() == 1;
  index_.reset();
  data_.close();
  // A hot journal still holds bytes needed to undo a change, so it must stay for the next open().
  if (was_open && !journal_.hot()) journal_.remove();
  return index_ok ? 0 : -1;
}

// The index, the data file and the free-space list go back together; resetting only one would
// leave entries or free space that disagree with the records.
void KEYED_DB::abandon() {
  if (index_ && index_->is_open()) index_->abandon_changes();
  data_.abandon_changes();
  free_space_ = disk_free_space_;
}

int KEYED_DB::commit() {
  // The list is saved first so that its bytes belong to the same change and are covered by the
  // journal. An unchanged list writes nothing.
  if (!(free_space_ == disk_free_space_)) data_.save_free_space(free_space_);
  if (!index_->has_changes() && !data_.has_changes()) return 0;
  std::vector<RollbackJournal::Region> regions;
  // The numbers 0 and 1 name the data file and the index, and must match the order of the sizes
  // and descriptors given to the journal.
  if (!data_.collect_old_regions(0, regions) || !index_->collect_old_regions(1, regions)) {
    abandon();
    return -1;
  }
  const std::int64_t sizes[] = {data_.disk_size(), index_->disk_size()};
  // The old bytes must be in the journal before the first write to either file, or a crash between
  // the writes could not be undone.
  if (!journal_.begin_change(sizes, regions)) {
    report_file_error(journal_.path(), errno);
    abandon();
    return -1;
  }
  bool ok = index_->write_changes() && data_.write_changes();
  // Both files must be on disk before the journal ends, because ending it gives up the means to
  // roll back.
  if (ok && !io::sync_both(data_.fd(), index_->fd())) {
    report_file_error(data_.path(), errno);
    ok = false;
  }
  if (ok && !journal_.end_change()) {
    report_file_error(journal_.path(), errno);
    ok = false;
  }
  if (!ok) {
    // Part of the change may be on disk: the journal puts the files back at once.
    const int fds[] = {data_.fd(), index_->fd()};
    journal_.recover(fds);
    abandon();
    return -1;
  }
  // Only now do the files hold the change, so the waiting changes are cleared and the free-space
  // copy is brought up to date.
  index_->changes_written();
  data_.changes_written();
  disk_free_space_ = free_space_;
  return 0;
}

bool KEYED_DB::key_acceptable(std::string_view key) {
  // Index keys end with a NUL, so one inside the text would cut the key short. These keys are
  // refused without a message; a key that is too long gets one.
  if (key.empty() || key.find('\0') != std::string_view::npos) return false;
  if (key.size() > max_key_length_) {
    const std::string text =
        platform::format("%s (AT MOST %zu CHARACTERS)", kKeyTooLong, max_key_length_);
    database_error_key(key, text.c_str());
    return false;
  }
  return true;
}

// Returns the position of the record, negative on failure, and sets length to the size it
// occupies, which the index entry must carry. The record needs at least two bytes for its length
// field; the callers check that.
std::int32_t KEYED_DB::store_record(std::span<const std::uint8_t> record, int& length,
                                    bool& from_free_list) {
  const int n = static_cast<int>(record.size());
  std::int32_t position = -1;
  length = n;
  from_free_list = free_space_.take(n, position, length);
  std::vector<std::uint8_t> bytes(record.begin(), record.end());
  // A free slot may be longer than the record. A 290-byte record in a 300-byte slot gets ten zero
  // bytes, and its length field becomes 300, stored as 44 and 1.
  bytes.resize(static_cast<std::size_t>(length), 0);
  bytes[0] = static_cast<std::uint8_t>(length);
  bytes[1] = static_cast<std::uint8_t>(length >> 8);
  return data_.write_record(bytes, from_free_list ? position : -1);
}

void KEYED_DB::discard_record(std::int32_t position, int length) {
  // Values outside the legal ranges come from a damaged entry; letting them into the free list
  // would offer space that is no record.
  if (position < kDataHeaderSize || length < kMinRecordLength || length > kMaxRecordLength) return;
  free_space_.give_back(position, length);
  data_.mark_deleted(position);
}

int KEYED_DB::get(std::string_view key) {
  if (!is_open() || !key_acceptable(key)) return -1;
  INDEX_ENTRY e;
  e.key = std::string(key);
  // A search key also matches longer stored keys that begin with it, so an exact match is asked
  // for first. The entry found replaces e.
  const std::int16_t r = index_->find_preferring_exact(e);
  if (r < 0) return -1;
  if (r == 0) {
    database_error_key(key, kKeyNotFound);
    return -1;
  }
  // Checked before reading, because record_ has room for kMaxRecordLength bytes and no more.
  if (e.record_length < kMinRecordLength || e.record_length > kMaxRecordLength ||
      e.record_position < kDataHeaderSize) {
    report_damaged_file(index_path_,
                        platform::format("entry \"%s\" gives record length %d at %ld",
                                         key_for_message(e.key).c_str(), e.record_length,
                                         static_cast<long>(e.record_position)));
    return -1;
  }
  if (data_.read_record(e.record_position, e.record_length, record_.data()) != 0) return -1;
  // The record starts with its own length, followed by a field that is 0 while it is live. A
  // mismatch means that the index points at something else or at a deleted record.
  if (u16_at(record_.data()) != static_cast<std::uint16_t>(e.record_length) ||
      u16_at(record_.data() + 2) != 0) {
    report_damaged_file(data_.path(),
                        platform::format("the record at %ld does not match its index entry",
                                         static_cast<long>(e.record_position)));
    return -1;
  }
  // The current record's length, entry and key change only after every check, so a failed get()
  // leaves them alone.
  record_length_ = static_cast<std::size_t>(e.record_length);
  current_ = e;
  current_key_ = e.key;
  return 0;
}

int KEYED_DB::add(std::span<const std::uint8_t> record, std::string_view key) {
  if (!is_open() || !key_acceptable(key)) return -1;
  if (record.size() < kMinRecordLength || record.size() > kMaxRecordLength) return -1;
  INDEX_ENTRY e;
  e.key = std::string(key);
  const std::int16_t found = index_->find(e);
  if (found < 0) return -1;
  // The key is checked before any space is taken, so a refusal here has nothing to undo.
  if (found == 1) {
    database_error_key(key, kKeyAlreadyInIndex);
    return -1;
  }
  int length = 0;
  bool from_list = false;
  // The record comes first because the index entry needs its position. Both still wait in memory
  // until commit().
  const std::int32_t position = store_record(record, length, from_list);
  if (position < 0) {
    abandon();
    return -1;
  }
  // Uses the occupied length, which can exceed record.size(); get() compares it with the record's
  // length field.
  INDEX_ENTRY entry{kNoNode, position, static_cast<std::int16_t>(length), std::string(key)};
  const std::int16_t r = index_->insert(entry);
  if (r != 1) {
    // Nothing was written: the space stays free and the file as it was.
    abandon();
    if (r == 0) database_error_key(key, kCouldNotAddKey);
    return -1;
  }
  if (commit() != 0) return -1;
  current_ = entry;
  current_key_ = entry.key;
  return 0;
}

// Takes one of three ways: an old key that is not found turns into add(), the same key and length
// overwrite the record in place, and anything else removes the old entry and stores the record
// anew.
int KEYED_DB::replace(std::span<const std::uint8_t> record, std::string_view old_key,
                      std::string_view new_key) {
  if (!is_open() || !key_acceptable(old_key) || !key_acceptable(new_key)) return -1;
  if (record.size() < kMinRecordLength || record.size() > kMaxRecordLength) return -1;
  INDEX_ENTRY old;
  old.key = std::string(old_key);
  const std::int16_t found = index_->find_preferring_exact(old);
  if (found < 0) return -1;
  if (found == 0) {
    database_error_key(old_key, kOldKeyNotFoundAdding);
    return add(record, new_key);
  }
  const int n = static_cast<int>(record.size());
  // Position, length and key order all stay the same, so the index needs no change. Keys differing
  // only in case count as equal here.
  if (keys_equal(new_key, old.key) && n == old.record_length) {
    std::vector<std::uint8_t> bytes(record.begin(), record.end());
    bytes[0] = static_cast<std::uint8_t>(n);
    bytes[1] = static_cast<std::uint8_t>(n >> 8);
    if (data_.write_record(bytes, old.record_position) < 0 || commit() != 0) {
      abandon();
      database_error(data_.path(), kErrorWritingData);
      return -1;
    }
    current_ = INDEX_ENTRY{kNoNode, old.record_position, old.record_length, std::string(new_key)};
    current_key_ = std::string(new_key);
    return 0;
  }
  // The old entry leaves the index first, so that a new key that only begins the old one is not
  // refused; the whole change is given up if any step fails.
  if (index_->remove(old) != 1) {
    abandon();
    database_error_key(old.key, kCouldNotDeleteOld);
    return -1;
  }
  int length = 0;
  bool from_list = false;
  const std::int32_t position = store_record(record, length, from_list);
  if (position < 0) {
    abandon();
    database_error(data_.path(), kErrorWritingData);
    return -1;
  }
  INDEX_ENTRY entry{kNoNode, position, static_cast<std::int16_t>(length), std::string(new_key)};
  if (index_->insert(entry) != 1) {
    abandon();
    database_error_key(new_key, kCouldNotAddNewKey);
    return -1;
  }
  // The old space is given back only after the new record has its place, so store_record() cannot
  // pick the old record's bytes.
  discard_record(old.record_position, old.record_length);
  if (commit() != 0) {
    database_error(data_.path(), kErrorWritingData);
    return -1;
  }
  current_ = entry;
  current_key_ = entry.key;
  return 0;
}

int KEYED_DB::remove(std::string_view key) {
  if (!is_open() || !key_acceptable(key)) return -1;
  INDEX_ENTRY e;
  e.key = std::string(key);
  const std::int16_t found = index_->find_preferring_exact(e);
  if (found < 0) return -1;
  if (found == 0) {
    database_error_key(key, kKeyNotFoundToDelete);
    return -1;
  }
  // Removes the entry that the search found, whose key may be longer than the one asked for.
  if (index_->remove(e) != 1) {
    abandon();
    database_error_key(key, kCouldNotDeleteOld);
    return -1;
  }
  discard_record(e.record_position, e.record_length);
  return commit();
}

int KEYED_DB::rebuild_index(const char* message, platform::Progress& progress) {
  progress.set_message(message);
  if (is_open()) close();
  if (!data_.open()) return -1;
  // The old index stays until the new one is complete; it is held locked meanwhile, so that no
  // other process changes the database under the rebuild.
  int lock = ::open(index_path_.c_str(), O_RDWR | O_CLOEXEC);
  // LOCK_NB makes this fail at once instead of waiting when another process holds the index. With
  // no index file, lock is -1 and the rebuild goes on without it.
  if (lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
    report_file_error(index_path_, errno);
    ::close(lock);
    data_.close();
    return -1;
  }
  // An interrupted change is undone first, so that the scan does not read a half-written data
  // file.
  int result = recover(lock) ? run_rebuild(progress) : -1;
  if (lock >= 0) ::close(lock);
  data_.close();
  return result;
}

// Scans the records into index entries and a free-space list, sorts the entries, builds the index
// in a separate file, then reopens the database to save the list. A cancel or error during the
// scan returns before the old index is touched.
int KEYED_DB::run_rebuild(platform::Progress& progress) {
  // The buffer outlives the stream that uses it.
  ScanBuffer buffer;
  if (!buffer.data) {
    platform::report_out_of_memory(false);
    return -1;
  }
  File in;
  in.f = std::fopen(data_.path().c_str(), "rb");
  if (!in.f) {
    report_file_error(data_.path(), errno);
    return -1;
  }
  // The buffer has to be set before the first read from the stream.
  std::setvbuf(in.f, buffer.data, _IOFBF, buffer.size);
  const std::int64_t size = file_size_of(in.f);
  int result = 0;
  bool complete = false;
  FREE_SPACE_LIST rebuilt;
  std::vector<INDEX_ENTRY> entries;
  std::int64_t position = kDataHeaderSize;
  if (std::fseek(in.f, kDataHeaderSize, SEEK_SET) != 0) {
    report_file_error(data_.path(), errno);
    result = -1;
  }
  std::uint8_t rec[kMaxRecordLength];
  while (result == 0) {
    progress.pump();
    if (progress.cancelled()) {
      result = -1;
      break;
    }
    const std::size_t got = std::fread(rec, 1, 2, in.f);
    if (got != 2) {
      if (std::ferror(in.f)) {
        report_file_error(data_.path(), errno);
        result = -1;
      } else {
        // The end of the file falls where the next length field would start, so the whole file has
        // been read.
        complete = true;
      }
      break;
    }
    const int len = u16_at(rec);
    // Records are found only by adding up their lengths, so after a bad length there is no way to
    // reach the next one.
    if (len < kMinRecordLength || len > kMaxRecordLength) {
      platform::alert_box("ERROR!!", "Possible Corrupted Data File len = %d, offset = %lx", len,
                          static_cast<unsigned long>(position));
      result = -1;
      break;
    }
    if (std::fread(rec + 2, 1, static_cast<std::size_t>(len - 2), in.f) !=
        static_cast<std::size_t>(len - 2)) {
      if (std::ferror(in.f)) {
        report_file_error(data_.path(), errno);
        result = -1;
      } else {
        complete = true;  // a record cut short at the end of the file holds nothing to index
      }
      break;
    }
    // A zero here marks a live record; any other value marks a deleted one, whose bytes go to the
    // free-space list.
    if (u16_at(rec + 2) == 0) {
      const std::optional<std::string> key = make_key({rec, static_cast<std::size_t>(len)});
      if (!key || key->empty()) {
        platform::debug_output(platform::format("%s: record at %lx has no key\n",
                                                data_.path().c_str(),
                                                static_cast<unsigned long>(position)));
      } else if (key->size() > max_key_length_) {
        database_error_key(*key, kKeyTooLong);
      } else {
        entries.push_back(INDEX_ENTRY{kNoNode, static_cast<std::int32_t>(position),
                                      static_cast<std::int16_t>(len), *key});
      }
    } else {
      rebuilt.give_back(static_cast<std::int32_t>(position), len);
    }
    position += len;
    if (size > 0) progress.set_fraction(static_cast<double>(position) / static_cast<double>(size));
  }
  in.close();
  if (result != 0) return result;

  // Entries in key order, the first record of the file winning among equal keys. The keys are
  // folded once, so that the sort compares plain bytes.
  std::vector<std::pair<std::string, std::uint32_t>> order;
  order.reserve(entries.size());
  for (std::uint32_t i = 0; i < entries.size(); ++i) {
    std::string folded = entries[i].key;
    for (char& c : folded) c = static_cast<char>(fold_key_byte(static_cast<unsigned char>(c)));
    order.emplace_back(std::move(folded), i);
  }
  // Equal folded keys are ordered by their index in the file. "Oslo" as entry 0 and "OSLO" as
  // entry 2 sort as ("oslo", 0) and ("oslo", 2), so entry 0 is kept and entry 2 is reported.
  std::sort(order.begin(), order.end());
  std::vector<INDEX_ENTRY> unique;
  std::vector<const INDEX_ENTRY*> duplicates;
  unique.reserve(entries.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    // The entries vector no longer grows, so the pointers kept in duplicates stay valid.
    INDEX_ENTRY& e = entries[order[k].second];
    if (k > 0 && order[k].first == order[k - 1].first)
      duplicates.push_back(&e);
    else
      unique.push_back(std::move(e));
  }
  // Back to file order, so that the messages follow the data file rather than the alphabet.
  std::sort(duplicates.begin(), duplicates.end(), [](const INDEX_ENTRY* a, const INDEX_ENTRY* b) {
    return a->record_position < b->record_position;
  });
  for (const INDEX_ENTRY* d : duplicates) database_error_key(d->key, kErrorAddingKeyMayBeDup);

  // The new index is written beside the old one and renamed over it when it is complete.
  const std::string fresh = index_path_ + ".rebuilt";
  {
    KEYED_INDEX building;
    if (building.create(fresh, false) != 1) return -1;
    // The file is synced before the rename, so that the index name never comes to stand for
    // contents that are not yet on disk.
    if (building.bulk_load(unique) != 1 || !io::sync(building.fd())) {
      if (errno) report_file_error(fresh, errno);
      building.close();
      io::remove_file(fresh);
      return -1;
    }
    // Syncing the directory makes the rename itself last through a crash. Until the rename
    // succeeds, the old index is still in place.
    if (building.close() != 1 || !io::rename_file(fresh, index_path_) ||
        !io::sync_directory_of(index_path_)) {
      report_file_error(index_path_, errno);
      io::remove_file(fresh);
      return -1;
    }
  }
  // Closed so that open() starts afresh with the new index and loads the free-space list from
  // disk.
  data_.close();
  if (open() != 0) return -1;
  // The space of the deleted records found is what is free now, whatever an old list said.
  if (complete) free_space_ = rebuilt;
  // Writes the free-space list if it differs from the one just loaded; the index entries are
  // already in place.
  if (commit() != 0) result = -1;
  if (close() != 0) result = -1;
  return result;
}

// Choosing no file counts as success and returns 0 without opening the database.
int KEYED_DB::merge(const char* message, const char* title, const FileChooser& choose,
                    platform::Progress& progress) {
  const std::optional<std::string> chosen = choose ? choose(title, "*.*") : std::nullopt;
  if (!chosen) return 0;
  if (open() != 0) return -1;
  // The buffer outlives the stream that uses it.
  ScanBuffer in_buffer;
  File in;
  in.f = std::fopen(chosen->c_str(), "rb");
  if (!in.f) {
    report_file_error(*chosen, errno);
    close();
    return -1;
  }
  if (!in_buffer.data) {
    platform::report_out_of_memory(false);
    close();
    return -1;
  }
  std::setvbuf(in.f, in_buffer.data, _IOFBF, in_buffer.size);
  int result = 0;
  // The merge is one change: the records it appends wait with their index entries until the
  // end, and the chosen file (even this database's own data file) is read as it was on disk.
  const std::int64_t source_size = file_size_of(in.f);
  // Appended records start at the present end of the data file. The position is tracked here
  // because each index entry is made before its record is written.
  std::int64_t destination = data_.size();
  std::int64_t source = kDataHeaderSize;
  if (destination < kDataHeaderSize) {
    report_damaged_file(data_.path(), "shorter than its 162-byte header");
    result = -1;
  } else if (std::fseek(in.f, kDataHeaderSize, SEEK_SET) != 0) {
    report_file_error(*chosen, errno);
    result = -1;
  }
  progress.set_message(message);
  bool write_failed = false;
  std::uint8_t rec[kMaxRecordLength];
  while (result == 0 && source < source_size) {
    if (std::fread(rec, 1, 2, in.f) != 2) {
      if (std::ferror(in.f)) {
        report_file_error(*chosen, errno);
        result = -1;
      }
      break;
    }
    // A cancel leaves result at 0, so the records merged so far are still committed below.
    if (progress.cancelled()) break;
    const int len = u16_at(rec);
    if (len <= 29 || len > kMaxRecordLength) {
      platform::alert_box("ERROR!!", "Possible Corrupted Data File len = %d, offset = %lx ", len,
                          static_cast<unsigned long>(destination));
      result = -1;
      break;
    }
    if (std::fread(rec + 2, 1, static_cast<std::size_t>(len - 2), in.f) !=
        static_cast<std::size_t>(len - 2)) {
      if (std::ferror(in.f)) {
        report_file_error(*chosen, errno);
        result = -1;
      }
      break;
    }
    source += len;
    // Deleted records of the chosen file are passed over; source has already moved on, so progress
    // stays right.
    if (u16_at(rec + 2) != 0) continue;
    progress.pump();
    const std::optional<std::string> key = make_key({rec, static_cast<std::size_t>(len)});
    if (!key || key->empty() || key->size() > max_key_length_) continue;
    // A merged record is stored text like any other: its key's parts are checked.
    std::string problem;
    // Walks the parts between separators. For a 12-byte key with separators at 2 and 5 the parts
    // are 0-2, 3-5 and 6-12, then a becomes 13 and the loop ends. The <= also lets an empty part
    // after a trailing separator be checked.
    for (std::size_t a = 0, b; problem.empty() && a <= key->size(); a = b + 1) {
      b = key->find(kKeySeparator, a);
      if (b == std::string::npos) b = key->size();
      problem = name_problem(std::string_view(*key).substr(a, b - a));
    }
    if (!problem.empty()) {
      database_error_key(*key, problem.c_str());
      continue;
    }
    INDEX_ENTRY e{kNoNode, static_cast<std::int32_t>(destination), static_cast<std::int16_t>(len),
                  *key};
    const std::int16_t r = index_->insert_unique(e);
    if (r < 0) {
      write_failed = true;
      result = -1;
      break;
    }
    // An entry the index did not take is skipped before its record is written, so no unreferenced
    // bytes are appended.
    if (r != 1) continue;
    // The index entry already names destination, so a record landing anywhere else would leave it
    // pointing at the wrong bytes.
    if (data_.write_record({rec, static_cast<std::size_t>(len)}, -1) != destination) {
      write_failed = true;
      result = -1;
      break;
    }
    // Grows only for records really appended, unlike source, which counts every record read in
    // full.
    destination += len;
    if (source_size > 0)
      progress.set_fraction(static_cast<double>(source) / static_cast<double>(source_size));
  }
  in.close();
  // What was merged before a damaged record stays; a failed write gives up the whole merge.
  if (write_failed)
    abandon();
  else if (commit() != 0)
    result = -1;
  // close() drops whatever still waits, so it must come after the commit.
  if (close() != 0) result = -1;
  return result;
}

}  // namespace velmo::db
