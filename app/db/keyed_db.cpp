// KEYED_DB: a data file of variable-length records with its index.
#include "app/db/keyed_db.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "app/db/db_messages.h"
#include "app/db/key_compare.h"
#include "platform/byte_codec.h"
#include "platform/debug_output.h"
#include "platform/message_sink.h"
#include "platform/paths.h"

namespace velmo::db {
namespace {

std::uint16_t u16_at(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// A stream buffer for the long scans: 4096 bytes, or less when that much cannot be had.
struct ScanBuffer {
  char* data = nullptr;
  std::size_t size = 0;
  ScanBuffer() {
    for (std::size_t n : {4096u, 2048u, 1024u, 256u}) {
      data = static_cast<char*>(std::malloc(n));
      if (data) {
        size = n;
        break;
      }
    }
  }
  ~ScanBuffer() { std::free(data); }
  ScanBuffer(const ScanBuffer&) = delete;
  ScanBuffer& operator=(const ScanBuffer&) = delete;
};

// Closes a stream left open by an early return.
struct File {
  std::FILE* f = nullptr;
  ~File() { close(); }
  int close() {
    std::FILE* g = f;
    f = nullptr;
    return g ? std::fclose(g) : 0;
  }
};

std::int64_t file_size_of(std::FILE* f) {
  struct stat st;
  return ::fstat(::fileno(f), &st) == 0 ? st.st_size : 0;
}

}  // namespace

KEYED_DB::KEYED_DB(std::string data_path, std::string index_path, std::size_t max_key_length)
    : data_(std::move(data_path)),
      index_path_(std::move(index_path)),
      max_key_length_(max_key_length > kMaxKeyLength ? kMaxKeyLength : max_key_length),
      record_(kMaxRecordLength, 0) {}

KEYED_DB::~KEYED_DB() {
  if (is_open()) close();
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
  const bool data_ok = data_.create_if_missing();
  const std::int16_t r = platform::file_exists(index_path_) ? index_->open(index_path_, false)
                                                            : index_->create(index_path_, false);
  if (r != 1) {
    index_.reset();
    return -1;
  }
  free_space_.clear();
  if (data_ok) data_.load_free_space(free_space_);
  return 0;
}

int KEYED_DB::close() {
  if (!index_) return -1;
  const bool was_open = index_->is_open();
  const bool index_ok = index_->close() == 1;
  index_.reset();
  const bool list_ok = !was_open || data_.save_free_space(free_space_) == 1;
  data_.close_kept();
  return index_ok && list_ok ? 0 : -1;
}

bool KEYED_DB::key_acceptable(std::string_view key) {
  if (key.empty() || key.find('\0') != std::string_view::npos) return false;
  if (key.size() > max_key_length_) {
    const std::string text =
        platform::format("%s (AT MOST %zu CHARACTERS)", kKeyTooLong, max_key_length_);
    database_error_key(key, text.c_str());
    return false;
  }
  return true;
}

std::int32_t KEYED_DB::store_record(std::span<const std::uint8_t> record, int& length,
                                    bool& from_free_list) {
  const int n = static_cast<int>(record.size());
  std::int32_t position = -1;
  length = n;
  from_free_list = free_space_.take(n, position, length);
  std::vector<std::uint8_t> bytes(record.begin(), record.end());
  bytes.resize(static_cast<std::size_t>(length), 0);
  bytes[0] = static_cast<std::uint8_t>(length);
  bytes[1] = static_cast<std::uint8_t>(length >> 8);
  const std::int32_t written = data_.write_record(bytes, from_free_list ? position : -1,
                                                  from_free_list ? &free_space_ : nullptr);
  if (written < 0 && from_free_list) free_space_.give_back(position, length);
  return written;
}

void KEYED_DB::discard_record(std::int32_t position, int length) {
  if (position < kDataHeaderSize || length < kMinRecordLength || length > kMaxRecordLength) return;
  free_space_.give_back(position, length);
  data_.mark_deleted(position, &free_space_);
}

int KEYED_DB::get(std::string_view key) {
  if (!is_open() || !key_acceptable(key)) return -1;
  INDEX_ENTRY e;
  e.key = std::string(key);
  const std::int16_t r = index_->find_preferring_exact(e);
  if (r < 0) return -1;
  if (r == 0) {
    database_error_key(key, kKeyNotFound);
    return -1;
  }
  if (e.record_length < kMinRecordLength || e.record_length > kMaxRecordLength ||
      e.record_position < kDataHeaderSize) {
    report_damaged_file(index_path_,
                        platform::format("entry \"%s\" gives record length %d at %ld",
                                         key_for_message(e.key).c_str(), e.record_length,
                                         static_cast<long>(e.record_position)));
    return -1;
  }
  if (data_.read_record(e.record_position, e.record_length, record_.data()) != 0) return -1;
  if (u16_at(record_.data()) != static_cast<std::uint16_t>(e.record_length) ||
      u16_at(record_.data() + 2) != 0) {
    report_damaged_file(data_.path(),
                        platform::format("the record at %ld does not match its index entry",
                                         static_cast<long>(e.record_position)));
    return -1;
  }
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
  if (found == 1) {
    database_error_key(key, kKeyAlreadyInIndex);
    return -1;
  }
  int length = 0;
  bool from_list = false;
  const std::int32_t position = store_record(record, length, from_list);
  if (position < 0) return -1;
  INDEX_ENTRY entry{kNoNode, position, static_cast<std::int16_t>(length), std::string(key)};
  const std::int16_t r = index_->insert(entry);
  if (r != 1) {
    discard_record(position, length);
    if (r == 0) database_error_key(key, kCouldNotAddKey);
    return -1;
  }
  current_ = entry;
  current_key_ = entry.key;
  return 0;
}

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
  if (keys_equal(new_key, old.key) && n == old.record_length) {
    std::vector<std::uint8_t> bytes(record.begin(), record.end());
    bytes[0] = static_cast<std::uint8_t>(n);
    bytes[1] = static_cast<std::uint8_t>(n >> 8);
    if (data_.write_record(bytes, old.record_position) < 0) {
      database_error(data_.path(), kErrorWritingData);
      return -1;
    }
    current_ = INDEX_ENTRY{kNoNode, old.record_position, old.record_length, std::string(new_key)};
    current_key_ = std::string(new_key);
    return 0;
  }
  // The old entry leaves the index first (so that a new key that only begins the old one is not
  // refused), but its record stays live until the new one is written and indexed: a failure
  // puts the old entry back and loses nothing.
  if (index_->remove(old) != 1) {
    database_error_key(old.key, kCouldNotDeleteOld);
    return -1;
  }
  int length = 0;
  bool from_list = false;
  const std::int32_t position = store_record(record, length, from_list);
  if (position < 0) {
    database_error(data_.path(), kErrorWritingData);
    index_->insert_unique(old);
    return -1;
  }
  INDEX_ENTRY entry{kNoNode, position, static_cast<std::int16_t>(length), std::string(new_key)};
  if (index_->insert(entry) != 1) {
    database_error_key(new_key, kCouldNotAddNewKey);
    discard_record(position, length);
    index_->insert_unique(old);
    return -1;
  }
  discard_record(old.record_position, old.record_length);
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
  if (index_->remove(e) != 1) {
    database_error_key(key, kCouldNotDeleteOld);
    return -1;
  }
  discard_record(e.record_position, e.record_length);
  return 0;
}

int KEYED_DB::rebuild_index(const char* message, platform::Progress& progress) {
  progress.set_message(message);
  if (is_open()) close();
  if (std::remove(index_path_.c_str()) != 0 && errno != ENOENT) {
    report_file_error(index_path_, errno);
    return -1;
  }
  errno = 0;
  if (open() != 0) return -1;
  // The buffer outlives the stream that uses it.
  ScanBuffer buffer;
  if (!buffer.data) {
    platform::report_out_of_memory(false);
    close();
    return -1;
  }
  File in;
  in.f = std::fopen(data_.path().c_str(), "rb");
  if (!in.f) {
    report_file_error(data_.path(), errno);
    close();
    return -1;
  }
  std::setvbuf(in.f, buffer.data, _IOFBF, buffer.size);
  const std::int64_t size = file_size_of(in.f);
  int result = 0;
  bool complete = false;
  FREE_SPACE_LIST rebuilt;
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
        complete = true;
      }
      break;
    }
    const int len = u16_at(rec);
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
    if (u16_at(rec + 2) == 0) {
      const std::optional<std::string> key = make_key({rec, static_cast<std::size_t>(len)});
      if (!key || key->empty()) {
        platform::debug_output(platform::format("%s: record at %lx has no key\n",
                                                data_.path().c_str(),
                                                static_cast<unsigned long>(position)));
      } else if (key->size() > max_key_length_) {
        database_error_key(*key, kKeyTooLong);
      } else {
        INDEX_ENTRY e{kNoNode, static_cast<std::int32_t>(position), static_cast<std::int16_t>(len),
                      *key};
        const std::int16_t r = index_->insert_unique(e);
        if (r < 0) {
          database_error_key(*key, kErrorAddingKey);
          result = -1;
          break;
        }
        if (r == 0) database_error_key(*key, kErrorAddingKeyMayBeDup);
      }
    } else {
      rebuilt.give_back(static_cast<std::int32_t>(position), len);
    }
    position += len;
    if (size > 0) progress.set_fraction(static_cast<double>(position) / static_cast<double>(size));
  }
  in.close();
  // The space of the deleted records found is what is free now, whatever an old list said.
  if (complete) free_space_ = rebuilt;
  if (close() != 0) result = -1;
  return result;
}

int KEYED_DB::merge(const char* message, const char* title, const FileChooser& choose,
                    platform::Progress& progress) {
  const std::optional<std::string> chosen = choose ? choose(title, "*.*") : std::nullopt;
  if (!chosen) return 0;
  if (open() != 0) return -1;
  // The buffers outlive the streams that use them.
  ScanBuffer in_buffer;
  ScanBuffer out_buffer;
  File out;
  File in;
  out.f = std::fopen(data_.path().c_str(), "ab");
  if (!out.f) {
    report_file_error(data_.path(), errno);
    close();
    return -1;
  }
  in.f = std::fopen(chosen->c_str(), "rb");
  if (!in.f) {
    report_file_error(*chosen, errno);
    out.close();
    close();
    return -1;
  }
  if (!in_buffer.data || !out_buffer.data) {
    platform::report_out_of_memory(false);
    out.close();
    close();
    return -1;
  }
  std::setvbuf(in.f, in_buffer.data, _IOFBF, in_buffer.size);
  std::setvbuf(out.f, out_buffer.data, _IOFBF, out_buffer.size);
  int result = 0;
  // The scan ends at the chosen file's size when it began, even if that file is this database's
  // own data file and grows meanwhile.
  const std::int64_t source_size = file_size_of(in.f);
  std::int64_t destination = file_size_of(out.f);
  std::int64_t source = kDataHeaderSize;
  if (destination < kDataHeaderSize) {
    report_damaged_file(data_.path(), "shorter than its 162-byte header");
    result = -1;
  } else if (std::fseek(in.f, kDataHeaderSize, SEEK_SET) != 0) {
    report_file_error(*chosen, errno);
    result = -1;
  }
  progress.set_message(message);
  std::uint8_t rec[kMaxRecordLength];
  while (result == 0 && source < source_size) {
    if (std::fread(rec, 1, 2, in.f) != 2) {
      if (std::ferror(in.f)) {
        report_file_error(*chosen, errno);
        result = -1;
      }
      break;
    }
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
    if (u16_at(rec + 2) != 0) continue;
    progress.pump();
    const std::optional<std::string> key = make_key({rec, static_cast<std::size_t>(len)});
    if (!key || key->empty() || key->size() > max_key_length_) continue;
    INDEX_ENTRY e{kNoNode, static_cast<std::int32_t>(destination), static_cast<std::int16_t>(len),
                  *key};
    if (index_->insert_unique(e) != 1) continue;
    if (std::fwrite(rec, 1, static_cast<std::size_t>(len), out.f) !=
        static_cast<std::size_t>(len)) {
      report_file_error(data_.path(), errno);
      index_->remove(e);
      result = -1;
      break;
    }
    destination += len;
    if (source_size > 0)
      progress.set_fraction(static_cast<double>(source) / static_cast<double>(source_size));
  }
  if (out.close() != 0 && result == 0) {
    report_file_error(data_.path(), errno);
    result = -1;
  }
  in.close();
  if (close() != 0) result = -1;
  return result;
}

}  // namespace velmo::db
